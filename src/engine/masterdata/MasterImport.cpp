/*
 * Describes the three spreadsheet import kinds (goods, partners and employees) as constant tables
 * that MasterImporter walks. Small helpers in the anonymous namespace convert the UTF-8 literals
 * and build the column, choice and fill records with fixed defaults. Each kind is a function-local
 * static built on first use. Its column list keeps the code box first and the name box second,
 * which codeBox() and nameBox() depend on. The order of its choice list decides which warning
 * MasterImporter::missingBox gives first.
 */
#include "engine/masterdata/MasterImport.h"

namespace {

// Converts each UTF-8 literal of the tables to a QString.
QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// A text column. The missing text defaults to empty, which makes the box optional, because
// missingBox only warns about a column box whose missing text is non-empty.
ImportColumnBox text(const char *box, const char *label, const char *column, const char *missing = "")
{
    return {s(box), s(label), s(column), ImportValue::Text, s(missing)};
}

// A price, count or date column. It carries no warning text, so it is always optional, and an
// unmapped box yields 0 or today as its ImportValue describes.
ImportColumnBox number(const char *box, const char *label, const char *column, ImportValue value)
{
    return {s(box), s(label), s(column), value, QString()};
}

// A Flag or Text choice. classTable stays empty because only Class boxes use it.
ImportChoiceBox choice(ImportChoiceBox::Kind kind, const char *box, const char *label, const char *column,
                       QStringList items, const char *missing)
{
    return {kind, s(box), s(label), s(column), std::move(items), QString(), s(missing)};
}

// A Class choice, always labelled with the class caption and feeding CLASSID. Its items stay empty
// because the value comes from the class picker over classTable.
ImportChoiceBox classBox(const char *box, const char *classTable, const char *missing)
{
    return {ImportChoiceBox::Kind::Class, s(box), s("所属类别"), s("CLASSID"), {}, s(classTable), s(missing)};
}

// The fills shared by all three kinds: both date stamps get the import moment, OPERMAN gets the
// operator and IMCODE gets the pinyin of the name. Each kind appends its own fills to these.
QList<ImportFill> commonFills()
{
    return {{s("INPUTDATE"), ImportFill::Kind::Stamp},
            {s("LASTDATE"), ImportFill::Kind::Stamp},
            {s("OPERMAN"), ImportFill::Kind::Operator},
            {s("IMCODE"), ImportFill::Kind::Pinyin}};
}

} // namespace

const MasterImport &MasterImport::goods()
{
    // Goods: only SPCODE and SPNAME are required. The class box comes before the state box, so its
    // warning is checked first. SPFIELD1 and SPFIELD2 get zero as formatted price text, matching
    // GoodsItem, which keeps those two prices as text.
    static const MasterImport kind{
        MasterRecord::goods(),
        s("frmExcelToSp2"),
        s("从EXCEL中导入商品信息"),
        s("商品资料模板.xls"),
        s("SPNAME"),
        {text("cbbSpCode", "商品编码", "SPCODE", "请选择商品编码对应的EXCEL列。"),
         text("cbbSpName", "商品名称", "SPNAME", "请选择商品名称对应的EXCEL列。"),
         text("cbbPinPai", "品牌名称", "SPPINPAI"), text("cbbColor", "颜色", "SPCOLOR"),
         text("cbbSpKg", "规格型号", "SPKG"), text("cbbSpSn", "商品条码", "SPSN"), text("cbbSpDw", "计量单位", "SPDW"),
         number("cbbSpInPrice", "预设入库价", "SPINPRICE", ImportValue::Price),
         number("cbbSpOutPrice", "预设出库价", "SPOUTPRICE", ImportValue::Price),
         text("cbbSpNote", "备注说明", "SPNOTE"), number("cbbLOW", "库存下限", "SPLOW", ImportValue::Count),
         number("cbbHI", "库存上限", "SPHI", ImportValue::Count)},
        {classBox("cbbSpClass", "ZlSpClass", "请选择本次导入的分类，如果没有分类选择，请新建好对应的分类再导入。"),
         choice(ImportChoiceBox::Kind::Flag, "cbbSpState", "使用状态", "SPSTATE", {s("启用"), s("停用")},
                "请选择商品的使用状态。")},
        commonFills() + QList<ImportFill>{{s("SPFIELD1"), ImportFill::Kind::ZeroPriceText},
                                          {s("SPFIELD2"), ImportFill::Kind::ZeroPriceText}},
        s("EXCEL文件中的商品名称字段为空，不能导入。请填好EXCEL列。"),
        s("导入资料失败, 商品编码有重复值："),
        s("可能原因1：EXCEL文件中的编码列有重复值，请检查并修改"),
        s("可能原因2：EXCEL文件中的编码列与软件中已存在的编码有重复，请检查并修改"),
    };
    return kind;
}

