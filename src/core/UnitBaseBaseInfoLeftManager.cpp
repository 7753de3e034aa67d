/*
 * Adds a search bar under the list window's toolbar: a field box, a keyword box, an exact-match
 * check box and a search button. Each search field is registered with addSearchField as a box item
 * carrying a TFieldObj (column name and caption). The box is refilled through FillComboBoxField
 * each time it drops down, and the earlier choice is kept. The search button passes the chosen
 * column, the trimmed keyword and the exact flag to SearchRecord. SearchRecord builds a SqlWhere
 * and hands it to RefreshRecord; an empty keyword reloads with no condition.
 */
#include "core/UnitBaseBaseInfoLeftManager.h"

#include "core/Common.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>
#include <optional>

namespace {

// The keyword box holds at most the widest searched column; the bound value is typed wide
// enough for it and the two "%", so a long keyword finds nothing rather than failing.
constexpr int kKeywordLength = 1000;
// With kKeywordLength 1000 the parameter becomes VARCHAR(1002): the 1000 characters edtKey allows,
// plus the leading and trailing "%" of a LIKE search.
QString keywordParam()
{
    return QStringLiteral("CAST(? AS VARCHAR(%1))").arg(kKeywordLength + 2);
}

// A field box that tells its window before it drops down.
class FieldComboBox : public QComboBox {
public:
    using QComboBox::QComboBox;
    // Empty unless set; the window's constructor points it at cbbFieldDropDown.
    std::function<void()> onDropDown;

    void showPopup() override
    {
        // Runs before the base popup opens, so the list is refilled before it is shown.
        if (onDropDown)
            onDropDown();
        QComboBox::showPopup();
    }
};

// "2011-1-1" as "2011-01-01", the form date columns and date texts compare with.
QString normalDate(const QString &text)
{
    // QStringList::value gives an empty string for a missing part, which becomes 0. "2011-1-1"
    // splits into 2011, 1, 1 and prints as "2011-01-01".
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

    auto *fieldBox = new FieldComboBox(Panel2);
    // The lambda captures this. The box is a child of Panel2, so it cannot outlive the window.
    fieldBox->onDropDown = [this] { cbbFieldDropDown(); };
    cbbField = fieldBox;
    cbbField->setObjectName(QStringLiteral("cbbField"));
    cbbField->setEditable(false);
    cbbField->setMinimumWidth(120);
    // This window's eventFilter then sees the box's key presses before the box does.
    cbbField->installEventFilter(this);
    auto *fieldLabel = new QLabel(QStringLiteral("查询字段 "), Panel2);
    fieldLabel->setBuddy(cbbField);

    edtKey = new QLineEdit(Panel2);
    edtKey->setObjectName(QStringLiteral("edtKey"));
    edtKey->setMaxLength(kKeywordLength);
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
    layout->addWidget(edtKey, 1);
    layout->addWidget(cbxLike);
    layout->addWidget(btnSearch);
    layout->addStretch(1);
    // The base adds ttBar and then pnlPage, so inserting after ttBar puts the search bar between
    // the toolbar and the paging bar.
    mainLayout()->insertWidget(mainLayout()->indexOf(ttBar) + 1, Panel2);

    connect(btnSearch, &QPushButton::clicked, this, &TfrmBaseBaseInfoLeftManager::btnSearchClick);
}

void TfrmBaseBaseInfoLeftManager::addSearchField(const QString &enName, const QString &chName)
{
    // The caption is what the box shows. The data keeps both names, so SearchRecord can match the
    // column name and test the caption for "日期".
    cbbField->addItem(chName, QVariant::fromValue(TFieldObj{enName, chName}));
}

void TfrmBaseBaseInfoLeftManager::cbbFieldDropDown()
{
    // The choice made before survives the refill; without one the box stays blank.
    const QString chosen = cbbField->currentData().value<TFieldObj>().FEnName;
    // clear() drops the current item's data, so the chosen name is read before it.
    cbbField->clear();
    FillComboBoxField();
    int index = -1;
    // The loop stops at the first match. When chosen is empty it never runs, and index -1 leaves
    // the box blank.
    for (int i = 0; i < cbbField->count() && index < 0 && !chosen.isEmpty(); ++i)
        if (cbbField->itemData(i).value<TFieldObj>().FEnName == chosen)
            index = i;
    cbbField->setCurrentIndex(index);
}

bool TfrmBaseBaseInfoLeftManager::eventFilter(QObject *watched, QEvent *event)
{
    // A field is only ever chosen from the list.
    if (watched == cbbField && event->type() == QEvent::KeyPress)
        return true;
    return TfrmBaseBaseInfoManager::eventFilter(watched, event);
}

void TfrmBaseBaseInfoLeftManager::btnSearchClick()
{
    // Blank text means no field is chosen, either before the first drop-down or after a refill
    // that lost the earlier field.
    if (cbbField->currentText().trimmed().isEmpty()) {
        ShowInfo(QStringLiteral("请选择查询字段。"), QStringLiteral("友情提示"));
        // showPopup is virtual, so the FieldComboBox override refills the list first.
        cbbField->showPopup();
        return;
    }
    SearchRecord(cbbField->currentData().value<TFieldObj>().FEnName.trimmed(), edtKey->text().trimmed(),
                 cbxLike->isChecked());
}

void TfrmBaseBaseInfoLeftManager::SearchRecord(const QString &AFieldName, const QString &AFieldValue, bool AExact)
{
    // Trimmed again because SearchRecord can be called directly, not only from the button.
    const QString value = AFieldValue.trimmed();
    if (value.isEmpty()) {
        RefreshRecord(SqlWhere());
        return;
    }
    // The column must be one of the window's own search fields.
    std::optional<TFieldObj> field;
    // Names are compared trimmed and case-insensitively. A name matching no item ends the search
    // without any query or message.
    for (int i = 0; i < cbbField->count() && !field; ++i) {
        const TFieldObj item = cbbField->itemData(i).value<TFieldObj>();
        if (!item.FEnName.trimmed().isEmpty() &&
            item.FEnName.trimmed().compare(AFieldName.trimmed(), Qt::CaseInsensitive) == 0)
            field = item;
    }
    if (!field)
        return;
    const QString column = field->FEnName.trimmed();
    // A caption containing "日期" selects the date search whatever AExact says. For "2011-1-1" both
    // bounds become "2011-01-01".
    if (field->FChName.contains(QStringLiteral("日期"))) {
        if (!IsValidDate(value)) {
            ShowWarning(QStringLiteral("日期非法，请重新输入。格式如：2011-01-01"), QStringLiteral("系统警告"));
            return;
        }
        const QString day = normalDate(value);
        RefreshRecord(SqlWhere(column + QStringLiteral(" BETWEEN ? AND ?"), {day, day}));
    } else if (AExact) {
        // The exact search compares the column with CAST(? AS VARCHAR(1002)).
        RefreshRecord(SqlWhere(column + QStringLiteral(" = ") + keywordParam(), {value}));
    } else {
        // The keyword "abc" is bound as "%abc%", which matches it anywhere in the column.
        RefreshRecord(SqlWhere(column + QStringLiteral(" LIKE ") + keywordParam(),
                               {QStringLiteral("%") + value + QStringLiteral("%")}));
    }
}
