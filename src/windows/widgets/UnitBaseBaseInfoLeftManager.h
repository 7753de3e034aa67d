#pragma once

#include "windows/widgets/SearchFieldBox.h"
#include "windows/widgets/UnitBaseBaseInfoManagerForm.h"

class QCheckBox;
class QLineEdit;

// The list base with a search bar between toolbar and grid: a field box, a keyword box, an
// exact-match check box and "查找(&S)".
//
// Descendants add their searchable columns in FillComboBoxField, which runs each time the
// field box drops down:
//
//   void TfrmZlSp::FillComboBoxField()
//   {
//       addSearchField(QStringLiteral("SPCODE"), dm()->GetFieldInfoOnlyOne(QStringLiteral("商品编码"), ...));
//       ...
//   }
//
// A search calls RefreshRecord with the condition on the chosen column ("COL LIKE ?" with
// "%keyword%", "COL = ?" when exact, "COL BETWEEN ? AND ?" for a date field), the keyword
// bound as a value; a blank keyword lists everything. Only columns of the field box are ever
// searched.
class TfrmBaseBaseInfoLeftManager : public TfrmBaseBaseInfoManager {
    Q_OBJECT
public:
    explicit TfrmBaseBaseInfoLeftManager(const QString &moduleKey = QString(), QWidget *parent = nullptr);

    QWidget *Panel2;
    SearchFieldBox *cbbField; // items carry TFieldObj; refilled on every drop-down, typing ignored
    QLineEdit *edtKey;        // "查询内容"
    QCheckBox *cbxLike;       // "精确查询": checked = exact match
    QPushButton *btnSearch;

    // Adds the searchable fields (addSearchField); the base adds none.
    virtual void FillComboBoxField() {}
    // Builds the condition on the field (one of the field box's items) and calls RefreshRecord.
    virtual void SearchRecord(const QString &AFieldName, const QString &AFieldValue, bool AExact);

    void btnSearchClick();
    void cbbFieldDropDown();

protected:
    void addSearchField(const QString &enName, const QString &chName);
};
