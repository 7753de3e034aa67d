#pragma once

#include "engine/core/AccountSetBackup.h"
#include "engine/core/AccountSetCheck.h"
#include "engine/core/AccountSetRegistry.h"

#include <QString>

#include <chrono>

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
    // At start-up, when the local account set turned out damaged.
    struct DamagedSet {
        // How long the engine may take on each backup checked.
        std::chrono::milliseconds checkLimit = AccountSetCheck::kAnswerLimit;
        // The program's own engine met the damage and may never let the file go: the backup is
        // put in place beside the file it holds (PreparedRestore::commitBesideOpenFile), and the
        // program must start anew.
        bool engineMetDamage = false;
        // Carried from one round of the start-up to the next, also into the program started
        // anew: the backups found unusable and the one put in place last. Asked again, that one
        // turned out damaged as well; the file it replaced was kept already.
        AccountSetBackup::RestoreHistory history;
    };
    // Offers the set's newest backup that checks sound (each checked in a process of its own, as
    // the set is) and restores it as the menu's restore does. True when one is in place
    // (set.history.restored); the data module then reconnects to it, unless the engine met the damage.
    bool restoreDamaged(DamagedSet &set);

private:
    void serverBackup();
    void localExitBackup(QLabel *label, QProgressBar *bar);
    void cloudDownload(QLabel *label, QProgressBar *bar);

    QWidget *m_parent;
    ServerEndpoints m_endpoints;
};
