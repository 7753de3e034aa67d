#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class SqlError;

// The login window shown by start-up after the account set is connected. Start-up shows it
// through the modal seam and reads CanLogin() afterwards; a successful login fills the login
// globals and remembers the operator's name as "LastLoginUser".
class TfrmLogin : public QDialog {
    Q_OBJECT
public:
    explicit TfrmLogin(QWidget *parent = nullptr);

    bool CanLogin() const { return FCanLogin; }
    // At start-up on a local account set: damage that the login's statements meet closes the
    // window without a message, and damaged() says so, for the start-up to offer the backup.
    void leaveOnDamage() { FLeaveOnDamage = true; }
    bool damaged() const { return FDamaged; }

    QComboBox *cbbName = nullptr;
    QLineEdit *edtPassWord = nullptr;
    QPushButton *btnLogin = nullptr;
    QPushButton *btnExit = nullptr;
    QPushButton *lblGetPassWord = nullptr; // the "找回密码" link
    QLabel *lblHint = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void btnLoginClick();
    void btnExitClick();
    void lblGetPassWordClick();
    void fillOperatorList();
    bool CheckLogin(const QString &name, const QString &password);
    void rememberOperator(const QString &name);
    bool leftOnDamage(const SqlError &error);

    bool FCanLogin = false;
    bool FLeaveOnDamage = false;
    bool FDamaged = false;
};
