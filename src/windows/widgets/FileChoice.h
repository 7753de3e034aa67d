#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// A file dialog of the program: shown through the modal seam (so tests answer it), never the
// platform's own dialog.
struct FileChoice {
    QString objectName; // tests find the dialog by it
    QString title;
    QString folder = QString(); // where it opens; empty: the current folder
    QString filter = QString(); // "报表格式文件 (*.fr3)"
    QString defaultSuffix = QString();
    bool confirmOverwrite = true; // saving over an existing file asks first
    // The files a save under the chosen name writes, when they are not that name alone (an export
    // of one file a page). The question before saving then names those of them that exist, and is
    // not asked when none does; answered "否", the dialog opens again.
    std::function<QStringList(const QString &file)> files = {};
};

// The chosen file, trimmed; empty when the dialog was cancelled.
QString ChooseSaveFile(QWidget *parent, const FileChoice &choice);
// An existing file, trimmed; empty when the dialog was cancelled.
QString ChooseOpenFile(QWidget *parent, const FileChoice &choice);
