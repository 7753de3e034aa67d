#pragma once

#include "windows/widgets/UnitBaseForm.h"

class QLineEdit;
class QPushButton;

// Locks the screen while the program stays connected: the window cannot be closed until the
// logged-in operator's password is typed. "退出系统" instead disconnects and returns
// ExitProgram; the caller then ends the program without its usual exit dialog.
class TfrmLockSys : public TfrmBase {
    Q_OBJECT
public:
    // Result codes of the modal window.
    static constexpr int Unlocked = QDialog::Accepted;
    static constexpr int ExitProgram = 2;

    explicit TfrmLockSys(QWidget *parent = nullptr);

    bool IfLocal() const { return FIfLocal; }
    bool ExitRequested() const { return m_exitRequested; }

    QLineEdit *edtPWD = nullptr;
    QPushButton *btnUnlock = nullptr;
    QPushButton *btnExit = nullptr;

public slots:
    // Refused (with a warning) until unlocked: covers the close box, Escape and close().
    void reject() override;

private:
    void btnUnlockClick();
    void btnExitClick();

    bool FIfLocal = false;
    bool m_exitRequested = false;
};
