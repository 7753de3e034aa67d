/*
 * Factories for FilterPairSpec, the description of one check-box-and-combo filter on a report's
 * left page. A spec holds its widget names, its caption, where the caption comes from, the column
 * it tests, how its value is read, and either a picker the combo opens or a fixed item list.
 * Pickers are lambdas that open a modal selection window on the owner and return the chosen text,
 * or nothing when no choice was made. The list builders combine the single factories in a fixed
 * order, and the windows rely on that order when they index into the result.
 */
#include "windows/reports/ReportPairs.h"

#include "engine/core/UnitDm.h"
#include "engine/masterdata/WarehouseStore.h"
#include "windows/masterdata/Unit_Group.h"
#include "windows/masterdata/Unit_SelectCustom.h"
#include "windows/masterdata/Unit_SelectEmp.h"
#include "windows/masterdata/Unit_SelectSp.h"
#include "windows/widgets/Unit_ClassSelect.h"

namespace ReportPairs {

namespace {

// The picked row's field, trimmed; nothing without a choice.
std::optional<QString> pickedField(const PickerWindow &picker, const QString &field)
{
    // Either no choice or an empty selection yields nothing. Only row 0 is read, so any further
    // selected rows are ignored.
    if (!picker.chose() || picker.selectedRows().isEmpty())
        return std::nullopt;
    return picker.selectedRows().value(0, field).toString().trimmed();
}

// The class picker over a class tree ("ZlSpClass", "ZlEmployeeClass"): "id)name" of the class
// chosen; closing it without a choice clears the combo.
std::function<std::optional<QString>(QWidget *)> classPick(const QString &tree)
{
    // tree is captured by value because the lambda is called long after classPick has returned.
    return [tree](QWidget *owner) -> std::optional<QString> {
        TfrmClassSelect picker(owner);
        picker.ShowMe(tree);
        return picker.GetClass();
    };
}

} // namespace

FilterPairSpec partner(const QString &caption, const Caption &captionFrom, const QString &column, bool pickOnly)
{
    // Designated initialisers must follow FilterPairSpec's member order; members not named keep
    // their defaults.
    return FilterPairSpec{.checkName = "btnUnit",
                          .comboName = "cbbUnit",
                          .caption = caption,
                          .captionFrom = captionFrom,
                          .column = column,
                          .value = FilterPairSpec::Value::AsTyped,
                          .pickOnly = pickOnly,
                          .pick = [](QWidget *owner) -> std::optional<QString> {
                              // pickedField trims the picked CUSNAME even though the value kind is
                              // AsTyped, so only typed text keeps its blanks.
                              TfrmSelectCustom picker(owner);
                              picker.ShowModal();
                              return pickedField(picker, QStringLiteral("CUSNAME"));
                          }};
}

FilterPairSpec handler(const Caption &captionFrom, const QString &column)
{
    // The handler is simply the employee pair under the fixed names btnMan and cbbMan.
    return employee("btnMan", "cbbMan", QStringLiteral("经手人"), captionFrom, column);
}

FilterPairSpec employee(const char *checkName, const char *comboName, const QString &caption,
                        const Caption &captionFrom, const QString &column)
{
    // No value kind is named, so employee pairs get the spec's default. The profit and handler
    // reports override it with AsTyped afterwards.
    return FilterPairSpec{.checkName = checkName,
                          .comboName = comboName,
                          .caption = caption,
                          .captionFrom = captionFrom,
                          .column = column,
                          .pick = [](QWidget *owner) -> std::optional<QString> {
                              TfrmSelectEmp picker(owner);
                              picker.ShowModal();
                              return pickedField(picker, QStringLiteral("EMPNAME"));
                          }};
}

FilterPairSpec lookup(const char *checkName, const char *comboName, const QString &caption, const Caption &captionFrom,
                      const QString &column, int listType)
{
    return FilterPairSpec{.checkName = checkName,
                          .comboName = comboName,
                          .caption = caption,
                          .captionFrom = captionFrom,
                          .column = column,
                          .pick = [listType](QWidget *owner) -> std::optional<QString> {
                              // An empty FClassName after the dialog means no choice. Any other
                              // name becomes the combo text untrimmed.
                              TfrmGroup lookups(owner);
                              lookups.ShowME(listType);
                              if (lookups.FClassName.isEmpty())
                                  return std::nullopt;
                              return lookups.FClassName;
                          }};
}

FilterPairSpec goods(const char *checkName, const char *comboName, const QString &caption, const Caption &captionFrom,
                     const QString &column, const QString &pickedColumn)
{
    return FilterPairSpec{.checkName = checkName,
                          .comboName = comboName,
                          .caption = caption,
                          .captionFrom = captionFrom,
                          .column = column,
                          .pick = [pickedColumn](QWidget *owner) -> std::optional<QString> {
                              // An empty argument opens the goods picker without a warehouse.
                              // pickedColumn names the column of the picked row that fills the
                              // combo.
                              TfrmSelectSp picker(owner);
                              picker.ShowSpInfo(QString());
                              return pickedField(picker, pickedColumn);
                          }};
}

FilterPairSpec goodsClass(const QString &column)
{
    // movementTerms throws on the GoodsClass kind, so this pair belongs only to reports that build
    // SQL conditions.
    return FilterPairSpec{.checkName = "btnClass",
                          .comboName = "cbbClass",
                          .caption = QStringLiteral("商品类别"),
                          .column = column,
                          .value = FilterPairSpec::Value::GoodsClass,
                          .pickOnly = true,
                          .pick = classPick(QStringLiteral("ZlSpClass"))};
}

FilterPairSpec department(const QString &column, const char *checkName, const char *comboName)
{
    // With the ClassId kind, movementTerms reads the number before ')' of the picked "id)name"
    // text.
    return FilterPairSpec{.checkName = checkName,
                          .comboName = comboName,
                          .caption = QStringLiteral("部门名称"),
                          .column = column,
                          .value = FilterPairSpec::Value::ClassId,
                          .pickOnly = true,
                          .pick = classPick(QStringLiteral("ZlEmployeeClass"))};
}

FilterPairSpec warehouse(const QString &column, const char *checkName, const char *comboName, const QString &caption,
                         const Caption &captionFrom)
{
    return FilterPairSpec{.checkName = checkName,
                          .comboName = comboName,
                          .caption = caption,
                          .captionFrom = captionFrom,
                          .column = column,
                          .pickOnly = true,
                          .items = [] { return dm() ? WarehouseStore(*dm()).names(false) : QStringList(); }};
}

QList<FilterPairSpec> tradeTerms(const QString &table, const QString &flag, const QString &partnerCaption,
                                 bool partnerPickOnly)
{
    // Every caption comes from the table's dictionary under the flag, for example BUSBILL with
    // SXCH in the sale windows.
    auto from = [&](const char *field) { return Tdm::FieldInfoFilter(table, flag, QLatin1String(field)); };
    // The order is partner, handler, settlement method, delivery method. SaleReportForms sets
    // pickOnly on index 1 as the handler, so reordering would move that setting onto another pair.
    return {
        partner(partnerCaption, from("CUSNAME"), QStringLiteral("a.CUSNAME"), partnerPickOnly),
        handler(from("BILLMAN"), QStringLiteral("a.BILLMAN")),
        lookup("btnMoneyType", "cbbMoneyType", QStringLiteral("结算方式"), from("MONEYTYPE"),
               QStringLiteral("a.MONEYTYPE"), 7),
        lookup("btnShType", "cbbShType", QStringLiteral("送货方式"), from("SHTYPE"), QStringLiteral("a.SHTYPE"), 8)};
}

QStringList defaultGoodsCaptions()
{
    // These six captions match by position the six pairs before the class in goodsPairs.
    // goodsPairs reads them with captions.value(i), so a shorter list leaves empty captions.
    return {QStringLiteral("商品编码"), QStringLiteral("商品名称"), QStringLiteral("规格型号"),
            QStringLiteral("品牌名称"), QStringLiteral("商品颜色"), QStringLiteral("条形码")};
}

FilterPairSpec approval(const QString &column)
{
    // Like goodsClass, the Approval kind is rejected by movementTerms; its combo offers only the
    // two fixed states.
    return FilterPairSpec{.checkName = "btnSh",
                          .comboName = "cbbSh",
                          .caption = QStringLiteral("审核状态"),
                          .column = column,
                          .value = FilterPairSpec::Value::Approval,
                          .pickOnly = true,
                          .items = [] {
                              return QStringList{QStringLiteral("未审核"), QStringLiteral("已审核")};
                          }};
}

QList<FilterPairSpec> pickedGoodsPairs(const QString &alias)
{
    const CaptionFilter goodsTable = Tdm::FieldInfoFilter(QStringLiteral("ZLSPINFO"));
    // An empty alias leaves the columns unprefixed, and ReportGrid::pairConditions then files them
    // under the line conditions.
    const QString prefix = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    // Each pair tests prefix plus field and fills its combo from the same field of the picked
    // goods row. With alias "b", the code pair tests "b.SPCODE" and takes SPCODE.
    auto pair = [&](const char *check, const char *combo, const char *caption, const char *field) {
        return goods(check, combo, QString::fromUtf8(caption), goodsTable.withField(QLatin1String(field)),
                     prefix + QLatin1String(field), QLatin1String(field));
    };
    return {
        pair("btnSpCode", "cbbSpCode", "商品编码", "SPCODE"), pair("btnSpName", "cbbSpName", "商品名称", "SPNAME"),
        pair("btnSpKg", "cbbSpKg", "规格型号", "SPKG"),       pair("btnPinPai", "cbbPinPai", "品牌名称", "SPPINPAI"),
        pair("btnColor", "cbbColor", "商品颜色", "SPCOLOR"),  pair("btnSn", "cbbSn", "条形码", "SPSN")};
}

QList<FilterPairSpec> goodsPairs(const QString &goodsAlias, const QStringList &captions, bool fromDictionary)
{
    const CaptionFilter goodsTable = Tdm::FieldInfoFilter(QStringLiteral("ZLSPINFO"));
    // Without fromDictionary, the given captions stay; otherwise each caption comes from the
    // ZLSPINFO dictionary entry for its field.
    auto from = [&](const char *field) -> Caption {
        if (!fromDictionary)
            return std::nullopt;
        return goodsTable.withField(QLatin1String(field));
    };
    auto column = [&](const char *field) { return goodsAlias + QLatin1Char('.') + QLatin1String(field); };
    // Unlike pickedGoodsPairs, size, brand and colour come from lookup lists 3, 2 and 1. The size
    // combo is named cbbkg, and the class pair on c.CLASSID is added whatever goodsAlias is.
    return {
        goods("btnSpCode", "cbbSpCode", captions.value(0), from("SPCODE"), column("SPCODE"), QStringLiteral("SPCODE")),
        goods("btnSpName", "cbbSpName", captions.value(1), from("SPNAME"), column("SPNAME"), QStringLiteral("SPNAME")),
        lookup("btnSpKg", "cbbkg", captions.value(2), from("SPKG"), column("SPKG"), 3),
        lookup("btnPinPai", "cbbPinPai", captions.value(3), from("SPPINPAI"), column("SPPINPAI"), 2),
        lookup("btnColor", "cbbColor", captions.value(4), from("SPCOLOR"), column("SPCOLOR"), 1),
        goods("btnSn", "cbbSn", captions.value(5), from("SPSN"), column("SPSN"), QStringLiteral("SPSN")),
        goodsClass(QStringLiteral("c.CLASSID")),
    };
}

} // namespace ReportPairs
