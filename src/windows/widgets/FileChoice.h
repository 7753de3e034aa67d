#pragma once

#include <QString>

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
};

// The chosen file, trimmed; empty when the dialog was cancelled.
QString ChooseSaveFile(QWidget *parent, const FileChoice &choice);
// An existing file, trimmed; empty when the dialog was cancelled.
QString ChooseOpenFile(QWidget *parent, const FileChoice &choice);