const MasterImport &MasterImport::partner()
{
    // Partners: here the state box precedes the class box, so its warning comes first. YSMONEY and
    // YFMONEY start at a zero amount.
    static const MasterImport kind{
        MasterRecord::partner(),
        s("frmExcelToCustom2"),
        s("往来单位信息导入"),
        s("往来单位模板.xls"),
        s("CUSNAME"),
        {text("cbbCode", "编码", "CUSCODE", "请选择编码对应的EXCEL列。"),
         text("cbbName", "名称", "CUSNAME", "请选择名称对应的EXCEL列。"), text("cbbAddr", "联系地址", "CUSADDR"),
         text("cbbPhone", "联系电话", "CUSPHONE"), text("cbbEmail", "电子邮箱", "CUSEMAIL"),
         text("cbbURL", "网址", "CUSURL"), text("cbbFax", "传真", "CUSFAX"), text("cbbNote", "备注", "CUSNOTE"),
         text("cbbBank", "开户行", "CUSBANK"), text("cbbBankNo", "帐号", "CUSACCNO"),
         text("cbbTax", "税号", "CUSTAXNO"), text("cbbMan", "联系人", "CUSMAN")},
        {choice(ImportChoiceBox::Kind::Flag, "cbbSpState", "使用状态", "CUSSTATE", {s("启用"), s("停用")},
                "请选择使用状态。"),
         classBox("cbbSpClass", "ZlCustomClass", "请选择本次导入的分类，如没有分类，请新建好对应的分类再导。")},
        commonFills() + QList<ImportFill>{{s("YSMONEY"), ImportFill::Kind::ZeroAmount},
                                          {s("YFMONEY"), ImportFill::Kind::ZeroAmount}},
        s("EXCEL文件中的名称列为空，不能导入。请填好EXCEL的名称列。"),
        s("导入资料失败, 编码有重复值："),
        s("可能原因1：EXCEL文件中的编码列有重复值，请检查并修改"),
        s("可能原因2：EXCEL文件中的编码列与软件中已存在的编码有重复，请检查并修改"),
    };
    return kind;
}

const MasterImport &MasterImport::employee()
{
    // Employees: an unmapped or blank hire date becomes today. Sex is stored as the chosen item's
    // text, while the working state is a flag that is true only for the first item. Only the
    // common fills apply.
    static const MasterImport kind{
        MasterRecord::employee(),
        s("frmExcelToEmp2"),
        s("职员信息导入"),
        s("职员模版.xls"),
        s("EMPNAME"),
        {text("cbbCode", "工号", "EMPCODE", "请选择工号对应的EXCEL列。"),
         text("cbbName", "姓名", "EMPNAME", "请选择姓名对应的EXCEL列。"), text("cbbPhone", "联系电话", "EMPPHONE"),
         text("cbbAddr", "联系地址", "EMPADDR"), number("cbbDate", "入职日期", "EMPINDATE", ImportValue::Date),
         text("cbbNote", "备注", "EMPNOTE")},
        {choice(ImportChoiceBox::Kind::Text, "cbbSex", "性别", "EMPSEX", {s("男性"), s("女性")}, "请选择性别。"),
         choice(ImportChoiceBox::Kind::Flag, "cbbState", "在职状态", "EMPSTATE", {s("在职"), s("离职")},
                "请选择职员的在职状态。"),
         classBox("cbbClass", "ZlEmployeeClass", "请选择本次导入的分类，如没有选择，请新建好对应的分类再导。")},
        commonFills(),
        s("EXCEL文件中的姓名字段为空，不能导入。请填好EXCEL列。"),
        s("导入资料失败, 工号有重复值："),
        s("可能原因1：EXCEL文件中的工号列有重复值，请检查并修改"),
        s("可能原因2：EXCEL文件中的工号列与软件中已存在的工号有重复，请检查并修改"),
    };
    return kind;
}
