/*
 * Lock dialog that stays open until the session password is entered or the user chooses to quit.
 * reject is guarded by FIfLocal, which only the unlock and exit paths set, so while locked every
 * reject path shows a warning instead of closing. The two ways out end with different result
 * codes, Unlocked or ExitProgram. The exit path also sets m_exitRequested.
 */
#include "windows/widgets/Unit_LockSys.h"

#include "engine/core/OperatorLogin.h"
#include "engine/core/UnitDm.h"
#include "windows/widgets/CommonDialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kWarningTitle = QStringLiteral("系统警告");
}

TfrmLockSys::TfrmLockSys(QWidget *parent) : TfrmBase(parent)
{
    setObjectName(QStringLiteral("frmLockSys"));
    setWindowTitle(QStringLiteral("系统锁定"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);

    auto *label = new QLabel(QStringLiteral("系统已锁定，请输入密码："), this);
    edtPWD = new QLineEdit(this);
    edtPWD->setObjectName(QStringLiteral("edtPWD"));
    edtPWD->setEchoMode(QLineEdit::Password);
    label->setBuddy(edtPWD);

    btnUnlock = new QPushButton(QStringLiteral("解锁"), this);
    btnUnlock->setObjectName(QStringLiteral("btnUnlock"));
    btnExit = new QPushButton(QStringLiteral("退出系统"), this);
    btnExit->setObjectName(QStringLiteral("btnExit"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton *b : {btnUnlock, btnExit}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(edtPWD);
    layout->addLayout(buttons);

    connect(btnUnlock, &QPushButton::clicked, this, &TfrmLockSys::btnUnlockClick);
    connect(btnExit, &QPushButton::clicked, this, &TfrmLockSys::btnExitClick);
}

void TfrmLockSys::reject()
{
    // The close box, Escape and any other call to reject are refused while FIfLocal is false.
    if (!FIfLocal) {
        ShowWarning(QStringLiteral("请输入正确的密码解锁。"), kWarningTitle);
        return;
    }
    TfrmBase::reject();
}

void TfrmLockSys::btnUnlockClick()
{
    if (!OperatorLogin::sessionPasswordMatches(edtPWD->text())) {
        ShowWarning(QStringLiteral("当前用户密码错误，不能解锁，请输入正确的密码！"), kWarningTitle);
        edtPWD->setFocus();
        edtPWD->selectAll();
        return;
    }
    // Set before done, so a later reject also passes the guard.
    FIfLocal = true;
    done(Unlocked);
}

void TfrmLockSys::btnExitClick()
{
    if (!ShowQuestion(QStringLiteral("退出系统吗？"), QStringLiteral("系统询问")))
        return;
    // The data module is torn down only when one exists, and before the dialog closes with
    // ExitProgram.
    if (dm())
        dm()->DataModuleDestroy();
    FIfLocal = true;
    m_exitRequested = true;
    done(ExitProgram);
}
