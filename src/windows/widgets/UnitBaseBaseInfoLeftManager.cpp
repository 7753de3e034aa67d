/*
 * A list window that adds a search bar under the toolbar. The field box asks FillComboBoxField for
 * its items on every drop-down. The btnSearchClick method insists on a chosen field, then passes
 * the field, the keyword and the exact flag to SearchRecord. SearchRecord turns them into a
 * ListFilter for RefreshRecord: a blank keyword gives the empty filter, a field whose caption
 * contains "日期" gives a day match after the date is checked, and any other field gives a field
 * match.
 */
#include "windows/widgets/UnitBaseBaseInfoLeftManager.h"

#include "engine/core/Common.h"
#include "engine/core/FieldSearch.h"
#include "windows/widgets/CommonDialogs.h"

#include <QCheckBox>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>

namespace {

// "2011-1-1" as "2011-01-01", the form date columns and date texts compare with.
QString normalDate(const QString &text)
{
    // Missing parts read as 0 and give an invalid QDate. The caller passes only text that
    // IsValidDate accepted. Example: "2011-1-1" splits into 2011, 1 and 1.
    const QStringList parts = text.trimmed().split(QLatin1Char('-'));
    return QDate(parts.value(0).toInt(), parts.value(1).toInt(), parts.value(2).toInt())
        .toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

TfrmBaseBaseInfoLeftManager::TfrmBaseBaseInfoLeftManager(const QString &moduleKey, QWidget *parent)
    : TfrmBaseBaseInfoManager(moduleKey, parent)
{
    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto *layout = new QHBoxLayout(Panel2);
    layout->setContentsMargins(4, 2, 4, 2);

    cbbField = new SearchFieldBox(Panel2);
    cbbField->setObjectName(QStringLiteral("cbbField"));
    // The callback runs inside SearchFieldBox::refill, after the old items are cleared.
    cbbField->onFill = [this] { FillComboBoxField(); };
    auto *fieldLabel = new QLabel(QStringLiteral("查询字段 "), Panel2);
    fieldLabel->setBuddy(cbbField);

    edtKey = new QLineEdit(Panel2);
    edtKey->setObjectName(QStringLiteral("edtKey"));
    edtKey->setMaxLength(kSearchKeywordLength);
    auto *keyLabel = new QLabel(QStringLiteral("查询内容"), Panel2);
    keyLabel->setBuddy(edtKey);

    cbxLike = new QCheckBox(QStringLiteral("精确查询"), Panel2);
    cbxLike->setObjectName(QStringLiteral("cbxLike"));
    btnSearch = new QPushButton(QStringLiteral("查找(&S)"), Panel2);
    btnSearch->setObjectName(QStringLiteral("btnSearch"));
    btnSearch->setAutoDefault(false);

    layout->addWidget(fieldLabel);
    layout->addWidget(cbbField);
    layout->addWidget(keyLabel);
    // The keyword box and the trailing stretch share the spare width, with a factor of 1 each.
    layout->addWidget(edtKey, 1);
    layout->addWidget(cbxLike);
    layout->addWidget(btnSearch);
    layout->addStretch(1);
    // The panel goes right after ttBar, so it sits between the toolbar and the grid.
    mainLayout()->insertWidget(mainLayout()->indexOf(ttBar) + 1, Panel2);

    connect(btnSearch, &QPushButton::clicked, this, &TfrmBaseBaseInfoLeftManager::btnSearchClick);
}

void TfrmBaseBaseInfoLeftManager::addSearchField(const QString &enName, const QString &chName)
{
    cbbField->addField(enName, chName);
}

void TfrmBaseBaseInfoLeftManager::cbbFieldDropDown()
{
    cbbField->refill();
}

void TfrmBaseBaseInfoLeftManager::btnSearchClick()
{
    // A blank text means no item is chosen. The list is dropped open so one can be picked, and
    // showPopup refills it first.
    if (cbbField->currentText().trimmed().isEmpty()) {
        ShowInfo(QStringLiteral("请选择查询字段。"), QStringLiteral("友情提示"));
        cbbField->showPopup();
        return;
    }
    // A checked cbxLike passes AExact as true.
    SearchRecord(cbbField->chosenField().FEnName.trimmed(), edtKey->text().trimmed(), cbxLike->isChecked());
}

void TfrmBaseBaseInfoLeftManager::SearchRecord(const QString &AFieldName, const QString &AFieldValue, bool AExact)
{
    const QString value = AFieldValue.trimmed();
    // A blank keyword lists every row, whatever field is chosen.
    if (value.isEmpty()) {
        RefreshRecord(ListFilter());
        return;
    }
    // The column must be one of the window's own search fields.
    const std::optional<TFieldObj> field = FindSearchField(cbbField->fields(), AFieldName);
    // A name that is not among the field box's items ends the search silently.
    if (!field)
        return;
    const QString column = field->FEnName.trimmed();
    // A date field is recognised by its Chinese caption, not by the column's type.
    if (field->FChName.contains(QStringLiteral("日期"))) {
        if (!IsValidDate(value)) {
            ShowWarning(QStringLiteral("日期非法，请重新输入。格式如：2011-01-01"), QStringLiteral("系统警告"));
            return;
        }
        ListFilter filter;
        // Example: "2011-1-1" on column X gives DayMatch{X, "2011-01-01"}. AExact plays no part
        // for dates.
        filter.day = DayMatch{column, normalDate(value)};
        RefreshRecord(filter);
    } else {
        ListFilter filter;
        filter.match = FieldMatch{column, value, AExact};
        RefreshRecord(filter);
    }
}
