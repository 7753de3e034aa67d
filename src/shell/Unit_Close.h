#pragma once

#include <QDialog>

class QPushButton;

// The exit dialog: leave directly, or stay ("X"). Leaving with a backup first comes with the
// backup commands; until then its button is disabled.
class TfrmClose : public QDialog {
    Q_OBJECT
public:
    explicit TfrmClose(QWidget *parent = nullptr);

    bool FisClose = true;
    QPushButton *btnX = nullptr;
    QPushButton *btnClose = nullptr;  // "直接退出"
    QPushButton *btnBackup = nullptr; // "备份退出"
};
