/*
 * Lets the logged-in operator replace his password hint question and answer. The first explicit
 * show fills the read-only name from the session and looks up his current question by user code.
 * The OK click passes the typed password and both question-and-answer pairs to
 * OperatorLogin::changeHint. That call either throws a database error, returns false for a
 * mismatch, or succeeds and the window closes.
 */
#include "windows/widgets/Unit_ModWenTi.h"

#include "engine/core/OperatorLogin.h"
#include "engine/core/Settings.h"
#include "engine/core/SqlError.h"
#include "engine/core/UnitDm.h"
#include "windows/widgets/CommonDialogs.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {
const QString kWarningTitle = QStringLiteral("系统警告");
const QString kErrorTitle = QStringLiteral("错误提示");
} // namespace

const QStringList &TfrmModWenTi::hintQuestions()
{
    // Built once on first call and returned by reference, so both boxes and any other caller share
    // one list.
    static const QStringList questions = {
        QStringLiteral("我最爱的人是谁"),     QStringLiteral("我爸爸的名字是什么"),
        QStringLiteral("我妈妈的名字是什么"), QStringLiteral("我的家乡在那里"),
        QStringLiteral("我的生日是多少"),     QStringLiteral("我小学的名字是什么"),
        QStringLiteral("我大学的名字是什么"), QStringLiteral("我配偶的名字是什么"),
        QStringLiteral("我的小学老师是谁"),   QStringLiteral("我的中学老师是谁"),
    };
    return questions;
}

TfrmModWenTi::TfrmModWenTi(QWidget *parent) : TfrmBase(parent)
{
    setObjectName(QStringLiteral("frmModWenTi"));
    setWindowTitle(QStringLiteral("修改当前操作员的密码提示问题"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);

    edtCode = new QLineEdit(this);
    edtCode->setObjectName(QStringLiteral("edtCode"));
    edtCode->setReadOnly(true);
    edtPassword = new QLineEdit(this);
    edtPassword->setObjectName(QStringLiteral("edtPassword"));
    edtPassword->setEchoMode(QLineEdit::Password);
    cbbOldWenTi = new QComboBox(this);
    cbbOldWenTi->setObjectName(QStringLiteral("cbbOldWenTi"));
    edtOldDaan = new QLineEdit(this);
    edtOldDaan->setObjectName(QStringLiteral("edtOldDaan"));
    cbbNewWenTi = new QComboBox(this);
    cbbNewWenTi->setObjectName(QStringLiteral("cbbNewWenTi"));
    edtNewDaan = new QLineEdit(this);
    edtNewDaan->setObjectName(QStringLiteral("edtNewDaan"));
    // Editable so any question can be typed. NoInsert keeps typed text out of the list while
    // currentText still returns it. Index -1 starts both boxes blank instead of on the first
    // question.
    for (QComboBox *box : {cbbOldWenTi, cbbNewWenTi}) {
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        box->addItems(hintQuestions());
        box->setCurrentIndex(-1);
    }

    btnOK = new QPushButton(QStringLiteral("确定(&Y)"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("当前操作员"), edtCode);
    fields->addRow(QStringLiteral("操作员密码"), edtPassword);
    fields->addRow(QStringLiteral("旧的密码问题"), cbbOldWenTi);
    fields->addRow(QStringLiteral("旧的密码答案"), edtOldDaan);
    fields->addRow(QStringLiteral("新的密码问题 "), cbbNewWenTi);
    fields->addRow(QStringLiteral("新的密码答案"), edtNewDaan);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton *b : {btnOK, btnCancel}) {
        // Neither button becomes default on focus, so Enter in a field submits nothing.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    connect(btnOK, &QPushButton::clicked, this, &TfrmModWenTi::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::close);
}

void TfrmModWenTi::showEvent(QShowEvent *event)
{
    TfrmBase::showEvent(event);
    // m_loaded makes the load happen once, so showing the window again keeps what was typed.
    if (m_loaded || event->spontaneous())
        return;
    m_loaded = true;
    const Settings &g = globals();
    edtCode->setText(g.sUserName);
    try {
        // On an editable box setCurrentText puts the text in the edit field even when it is not
        // among the offered questions. On a database error the old question stays blank and the
        // window remains open.
        cbbOldWenTi->setCurrentText(OperatorLogin::hintQuestionByCode(*dm(), g.sUserCode));
    } catch (const SqlError &e) {
        ShowError(e.message(), kErrorTitle);
    }
}

void TfrmModWenTi::btnOKClick()
{
    // The name box is filled only from the session, so an empty one means no operator is logged
    // in; the change itself goes by sUserCode.
    if (edtCode->text().trimmed().isEmpty()) {
        ShowWarning(QStringLiteral("当前的操作员为空，不能操作，请关闭该窗口或退出软件重新登陆再重试。"),
                    kWarningTitle);
        return;
    }
    bool changed = false;
    try {
        // All texts are passed untrimmed, exactly as typed.
        changed = OperatorLogin::changeHint(*dm(), globals().sUserCode, edtPassword->text(), cbbOldWenTi->currentText(),
                                            edtOldDaan->text(), cbbNewWenTi->currentText(), edtNewDaan->text());
    } catch (const SqlError &e) {
        ShowError(e.message(), kErrorTitle);
        return;
    }
    if (!changed) {
        ShowWarning(QStringLiteral("密码或密码提示问题错误，请重新输入。"), kWarningTitle);
        return;
    }
    ShowPrompt(QStringLiteral("新的密码提示问题修改成功，请您记住新的内容。"), QStringLiteral("友情提示"));
    accept();
}
