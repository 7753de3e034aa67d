#pragma once

#include "engine/core/AccountSetRegistry.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

// The exit dialog: leave directly, leave after a backup, or stay ("X"). FisClose tells the main
// window whether to end.
class TfrmClose : public QDialog {
    Q_OBJECT
public:
    explicit TfrmClose(QWidget *parent = nullptr, ServerEndpoints endpoints = {});

    // "备份退出": the backup of the connection mode, then the dialog closes with FisClose set,
    // whatever the backup's outcome. It stays on screen, taking no input, until the backup ends.
    void btnBackupClick();

    bool FisClose = true;
    QPushButton *btnX = nullptr;
    QPushButton *btnClose = nullptr;  // "直接退出"
    QPushButton *btnBackup = nullptr; // "备份退出"
    QLabel *Label1 = nullptr;         // "正在备份...请不要执行任何操作", shown while backing up
    QProgressBar *ProgressBar1 = nullptr;

private:
    ServerEndpoints m_endpoints;
};
