/*
 * Builds the column lists of grids, reports and pickers from two fixed catalogues, one for
 * document headers and one for lines. A caller passes ColumnPicks to header or line. picked walks
 * them in order, looks each name up in the catalogue and, through applied, lets the pick's own
 * caption, width, footer and format replace the catalogue's. A run pick expands to its fixed names
 * in their fixed order, after checking that every override names a column of that run. Unknown
 * names and stray overrides throw std::logic_error rather than yield a shorter list, and grid then
 * reduces the result to what a grid shows.
 */
#include "engine/documents/BillColumns.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace {

// Short names for the catalogue entries below.
constexpr FooterValueType kSum = FooterValueType::Sum;
constexpr FooterValueType kNone = FooterValueType::None;
constexpr ColumnFormat kPlain = ColumnFormat::Plain;
constexpr ColumnFormat kCount = ColumnFormat::Count;
constexpr ColumnFormat kPrice = ColumnFormat::Price;
constexpr ColumnFormat kMoney = ColumnFormat::Money;

// Each run lists its columns in the order they appear. The three goods runs hold the same seven
// names and differ only in where SPSN and SPPINPAI stand.
QList<const char *> runNames(ColumnRun run)
{
    switch (run) {
    case ColumnRun::Partner:
        return {"CUSCODE", "CUSNAME", "CUSADDR", "CUSPHONE", "CUSMAN"};
    case ColumnRun::Stamps:
        return {"ISSH", "ISPRINT", "OPERMAN", "INPUTDATE", "LASTDATE"};
    case ColumnRun::TradeTerms:
        return {"MONEYTYPE", "SHTYPE", "WLMONEY"};
    case ColumnRun::Goods:
        return {"SPCODE", "SPNAME", "SPKG", "SPDW", "SPSN", "SPPINPAI", "SPCOLOR"};
    case ColumnRun::GoodsBarcodeLast:
        return {"SPCODE", "SPNAME", "SPKG", "SPDW", "SPPINPAI", "SPCOLOR", "SPSN"};
    case ColumnRun::GoodsBrandLast:
        return {"SPCODE", "SPNAME", "SPKG", "SPDW", "SPSN", "SPCOLOR", "SPPINPAI"};
    case ColumnRun::Priced:
        return {"SPQTY", "SPPRICE", "SPMONEY"};
    case ColumnRun::PricedWithDiscount:
        return {"SPQTY", "SPPRICE", "JK", "JKPRICE", "SPMONEY"};
    }
    // Reached only for a value outside the enum's cases.
    throw std::logic_error("unknown column run");
}

// A linear search; the first entry of that name is returned by copy, so applied can change it
// freely.
BillColumn catalogued(const QList<BillColumn> &catalogue, const QString &name)
{
    const auto found = std::find_if(catalogue.cbegin(), catalogue.cend(),
                                    [&](const BillColumn &column) { return column.name == name; });
    if (found == catalogue.cend())
        throw std::logic_error("no catalogued column " + name.toStdString());
    return *found;
}

QList<BillColumn> picked(const QList<BillColumn> &catalogue, const QList<ColumnPick> &picks,
                         BillColumns::Footers footers)
{
    // In Picked mode, a pick without its own footer sums nothing, even where the catalogue sums
    // the column.
    const bool catalogueFooter = footers == BillColumns::Footers::Catalogue;
    QList<BillColumn> columns;
    for (const ColumnPick &pick : picks) {
        if (!pick.run()) {
            columns << pick.applied(catalogued(catalogue, QLatin1String(pick.name())), catalogueFooter);
            continue;
        }
        const QList<const char *> names = runNames(*pick.run());
        // Every override is checked before any column of the run is added: it must be a named
        // pick, not a run, and its name must be one of the run's. For example, an override of
        // SPQTY in a Partner run throws.
        for (const ColumnPick &other : pick.overrides())
            if (other.run() || std::none_of(names.cbegin(), names.cend(),
                                            [&](const char *name) { return qstrcmp(name, other.name()) == 0; }))
                throw std::logic_error(std::string("no column of the run named ") +
                                       (other.name() ? other.name() : "(a run)"));
        // Columns come out in the run's order, whatever the order of the overrides. A name with no
        // override is shown as a bare pick, which keeps the catalogue's caption, width and format.
        for (const char *name : names) {
            // If a name is overridden twice, the first override of that name wins.
            const auto own = std::find_if(pick.overrides().cbegin(), pick.overrides().cend(),
                                          [&](const ColumnPick &o) { return qstrcmp(o.name(), name) == 0; });
            const ColumnPick &shown = own == pick.overrides().cend() ? ColumnPick(name) : *own;
            columns << shown.applied(catalogued(catalogue, QLatin1String(name)), catalogueFooter);
        }
    }
    return columns;
}

} // namespace

