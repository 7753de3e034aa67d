/*
 * Dialog that asks for a name and a note, checks the trimmed name with the account-set registry
 * and, when the check passes, asks the registry to create the set. Each rejected kind of name gets
 * its own warning and keeps the dialog open. After a creation attempt the dialog always closes, as
 * Accepted only when the registry reported success.
 */
#include "windows/widgets/Unit_AddDB.h"

#include "engine/core/AccountSetRegistry.h"
#include "engine/core/SqlError.h"
#include "windows/widgets/CommonDialogs.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {
const QString kWarningTitle = QStringLiteral("系统警告");
const QString kErrorTitle = QStringLiteral("错误提示");
} // namespace

TfrmAddDB::TfrmAddDB(AccountSetRegistry &registry, QWidget *parent) : TfrmBase(parent), m_registry(registry)
{
    setObjectName(QStringLiteral("frmAddDB"));
    setWindowTitle(QStringLiteral("新建账套"));
    setFixedSize(kWidth, kHeight);

    lblName = new QLabel(QStringLiteral("账套名称："), this);
    lblName->setGeometry(12, 12, 70, 21);
    edtName = new QLineEdit(this);
    edtName->setObjectName(QStringLiteral("edtName"));
    edtName->setGeometry(82, 12, 210, 21);
    lblName->setBuddy(edtName);

    lblNote = new QLabel(QStringLiteral("账套说明："), this);
    lblNote->setGeometry(12, 40, 70, 21);
    memNote = new QPlainTextEdit(this);
    memNote->setObjectName(QStringLiteral("memNote"));
    memNote->setGeometry(82, 40, 210, 42);
    lblNote->setBuddy(memNote);

    btnOK = new QPushButton(QStringLiteral("确定(&Y)"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setGeometry(136, 90, 75, 27);
    btnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setGeometry(217, 90, 75, 27);
    connect(btnOK, &QPushButton::clicked, this, &TfrmAddDB::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmAddDB::reject);

    setTabOrder(edtName, memNote);
    setTabOrder(memNote, btnOK);
    setTabOrder(btnOK, btnCancel);
}

void TfrmAddDB::btnOKClick()
{
    // Trimmed first, so " abc " is checked and created as "abc", and an all-space name reaches
    // checkNewName as an empty string.
    const QString name = edtName->text().trimmed();
    switch (m_registry.checkNewName(name)) {
    // Blank and unsafe names share one message and only move the focus. The later cases also
    // select the text so that retyping replaces it.
    case AccountSetRegistry::NameCheck::Blank:
    case AccountSetRegistry::NameCheck::Unsafe:
        ShowWarning(QStringLiteral("请输入账套名称，请使用数字或字母。"), kWarningTitle);
        edtName->setFocus();
        return;
    case AccountSetRegistry::NameCheck::Hidden:
        ShowWarning(QStringLiteral("账套名称不能以“.”开头：这样的账套文件是隐藏文件，程序的临时文件也以“.”开头。"
                                   "请重新输入。"),
                    kWarningTitle);
        edtName->setFocus();
        edtName->selectAll();
        return;
    case AccountSetRegistry::NameCheck::BuiltIn:
        ShowWarning(QStringLiteral("该名称为系统内置账套，不能使用这个名称，请重新输入。"), kWarningTitle);
        edtName->setFocus();
        edtName->selectAll();
        return;
    case AccountSetRegistry::NameCheck::Exists:
        ShowWarning(QStringLiteral("该账套文件已存在，请重新输入。"), kWarningTitle);
        edtName->setFocus();
        edtName->selectAll();
        return;
    case AccountSetRegistry::NameCheck::Ok:
        break;
    }
    // Stays false when create throws, so an SqlError also closes the dialog as Rejected.
    bool created = false;
    try {
        created = m_registry.create(name, memNote->toPlainText().trimmed());
        if (created)
            ShowInfo(QStringLiteral("建立账套成功。"), QStringLiteral("友情提示"));
        else
            ShowError(QStringLiteral("建立账套失败。"), kErrorTitle);
    } catch (const SqlError &e) {
        ShowError(QStringLiteral("建立账套失败。") + e.message(), kErrorTitle);
    }
    // Reached after any creation attempt, successful or not; only the name checks above keep the
    // dialog open for another try.
    done(created ? QDialog::Accepted : QDialog::Rejected);
}
