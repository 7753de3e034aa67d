/*
 * Builds the filter-pair descriptions that the document reports share. Each function fills a
 * FilterPairSpec with a check-box name, a combo name, a caption, the column it tests and how the
 * combo gets its values. Most pairs carry a pick lambda that opens a modal picker on the owner
 * widget and returns the chosen text, or nothing. The warehouse pair instead supplies an item list
 * read from the warehouse table.
 */
#include "reports/ReportPairs.h"

#include "core/UnitDm.h"
#include "masterdata/Unit_Group.h"
#include "masterdata/Unit_SelectCustom.h"
#include "masterdata/Unit_SelectEmp.h"
#include "masterdata/Unit_SelectSp.h"
#include "widgets/Unit_ClassSelect.h"

namespace ReportPairs {

namespace {

// The picked row's field, trimmed; nothing without a choice.
std::optional<QString> pickedField(const PickerWindow &picker, const QString &field)
{
    // With no confirmed choice (FIsSelect false) or no selected row, the result is nullopt rather
    // than an empty string, so a cancelled picker never sets the combo.
    if (!picker.FIsSelect || picker.selectedRows().isEmpty())
        return std::nullopt;
    // Only the first selected row counts, and surrounding blanks are cut: a picked "  ab " arrives
    // as "ab".
    return picker.selectedRows().value(0, field).toString().trimmed();
}

} // namespace

FilterPairSpec partner(const QString &caption, const CaptionFilter &captionFrom, const QString &column)
{
    // Only this pair sets Value::AsTyped, yet a name picked from the list is still trimmed by
    // pickedField.
    return FilterPairSpec{.checkName = "btnUnit",
                          .comboName = "cbbUnit",
                          .caption = caption,
                          .captionFrom = captionFrom,
                          .column = column,
                          .value = FilterPairSpec::Value::AsTyped,
                          .pick = [](QWidget *owner) -> std::optional<QString> {
                              // The picker lives on the stack for the modal run only, and its
                              // field is read before the lambda's end destroys it.
                              TfrmSelectCustom picker(owner);
                              picker.ShowModal();
                              return pickedField(picker, QStringLiteral("CUSNAME"));
                          }};
}

FilterPairSpec handler(const CaptionFilter &captionFrom, const QString &column)
{
    return FilterPairSpec{.checkName = "btnMan",
                          .comboName = "cbbMan",
                          .caption = QStringLiteral("经手人"),
                          .captionFrom = captionFrom,
                          .column = column,
                          .pick = [](QWidget *owner) -> std::optional<QString> {
                              TfrmSelectEmp picker(owner);
                              picker.ShowModal();
                              return pickedField(picker, QStringLiteral("EMPNAME"));
                          }};
}

FilterPairSpec lookup(const char *checkName, const char *comboName, const QString &caption,
                      const CaptionFilter &captionFrom, const QString &column, int listType)
{
    // listType is copied into the lambda so that the spec can still pick after this call returns.
    return FilterPairSpec{.checkName = checkName,
                          .comboName = comboName,
                          .caption = caption,
                          .captionFrom = captionFrom,
                          .column = column,
                          .pick = [listType](QWidget *owner) -> std::optional<QString> {
                              TfrmGroup lookups(owner);
                              lookups.ShowME(listType);
                              // An empty FClassName after the window closes counts as no choice.
                              if (lookups.FClassName.isEmpty())
                                  return std::nullopt;
                              return lookups.FClassName;
                          }};
}

FilterPairSpec goods(const char *checkName, const char *comboName, const QString &caption,
                     const CaptionFilter &captionFrom, const QString &column, const QString &pickedColumn)
{
    // pickedColumn is captured by value for the same reason as listType; it chooses which picker
    // column fills the combo, for example "SPNAME".
    return FilterPairSpec{.checkName = checkName,
                          .comboName = comboName,
                          .caption = caption,
                          .captionFrom = captionFrom,
                          .column = column,
                          .pick = [pickedColumn](QWidget *owner) -> std::optional<QString> {
                              TfrmSelectSp picker(owner);
                              picker.ShowSpInfo(QString());
                              return pickedField(picker, pickedColumn);
                          }};
}

FilterPairSpec goodsClass(const QString &column)
{
    // No captionFrom is given, so that field keeps FilterPairSpec's default.
    return FilterPairSpec{.checkName = "btnClass",
                          .comboName = "cbbClass",
                          .caption = QStringLiteral("商品类别"),
                          .column = column,
                          .value = FilterPairSpec::Value::GoodsClass,
                          .pickOnly = true,
                          // Closing the picker without a choice clears the combo.
                          .pick = [](QWidget *owner) -> std::optional<QString> {
                              TfrmClassSelect picker(owner);
                              picker.ShowMe(QStringLiteral("ZlSpClass"));
                              return picker.GetClass();
                          }};
}

FilterPairSpec warehouse(const QString &column)
{
    // Without a picker, the combo is filled from items, which reads the names again each time it
    // runs and yields an empty list while dm() returns nothing.
    return FilterPairSpec{.checkName = "btnCK",
                          .comboName = "cbbCK",
                          .caption = QStringLiteral("仓库名称"),
                          .column = column,
                          .pickOnly = true,
                          .items = [] { return dm() ? warehouseNames(*dm()) : QStringList(); }};
}

QStringList warehouseNames(Tdm &dm)
{
    // Rows are sorted on the untrimmed names and trimmed afterwards; duplicates are kept.
    const DataSet rows = dm.query(QStringLiteral("SELECT CKNAME FROM ZLCKINFO ORDER BY CKNAME"));
    QStringList names;
    for (int i = 0; i < rows.rowCount(); ++i)
        names << rows.value(i, 0).toString().trimmed();
    return names;
}

} // namespace ReportPairs
