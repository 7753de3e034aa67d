#pragma once

#include "engine/core/PagedQuery.h"
#include "engine/core/UnitDm.h"

#include <QComboBox>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QCheckBox;

// One filter of a report's filter page: a check box and a combo box beside it. The combo is
// enabled while the box is ticked; an unticked pair is ignored whatever its combo holds. The
// combo's drop-down opens the pair's picker (or drops down a list of its own); the condition
// compares one column with the pair's value, always bound.
struct FilterPairSpec {
    enum class Value {
        Trimmed,    // the combo's text, trimmed
        AsTyped,    // the combo's text as it stands, blanks included (a partner's name)
        GoodsClass, // "id)name" from the class picker: that class and every class below it
        ClassId,    // "id)name" from the class picker: that class alone, as an integer (a department)
        Approval    // "未审核" for unapproved documents, "已审核" for approved ones
    };

    const char *checkName = ""; // "btnUnit"
    const char *comboName = ""; // "cbbUnit"
    QString caption;            // the check box's caption without a dictionary entry
    // Where the check box's caption comes from in the field dictionary; none keeps the caption.
    std::optional<CaptionFilter> captionFrom = std::nullopt;
    QString column; // the program's own column, "a.CUSNAME"
    Value value = Value::Trimmed;
    // The combo takes only what the picker or its list gives; typing is discarded.
    bool pickOnly = false;
    // Opens the picker: the text to put in the combo, or nothing to keep the combo's text.
    std::function<std::optional<QString>(QWidget *owner)> pick = {};
    // In place of a picker: the combo's list, refilled at every drop-down.
    std::function<QStringList()> items = {};
};

// A combo box whose drop-down runs its pair's picker when it has one.
class FilterPairBox : public QComboBox {
public:
    using QComboBox::QComboBox;
    std::function<void()> onPick;
    std::function<void()> onDropDown;

    void showPopup() override;
};

class FilterPair {
public:
    // Makes the check box and the combo as children of parent; the combo starts disabled.
    FilterPair(FilterPairSpec spec, QWidget *parent);

    const FilterPairSpec &spec() const { return m_spec; }
    QCheckBox *check() const { return m_check; }
    FilterPairBox *combo() const { return m_combo; }

    // The value the pair filters by: nothing when unticked or blank.
    std::optional<QString> value() const;
    // The pair's condition, empty without a value. The goods-class pair reads the classes below
    // the chosen one from the database; the others only bind their value.
    SqlWhere condition(Tdm &dm) const;
    // The check box takes its caption from the dictionary (when the spec names one).
    void applyCaption(Tdm &dm);

private:
    FilterPairSpec m_spec;
    QCheckBox *m_check;
    FilterPairBox *m_combo;
};