ColumnPick::ColumnPick(const char *name, QString caption, int width, std::optional<FooterValueType> footer)
    : m_name(name), m_caption(std::move(caption)), m_width(width), m_footer(footer)
{
}

ColumnPick::ColumnPick(ColumnRun run, std::initializer_list<ColumnPick> overrides) : m_run(run), m_overrides(overrides)
{
}

ColumnPick ColumnPick::as(ColumnFormat format) const
{
    // A copy is changed and returned; the pick it is called on stays as it was.
    ColumnPick pick = *this;
    pick.m_format = format;
    return pick;
}

ColumnPick ColumnPick::summed(bool sum) const
{
    ColumnPick pick = *this;
    // summed(false) stores an explicit None, which overrides a catalogue sum even in Catalogue
    // mode.
    pick.m_footer = sum ? kSum : kNone;
    return pick;
}

BillColumn ColumnPick::applied(BillColumn column, bool catalogueFooter) const
{
    // An empty caption, or a width of 0 or less, keeps the catalogue's value.
    if (!m_caption.isEmpty())
        column.caption = m_caption;
    if (m_width > 0)
        column.width = m_width;
    // The footer is taken from the pick's own first, then from the catalogue's in Catalogue mode,
    // else none. Example: the line column SPQTY, summed in the catalogue, is summed in Catalogue
    // mode, and in Picked mode only if the pick says summed(true).
    column.footer = m_footer ? *m_footer : catalogueFooter ? column.footer : kNone;
    if (m_format)
        column.format = *m_format;
    return column;
}

