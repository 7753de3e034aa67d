/*
 * Lists bills of materials through the trade-list base, with its own search bar in place of the
 * base's search page. The constructor names BILLSTATE as the state column, builds the bar above
 * the body splitter and declares the header and line columns. Every load path goes through load:
 * the first search, refresh, keyword and state box. load filters the list and then refreshes the
 * lines for the current row.
 */
#include "windows/documents/production/Unit_BOM.h"

#include "engine/documents/BillColumns.h"
#include "engine/documents/BillKind.h"
#include "windows/documents/production/Unit_BOMBill.h"
#include "windows/widgets/DataGrid.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// These are the state box's texts; cbbStateChange compares the current text against them, so they
// must match the items added.
const QString kAll = QStringLiteral("全部");
const QString kInUse = QStringLiteral("使用");
const QString kStopped = QStringLiteral("停用");

// The columns the keyword is looked for in.
const QStringList kKeywordColumns = {
    QStringLiteral("BILLCODE"), QStringLiteral("BILLMAN"), QStringLiteral("SPCODE"),   QStringLiteral("SPNAME"),
    QStringLiteral("SPSN"),     QStringLiteral("SPKG"),    QStringLiteral("SPDW"),     QStringLiteral("SPPINPAI"),
    QStringLiteral("SPCOLOR"),  QStringLiteral("SPNOTE"),  QStringLiteral("BILLNOTE"),
};

} // namespace

// The factory gives the list a TfrmBOMBill parented to the widget it is handed.
TfrmBOM::TfrmBOM(QWidget *parent)
    : TfrmTradeList(
          BillKind::billOfMaterials(), BillKind::billOfMaterials().moduleKey,
          Texts{.viewNeedsBill = QStringLiteral("请选择一张订单后点查看。"),
                .printType = QStringLiteral("btBOM"),
                .copyCommand = false,
                .flaggedCaptions = false,
                .unapprovedMessage = QStringLiteral("去审成功。"),
                .alreadyUnapproved = QStringLiteral("单据已经处于未审核状态，不需执行此操作。")},
          [](QWidget *owner) { return std::make_unique<TfrmBOMBill>(owner); }, parent)
{
    setObjectName(QStringLiteral("frmBOM"));
    setWindowTitle(QStringLiteral("BOM物料配置"));

    ListSource source = BillKind::billOfMaterials().listSource();
    // Names BILLSTATE as the column that the state filter set in cbbStateChange works on.
    source.stateColumn = QStringLiteral("BILLSTATE");
    setListSource(source);
    pgLeft->hide(); // its own bar searches instead

    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("pnlSearch"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 2, 8, 2);
    edtKey = new QLineEdit(bar);
    edtKey->setObjectName(QStringLiteral("edtKey"));
    btnSearch = new QPushButton(QStringLiteral("查询"), bar);
    btnSearch->setObjectName(QStringLiteral("btnSearch"));
    cbbState = new QComboBox(bar);
    cbbState->setObjectName(QStringLiteral("cbbState"));
    cbbState->addItems({kAll, kInUse, kStopped}); // picked from the list only
    row->addWidget(new QLabel(QStringLiteral("查询关键字"), bar));
    row->addWidget(edtKey, 1);
    row->addWidget(btnSearch);
    row->addSpacing(16);
    row->addWidget(new QLabel(QStringLiteral("使用状态"), bar));
    row->addWidget(cbbState);
    row->addStretch(1);
    // Inserting at the splitter's index puts the bar directly above the list body.
    mainLayout()->insertWidget(mainLayout()->indexOf(splitBody), bar);
    connect(btnSearch, &QPushButton::clicked, this, &TfrmBOM::btnSearchClick);
    connect(edtKey, &QLineEdit::returnPressed, this, &TfrmBOM::btnSearchClick);
    // activated fires only on a user's choice, so the index set in RefreshRecord does not trigger
    // a second load.
    connect(cbbState, &QComboBox::activated, this, &TfrmBOM::cbbStateChange);

    setHeaderColumns(BillColumns::header({
        {"BILLCODE", QStringLiteral("单据编码")},
        {"DDATE"},
        {"BILLMAN"},
        {"BILLNOTE"},
        {"OPERMAN"},
        {"INPUTDATE"},
        {"LASTDATE"},
        {ColumnRun::Goods, {{"SPPINPAI", QStringLiteral("品牌名称")}}},
        {"SPQTY"},
        {"SPPRICE"},
        {"SPMONEY"},
        {"BILLQTY", QStringLiteral("所需物料数量"), 90, FooterValueType::None},
        {"SPNOTE"},
        {"BILLSTATE"},
        {"MYBILLCODE"},
        {"ISSH"},
        {"SHMAN"},
    }));
    setLineColumns(BillColumns::line({
        {"SH"},
        {ColumnRun::Goods,
         {{"SPCODE", QStringLiteral("物料编码")},
          {"SPNAME", QStringLiteral("物料名称")},
          {"SPDW", QStringLiteral("单位")},
          {"SPPINPAI", QStringLiteral("品牌")}}},
        {"SPQTY", QStringLiteral("所需数量"), 0, FooterValueType::None},
        {"SPPRICE"},
        {"SPMONEY", {}, 0, FooterValueType::None},
        {"SPNOTE", QStringLiteral("备注")},
    }));
}

void TfrmBOM::load(const ListFilter &filter)
{
    loadFiltered(filter);
    DBGridMainCellClick(); // the lines follow every load of this list
}

void TfrmBOM::SearchRecord(const QString &, const QString &, const QString &, const QString &, bool, TBillState)
{
    // All the arguments are ignored; an empty filter loads every bill.
    load(ListFilter{});
}

void TfrmBOM::RefreshRecord()
{
    // The bar shows what the list then holds: every bill, no keyword.
    edtKey->clear();
    // Selecting by text keeps this reset correct even if the order of the items changes.
    cbbState->setCurrentIndex(cbbState->findText(kAll));
    load(ListFilter{});
}

void TfrmBOM::btnSearchClick()
{
    const QString keyword = edtKey->text().trimmed();
    // An empty or blank keyword leaves the list as it is.
    if (keyword.isEmpty())
        return;
    ListFilter filter;
    // The keyword may match in any of kKeywordColumns. The state box is not applied, so bills in
    // either state are found.
    filter.anyColumn = KeywordMatch{kKeywordColumns, keyword};
    load(filter);
}

void TfrmBOM::cbbStateChange()
{
    ListFilter filter;
    // Only 使用 or 停用 set inState, with true for 使用. 全部 leaves it unset, so both states are listed.
    // The keyword is not combined with it.
    if (cbbState->currentText() != kAll)
        filter.inState = cbbState->currentText() == kInUse;
    load(filter);
}
