/*
 * FilterPair builds a check box and an editable combo from its spec, ties the tick to the combo's
 * enabled state, and hooks either the spec's picker or its item list into the combo's drop-down.
 * value() and condition() then turn the ticked, non-blank text into a bound condition, shaped by
 * the spec's value kind. FilterPairBox::showPopup runs that hook and shows any error it throws as
 * a message, not as an exception.
 */
#include "windows/widgets/FilterPair.h"

#include "engine/core/SqlError.h"
#include "windows/widgets/CommonDialogs.h"
#include "windows/widgets/TypingRefuser.h"

#include <QCheckBox>
#include <QLineEdit>

void FilterPairBox::showPopup()
{
    // A picker or a list that cannot be read says so; nothing leaves the drop-down.
    try {
        // With a picker, the list itself never drops down; the picker's answer goes into the edit
        // field instead.
        if (onPick) {
            onPick();
            return;
        }
        if (onDropDown)
            onDropDown();
    } catch (const std::exception &e) {
        ShowError(errorText(e), QStringLiteral("错误提示"));
        return;
    }
    QComboBox::showPopup();
}

FilterPair::FilterPair(FilterPairSpec spec, QWidget *parent) : m_spec(std::move(spec))
{
    m_check = new QCheckBox(m_spec.caption, parent);
    m_check->setObjectName(QLatin1String(m_spec.checkName));
    m_combo = new FilterPairBox(parent);
    m_combo->setObjectName(QLatin1String(m_spec.comboName));
    m_combo->setEditable(true);
    m_combo->setInsertPolicy(QComboBox::NoInsert);
    m_combo->setEnabled(false);
    if (m_spec.pickOnly)
        m_combo->installEventFilter(new TypingRefuser(m_combo));
    if (m_spec.pickOnly && m_combo->lineEdit())
        m_combo->lineEdit()->installEventFilter(new TypingRefuser(m_combo));
    QObject::connect(m_check, &QCheckBox::toggled, m_combo, &QWidget::setEnabled);
    if (m_spec.pick) {
        // The lambda captures this, so the FilterPair must outlive every drop-down of its combo.
        m_combo->onPick = [this] {
            if (const std::optional<QString> chosen = m_spec.pick(m_combo->window()))
                m_combo->setEditText(*chosen);
        };
    } else if (m_spec.items) {
        m_combo->onDropDown = [this] {
            // clear() empties the edit text and adding items selects the first one, so the text is
            // saved first and put back afterwards.
            const QString text = m_combo->currentText();
            m_combo->clear();
            m_combo->addItems(m_spec.items());
            m_combo->setEditText(text);
        };
    }
}

std::optional<QString> FilterPair::value() const
{
    if (!m_check->isChecked())
        return std::nullopt;
    const QString text = m_combo->currentText();
    if (text.trimmed().isEmpty())
        return std::nullopt;
    // Example: "  王五 " stays "  王五 " for AsTyped and becomes "王五" for every other kind.
    return m_spec.value == FilterPairSpec::Value::AsTyped ? text : text.trimmed();
}

SqlWhere FilterPair::condition(Tdm &dm) const
{
    const std::optional<QString> text = value();
    if (!text)
        return SqlWhere();
    if (m_spec.value == FilterPairSpec::Value::Trimmed)
        return SqlWhere(m_spec.column + QStringLiteral(" = ?"), {*text});
    // Text comparison ignores trailing blanks; the lengths make it exact.
    if (m_spec.value == FilterPairSpec::Value::AsTyped)
        return SqlWhere(m_spec.column + QStringLiteral(" = ? AND CHAR_LENGTH(") + m_spec.column +
                            QStringLiteral(") = ?"),
                        {*text, int(text->toUcs4().size())});
    if (m_spec.value == FilterPairSpec::Value::Approval)
        return SqlWhere(m_spec.column + QStringLiteral(" = ?"), {*text != QStringLiteral("未审核")});
    bool isId = false;
    // "12)五金" gives "12", so 12; a text without ")" is taken whole, so "12" also works; "五金" is no
    // number and yields no condition.
    const int id = text->section(QLatin1Char(')'), 0, 0).trimmed().toInt(&isId);
    if (!isId)
        return SqlWhere();
    if (m_spec.value == FilterPairSpec::Value::ClassId)
        return SqlWhere(m_spec.column + QStringLiteral(" = ?"), {id});
    QVariantList ids;
    // Only GoodsClass reaches here: the chosen class and each class below it, as an IN list.
    for (int classId : dm.goodsClassAndBelow(id))
        ids << classId;
    return SqlWhere::in(m_spec.column, ids);
}

void FilterPair::applyCaption(Tdm &dm)
{
    // Without captionFrom, the caption given in the spec stays.
    if (m_spec.captionFrom)
        m_check->setText(dm.GetFieldInfoOnlyOne(m_spec.caption, *m_spec.captionFrom).trimmed());
}