namespace BillColumns {

const QList<BillColumn> &headerCatalogue()
{
    // Built once on the first call and shared by every caller through the returned reference. Each
    // entry gives a name, caption and width, and a footer and format where set; the rest default
    // to no footer and Plain. Here the product columns SPQTY, SPPRICE and SPMONEY carry no footer
    // sum, unlike the line catalogue's SPQTY and SPMONEY.
    static const QList<BillColumn> columns = {
        {QStringLiteral("BILLCODE"), QStringLiteral("单据编号"), 150},
        {QStringLiteral("DDATE"), QStringLiteral("业务日期"), 80},
        {QStringLiteral("BILLMAN"), QStringLiteral("经手人"), 70},
        {QStringLiteral("CUSCODE"), QStringLiteral("客户编码"), 80},
        {QStringLiteral("CUSNAME"), QStringLiteral("客户名称"), 150},
        {QStringLiteral("CUSADDR"), QStringLiteral("联系地址"), 150},
        {QStringLiteral("CUSPHONE"), QStringLiteral("联系电话"), 100},
        {QStringLiteral("CUSMAN"), QStringLiteral("联系人"), 70},
        {QStringLiteral("DBILLCODE"), QStringLiteral("订单号"), 150},
        {QStringLiteral("BILLMONEY"), QStringLiteral("单据金额"), 80, kSum, kMoney},
        {QStringLiteral("BILLQTY"), QStringLiteral("单据数量"), 80, kSum, kCount},
        {QStringLiteral("YHMONEY"), QStringLiteral("优惠金额"), 80, kSum, kMoney},
        {QStringLiteral("YSMONEY"), QStringLiteral("应收金额"), 80, kSum, kMoney},
        {QStringLiteral("GETEDMONEY"), QStringLiteral("已收金额"), 80, kSum, kMoney},
        {QStringLiteral("BILLNOTE"), QStringLiteral("摘要说明"), 150},
        {QStringLiteral("ISSH"), QStringLiteral("审核状态"), 60},
        {QStringLiteral("ISPRINT"), QStringLiteral("打印状态"), 60},
        {QStringLiteral("OPERMAN"), QStringLiteral("操作员"), 70},
        {QStringLiteral("INPUTDATE"), QStringLiteral("录入时间"), 130},
        {QStringLiteral("LASTDATE"), QStringLiteral("最后修改时间"), 130},
        {QStringLiteral("FPCODE"), QStringLiteral("发票号码"), 100},
        {QStringLiteral("SHMAN"), QStringLiteral("审核人"), 70},
        {QStringLiteral("MONEYTYPE"), QStringLiteral("结算方式"), 80},
        {QStringLiteral("SHTYPE"), QStringLiteral("送货方式"), 80},
        {QStringLiteral("WLMONEY"), QStringLiteral("物流费用"), 80, kSum, kMoney},
        {QStringLiteral("BILLTYPE"), QStringLiteral("单据类型"), 60},
        {QStringLiteral("ISOVER"), QStringLiteral("结算状态"), 60},
        {QStringLiteral("MYBILLCODE"), QStringLiteral("自定义单号"), 100},
        {QStringLiteral("CARNO"), QStringLiteral("送货车号"), 80},
        {QStringLiteral("CKNAME"), QStringLiteral("仓库名称"), 100},
        {QStringLiteral("NOGET"), QStringLiteral("未收金额"), 80, kSum, kMoney},
        {QStringLiteral("SPCODE"), QStringLiteral("产品编码"), 80},
        {QStringLiteral("SPNAME"), QStringLiteral("产品名称"), 150},
        {QStringLiteral("SPKG"), QStringLiteral("规格型号"), 100},
        {QStringLiteral("SPDW"), QStringLiteral("计量单位"), 60},
        {QStringLiteral("SPSN"), QStringLiteral("条形码"), 100},
        {QStringLiteral("SPPINPAI"), QStringLiteral("品牌"), 80},
        {QStringLiteral("SPCOLOR"), QStringLiteral("颜色"), 60},
        {QStringLiteral("SPQTY"), QStringLiteral("产品数量"), 70, kNone, kCount},
        {QStringLiteral("SPPRICE"), QStringLiteral("成本单价"), 80, kNone, kPrice},
        {QStringLiteral("SPMONEY"), QStringLiteral("成本金额"), 80, kNone, kMoney},
        {QStringLiteral("SPNOTE"), QStringLiteral("产品备注"), 150},
        {QStringLiteral("INOUTTYPE"), QStringLiteral("出入库类型"), 80},
        {QStringLiteral("LRMAN"), QStringLiteral("领料人"), 70},
        {QStringLiteral("BILLSTATE"), QStringLiteral("使用状态"), 60},
        {QStringLiteral("ODATE"), QStringLiteral("交货日期"), 80},
        {QStringLiteral("BILLDHQTY"), QStringLiteral("已交货数量"), 80, kSum, kCount},
        {QStringLiteral("DHSTATE"), QStringLiteral("到货状态"), 70},
        {QStringLiteral("OUTCK"), QStringLiteral("调出仓库"), 100},
        {QStringLiteral("INCK"), QStringLiteral("调入仓库"), 100},
    };
    return columns;
}

const QList<BillColumn> &lineCatalogue()
{
    // Built once on the first call, like the header catalogue. SPQTY, SPMONEY and SPDHQTY are
    // summed in a list's footer; the stock quantities SPSYSQTY and SPPDQTY are not.
    static const QList<BillColumn> columns = {
        {QStringLiteral("SH"), QStringLiteral("序号"), 40},
        {QStringLiteral("SPCODE"), QStringLiteral("商品编码"), 80},
        {QStringLiteral("SPNAME"), QStringLiteral("商品名称"), 150},
        {QStringLiteral("SPKG"), QStringLiteral("规格型号"), 100},
        {QStringLiteral("SPDW"), QStringLiteral("计量单位"), 60},
        {QStringLiteral("SPPINPAI"), QStringLiteral("品牌名称"), 80},
        {QStringLiteral("SPCOLOR"), QStringLiteral("颜色"), 60},
        {QStringLiteral("SPSN"), QStringLiteral("条形码"), 100},
        {QStringLiteral("SPQTY"), QStringLiteral("数量"), 70, kSum, kCount},
        {QStringLiteral("SPPRICE"), QStringLiteral("单价"), 70, kNone, kPrice},
        // The discount shows as held: a quantity or price format could round 0.85 away.
        {QStringLiteral("JK"), QStringLiteral("折扣"), 60, kNone, kPlain},
        {QStringLiteral("JKPRICE"), QStringLiteral("折后价"), 70, kNone, kPrice},
        {QStringLiteral("SPMONEY"), QStringLiteral("金额"), 80, kSum, kMoney},
        {QStringLiteral("SPNOTE"), QStringLiteral("备注说明"), 150},
        {QStringLiteral("CKNAME"), QStringLiteral("仓库"), 90},
        {QStringLiteral("SPDHQTY"), QStringLiteral("收货数量"), 70, kSum, kCount},
        {QStringLiteral("SPSYSQTY"), QStringLiteral("系统库存"), 80, kNone, kCount},
        {QStringLiteral("SPPDQTY"), QStringLiteral("本次实际库存"), 90, kNone, kCount},
        // The unit cost of a trade line, held exactly.
        {QStringLiteral("SPINPRICE"), QStringLiteral("成本价"), 80, kNone, kPlain},
    };
    return columns;
}

QList<BillColumn> header(const QList<ColumnPick> &picks, Footers footers)
{
    // header and line both hand their catalogue to picked and throw whatever it throws.
    return picked(headerCatalogue(), picks, footers);
}

QList<BillColumn> line(const QList<ColumnPick> &picks, Footers footers)
{
    return picked(lineCatalogue(), picks, footers);
}

QList<GridColumn> grid(const QList<BillColumn> &columns)
{
    // Only the name, caption, width and footer pass to the grid; the format is not carried over.
    QList<GridColumn> shown;
    for (const BillColumn &column : columns)
        shown << GridColumn{column.name, column.caption, column.width, column.footer};
    return shown;
}

} // namespace BillColumns
