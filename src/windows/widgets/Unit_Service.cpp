/*
 * Builds a fixed-size contact dialog from the company record. It starts from the company values
 * loaded into globals() at start-up. When a data module exists and CompanyStore returns a row with
 * a non-empty key, that row's values replace them, and any exception leaves the start-up values in
 * place. Each of the nine items whose trimmed text is not blank becomes a selectable, word-wrapped
 * label whose object name is its caption. This lets shownValue find the label afterwards, and the
 * heading text depends on whether any item was shown at all.
 */
#include "windows/widgets/Unit_Service.h"

#include "engine/core/CompanyStore.h"
#include "engine/core/Settings.h"
#include "engine/core/UnitDm.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfrmService::TfrmService(QWidget *parent) : TfrmBase(parent)
{
    setObjectName(QStringLiteral("frmService"));
    setWindowTitle(QStringLiteral("软件咨询"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);

    // The table as it is now; the values loaded at start-up when it cannot be read.
    CompanyInfo company = CompanyInfo::fromGlobals(globals());
    if (dm()) {
        try {
            const CompanyStore::Loaded loaded = CompanyStore(*dm()).load();
            // An empty rowKey means the table holds no company row, so the start-up values are
            // kept instead of a set of blanks.
            if (!loaded.rowKey.isEmpty())
                company = loaded.info;
        } catch (const std::exception &) {
            // The start-up values stand.
        }
    }

    const std::pair<const char *, QString> items[] = {
        {"公司名称", company.name}, {"联系人", company.man},     {"联系电话", company.phone},
        {"传真号码", company.fax},  {"电子邮箱", company.email}, {"公司网址", company.url},
        {"联系地址", company.addr}, {"邮政编码", company.yb},    {"公司描述", company.note},
    };
    auto *form = new QFormLayout;
    int shown = 0;
    for (const auto &[caption, value] : items) {
        // Blank or whitespace-only items get no row at all, so the dialog never shows a caption
        // with nothing beside it.
        if (value.trimmed().isEmpty())
            continue;
        auto *label = new QLabel(value.trimmed(), this);
        // The caption doubles as the label's object name; shownValue looks labels up by exactly
        // this string.
        label->setObjectName(QString::fromUtf8(caption));
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        label->setWordWrap(true);
        form->addRow(QString::fromUtf8(caption) + QStringLiteral("："), label);
        ++shown;
    }

    // shown counts the labels added above; when all nine items are blank it stays 0 and the
    // heading tells the operator where to fill the data in.
    lblTitle = new QLabel(shown ? QStringLiteral("如需咨询，请联系：")
                                : QStringLiteral("还没有填写联系信息，请在“系统参数设置”的“公司信息”页中填写。"),
                          this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont bold = lblTitle->font();
    bold.setBold(true);
    lblTitle->setFont(bold);

    btnClose = new QPushButton(QStringLiteral("关闭(&C)"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnClose);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblTitle);
    layout->addLayout(form);
    layout->addLayout(buttons);
    setMinimumWidth(420);

    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
}

QString TfrmService::shownValue(const QString &caption) const
{
    // Only direct children are searched; the value labels are created with this dialog as parent,
    // so a caption with no label yields an empty string.
    const auto *label = findChild<QLabel *>(caption, Qt::FindDirectChildrenOnly);
    return label ? label->text() : QString();
}
