#pragma once

#include "engine/core/AccountSetRegistry.h"

class QLabel;
class QProgressBar;
class QWidget;

// The backup and restore commands of the main window (its menu and the home page) and the backup
// of the exit dialog. They ask for the names, show the progress and say the outcome; the file work
// is AccountSetBackup's, the exchanges with the server's account-set manager ServerAgentClient's.
class BackupCommands {
public:
    explicit BackupCommands(QWidget *parent, ServerEndpoints endpoints = {});

    // "备份当前账套": the local mode copies and compresses the account set; the local-network
    // mode has the manager back it up ("bak"); the cloud mode backs up only through the exit
    // dialog's download, so here it does nothing.
    void menuBackup();
    // "恢复旧的账套": the local mode only.
    void menuRestore();
    // "备份退出", by mode. label and bar are the exit dialog's, shown while the work runs.
    void exitBackup(QLabel *label, QProgressBar *bar);
    // At start-up, when the local account set turned out damaged: offers its newest backup and
    // restores it as the menu's restore does. True when the backup is in place (the data module
    // then reconnects to it).
    bool restoreDamaged();

private:
    void serverBackup();
    void localExitBackup(QLabel *label, QProgressBar *bar);
    void cloudDownload(QLabel *label, QProgressBar *bar);

    QWidget *m_parent;
    ServerEndpoints m_endpoints;
};
