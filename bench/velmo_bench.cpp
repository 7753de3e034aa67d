// Times the document work on a seeded account set: saving and approving a 200-line delivery,
// un-approving it, and opening pages of the delivery list over the whole period. Prints how long
// the seeding took, then one line per measurement (the median of its repetitions).
#include "engine/core/Clock.h"
#include "engine/core/DbConnection.h"
#include "engine/core/LineCounts.h"
#include "engine/core/Settings.h"
#include "engine/core/SqlStatement.h"
#include "engine/core/UnitDm.h"
#include "engine/documents/Bill.h"
#include "engine/documents/BillApproval.h"
#include "engine/documents/BillFormStore.h"
#include "engine/documents/BillKind.h"
#include "engine/documents/BillStore.h"
#include "engine/documents/MovementTotals.h"
#include "engine/reports/StockCorrections.h"
#include "engine/reports/StockMovements.h"
#include "windows/documents/sales/Unit_SXCH.h"
#include "windows/reports/BalanceReportForms.h"
#include "windows/reports/InOutDetailForm.h"
#include "windows/reports/LineDetailReport.h"
#include "windows/reports/LineDetailReportForm.h"
#include "windows/reports/ProfitReportForms.h"
#include "windows/reports/SaleReportForms.h"
#include "windows/reports/StatisticsReportForms.h"
#include "windows/reports/Unit_InOutSum.h"
#include "windows/reports/Unit_ViewStock.h"
#include "windows/widgets/DataGrid.h"
#include "windows/widgets/FilterPair.h"
#include "windows/widgets/OperatorRightsUi.h"
#include <QCheckBox>
#include <QComboBox>
#include <QToolButton>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>

#include "BenchAccountSet.h"

#include <functional>
#include <iostream>
#include <map>
#include <memory>

namespace {

// Goods are numbered 1 to 5,000 and coded 'SP' plus five digits, so SP00001 to SP05000. Every
// goods number the seeding and benchDelivery compute is reduced MOD this count and then raised by
// 1, so it always names a seeded goods item.
constexpr int kGoods = 5000;
// Customers are coded 'KH' plus three digits, KH001 to KH200. The three-digit pad holds only while
// this stays at 999 or below.
constexpr int kCustomers = 200;
// Warehouses are named '仓库' followed by their number, 1 to 3. SEED_ISSUES keeps the number, and
// the stock rows rebuild the name from it.
constexpr int kWarehouses = 3;
// At kDeliveriesPerDay a day, the 100,000 deliveries fill days 0 to 499 counted from kFirstDay.
// The reports therefore end their period at kFirstDay plus 500 days.
constexpr int kDeliveries = 100000;
// Each EXECUTE BLOCK seeds this many deliveries, so the whole set takes 20 statements. The last
// block is cut off at kDeliveries.
constexpr int kDeliveriesPerBlock = 5000;
constexpr int kDeliveriesPerDay = 200;
// A bench delivery has 200 lines of distinct goods. Goods i*23 % 5000 + 1 repeats only once i*23
// reaches 5,000, which is past i = 199.
constexpr int kLinesPerBenchDelivery = 200;
// fullPage and the other checks treat a page as full only with exactly this many grid rows. Page
// 1,000 therefore starts at row 49,951 of the list.
constexpr int kPageSize = 50;
// What every seeded stock row held before the documents moved it.
constexpr int kStartQuantity = 100000;
// LoadPage takes a 0-based index, so page 1,000 is loaded as index 999. On the delivery list,
// index 998 followed by 下一页 also reaches it.
constexpr int kFarPage = 1000;
// Each document has 1 + MOD(I * 7919, 20) lines. 7919 leaves 19 after dividing by 20, and 19
// shares no factor with 20, so every 20 documents take each count from 1 to 20 once. That averages
// 10.5 lines, and 9,600 × 10.5 = 100,800 lines.
constexpr int kOtherDocuments = 9600; // of each other kind: about 100,000 lines
const QDate kFirstDay(2023, 1, 1);
// The same code is used as the logged-in user code, the user name and the operator passed to every
// save, approval and unapproval.
const QString kOperator = QStringLiteral("admin");

// The delivery list as the menu opens it, with its page loading open to the bench.
class DeliveryList : public TfrmSXCH {
public:
    using TfrmBaseListManager::LoadPage;
};

// The sales-delivery detail report, with its page loading open to the bench.
class DeliveryDetail : public TfrmSXCHDetail {
public:
    using TfrmBaseListManager::LoadPage;
};

// The account set that the seeding, the checks and every measurement read and write. At the end of
// main it is reset after the two windows below, while the QApplication still exists.
std::unique_ptr<Tdm> g_dm;
// The list and detail windows are made on first use and kept across measurements. The detail
// window's filter pairs are cleared after each use, so one measurement leaves no filter for the
// next.
std::unique_ptr<DeliveryList> g_list;
std::unique_ptr<DeliveryDetail> g_detail;

// The offscreen platform warns about every window it shows; every other message passes.
QtMessageHandler g_qtMessages = nullptr;

// Only messages whose text contains "propagateSizeHints" are dropped. Everything else goes to the
// handler that was installed before this one, whenever main received one.
void withoutOffscreenNoise(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (!message.contains(QLatin1String("propagateSizeHints")) && g_qtMessages)
        g_qtMessages(type, context, message);
}

// Runs a statement that defines or drops a table (one the driver counts no rows of).
void define(Tdm &dm, const QString &sql)
{
    SqlStatement(dm.database(), sql).exec();
}

// How one more kind of document is seeded: its tables and type, what its header and lines hold
// beyond the common columns, and how its approved documents move stock (into SEED_ISSUES, a
// positive quantity leaving the warehouse).
struct SeedKind {
    // Each prefix is distinct within its header table, so the codes 'prefix.' plus a seven-digit
    // number never collide. They also never collide with the deliveries' 'XS.' codes, because
    // those carry a date and a dash.
    const char *prefix;        // number header, "RK"
    const char *header;        // "RKBILL"
    const char *lines;         // "RKBILL_2"
    // When this is null, no BILLTYPE column or value is written. stockMismatches likewise leaves
    // out the type filter for a kind whose billType is empty.
    const char *billType;      // "RK", or nullptr for a table of one kind
    // Every column and value string starts with a comma, because it is spliced in after the fixed
    // column lists. The string is empty when there is nothing extra, and its values may use any
    // variable declared in the block.
    const char *headerColumns; // extra header columns and their values (block variables CK, CK2, D, I)
    const char *headerValues;
    const char *lineColumns; // extra line columns and values (G, QTY, PRICE, J)
    // The values are pasted as-is into the generated SQL, and the later arg calls scan them again.
    // A fragment must therefore not hold '%' followed by a digit.
    const char *lineValues;
    // Stock moved by an approved document, as SEED_ISSUES inserts: per line and for the product.
    const char *lineMove;    // e.g. "INSERT INTO SEED_ISSUES VALUES (:CK, :G, :QTY)" or ""
    // productMove runs once per approved document, after its header is inserted. It uses :P, the
    // header goods item that the lines skip.
    const char *productMove; // once per document, or ""
};

void seedKind(Tdm &dm, const SeedKind &k)
{
    // 100,000 / 200 = 500, so the other kinds cover the same 500 days as the deliveries.
    const int days = kDeliveries / kDeliveriesPerDay;
    const QString type = k.billType ? QStringLiteral("'%1'").arg(QString::fromUtf8(k.billType)) : QString();
    // Line goods are MOD(I*37 + J*101, 5000) + 1. J*101 stays below 5,000 for J < 20, so the lines
    // of one document differ. A line that lands on P moves to the next number, wrapping 5,000 to
    // 1. For I = 3: CK = 1, CK2 = 2, OK is true, P = 40, and the first line's goods is 112.
    const QString sql =
        QStringLiteral(
            "EXECUTE BLOCK (FIRST_DAY DATE = ?) AS "
            "DECLARE I INTEGER = 0; DECLARE J INTEGER; DECLARE N INTEGER; DECLARE G INTEGER; DECLARE CK INTEGER; "
            "DECLARE CK2 INTEGER; DECLARE D DATE; DECLARE CODE VARCHAR(50); DECLARE QTY INTEGER; DECLARE PRICE INTEGER; "
            "DECLARE OK BOOLEAN; DECLARE SUMQTY INTEGER; DECLARE P INTEGER; "
            "BEGIN WHILE (I < %1) DO BEGIN "
            "  D = FIRST_DAY + MOD(I, %2); CODE = '%3.' || LPAD(I + 1, 7, '0'); "
            "  CK = MOD(I, %4) + 1; CK2 = MOD(I + 1, %4) + 1; OK = MOD(I, 10) <> 0; "
            "  P = MOD(I * 13, %5) + 1; "
            "  N = 1 + MOD(I * 7919, 20); J = 0; SUMQTY = 0; "
            "  WHILE (J < N) DO BEGIN "
            "    G = MOD(I * 37 + J * 101, %5) + 1; IF (G = P) THEN G = MOD(G, %5) + 1; "
            "    QTY = 1 + MOD(I + J, 5); PRICE = 10 + MOD(G, 50); "
            "    INSERT INTO %6 (BILLCODE, SH, SPCODE, SPNAME, SPKG, SPDW, SPSN, SPPINPAI, SPCOLOR, SPQTY%7) VALUES "
            "      (:CODE, :J + 1, 'SP' || LPAD(:G, 5, '0'), '商品' || :G, '规格' || MOD(:G, 17), '个', "
            "      '69' || LPAD(:G, 11, '0'), '品牌' || MOD(:G, 9), '色' || MOD(:G, 5), :QTY%8); "
            "    IF (OK) THEN BEGIN %9 END "
            "    SUMQTY = SUMQTY + QTY; J = J + 1; "
            "  END "
            "  INSERT INTO %10 (BILLCODE, DDATE, BILLMAN, ISSH, OPERMAN, INPUTDATE, LASTDATE, SHMAN%11%12) VALUES "
            "    (:CODE, :D, '经手人', :OK, 'admin', '', '', 'admin'%13%14); "
            "  IF (OK) THEN BEGIN %15 END "
            "  I = I + 1; "
            "END END")
            .arg(kOtherDocuments)
            .arg(days)
            .arg(QString::fromUtf8(k.prefix))
            .arg(kWarehouses)
            .arg(kGoods)
            .arg(QString::fromUtf8(k.lines), QString::fromUtf8(k.lineColumns), QString::fromUtf8(k.lineValues),
                 QString::fromUtf8(k.lineMove), QString::fromUtf8(k.header))
            .arg(k.billType ? QStringLiteral(", BILLTYPE") : QString(), QString::fromUtf8(k.headerColumns),
                 k.billType ? QStringLiteral(", ") + type : QString(), QString::fromUtf8(k.headerValues),
                 QString::fromUtf8(k.productMove));
    // The single ? is FIRST_DAY, the day that MOD(I, 500) counts from.
    dm.exec(sql, {kFirstDay});
}

// Every other kind: about 100,000 lines each over the deliveries' days, one document in ten
// left unapproved. Assembly and disassembly materials move in warehouses of their own lines.
void seedOtherKinds(Tdm &dm)
{
    // Trade headers are written with BILLMONEY 0 and BILLQTY from :SUMQTY, the sum of the line
    // quantities.
    const char *trade =
        ", CUSCODE, CUSNAME, CKNAME, BILLMONEY, BILLQTY, YSMONEY, GETEDMONEY, ISPRINT, ISOVER, YHMONEY, WLMONEY";
    // The literal 200 equals kCustomers, so every code names a seeded customer. The two must
    // change together.
    const char *tradeValues = ", 'KH' || LPAD(MOD(:I, 200) + 1, 3, '0'), '客户' || (MOD(:I, 200) + 1), '仓库' || :CK, "
                              "0, :SUMQTY, 0, 0, FALSE, FALSE, 0, 0";
    const char *order =
        ", CUSCODE, CUSNAME, CKNAME, BILLMONEY, BILLQTY, BILLDHQTY, YSMONEY, ISPRINT, ISOVER, YHMONEY, WLMONEY";
    const char *orderValues = ", 'KH' || LPAD(MOD(:I, 200) + 1, 3, '0'), '客户' || (MOD(:I, 200) + 1), '仓库' || :CK, "
                              "0, :SUMQTY, 0, 0, FALSE, FALSE, 0, 0";
    // On trade lines, SPINPRICE and SPINMONEY are written as 0, unlike the deliveries, which carry
    // 8 + MOD(G, 50).
    const char *tradeLines = ", SPPRICE, JK, JKPRICE, SPMONEY, SPINPRICE, SPINMONEY";
    const char *tradeLineValues = ", :PRICE, 1, :PRICE, :QTY * :PRICE, 0, 0";
    const char *priced = ", SPPRICE, SPMONEY";
    const char *pricedValues = ", :PRICE, :QTY * :PRICE";
    // A negative quantity in SEED_ISSUES means stock entering the warehouse. When the stock rows
    // are built, STOCKINFO is given kStartQuantity minus the summed QTY, so this raises it.
    const char *in = "INSERT INTO SEED_ISSUES (CK, G, QTY) VALUES (:CK, :G, -:QTY);";
    // A positive quantity means stock leaving the warehouse, which lowers the seeded stock row.
    const char *out = "INSERT INTO SEED_ISSUES (CK, G, QTY) VALUES (:CK, :G, :QTY);";
    // Kinds that share a header table (BUSBILL, RKBILL, LRBILL, DBILL) are told apart by billType.
    // The four kinds of a table to themselves pass nullptr. PL and both DBILL kinds leave both
    // move strings empty, so they add nothing to SEED_ISSUES.
    const SeedKind kinds[] = {
        {"XT", "BUSBILL", "BUSBILL_2", "XT", trade, tradeValues, tradeLines, tradeLineValues, in, ""},
        {"JH", "BUSBILL", "BUSBILL_2", "JH", trade, tradeValues, tradeLines, tradeLineValues, in, ""},
        {"TH", "BUSBILL", "BUSBILL_2", "TH", trade, tradeValues, tradeLines, tradeLineValues, out, ""},
        {"RK", "RKBILL", "RKBILL_2", "RK", ", CUSCODE, CUSNAME, INOUTTYPE, CKNAME, BILLQTY, ISPRINT",
         ", 'KH001', '客户1', '赠品', '仓库' || :CK, :SUMQTY, FALSE", priced, pricedValues, in, ""},
        {"CK", "RKBILL", "RKBILL_2", "CK", ", CUSCODE, CUSNAME, INOUTTYPE, CKNAME, BILLQTY, ISPRINT",
         ", 'KH001', '客户1', '报损', '仓库' || :CK, :SUMQTY, FALSE", priced, pricedValues, out, ""},
        {"PD", "PDBILL", "PDBILL_2", nullptr, ", CKNAME, ISPRINT", ", '仓库' || :CK, FALSE", ", SPSYSQTY, SPPDQTY",
         ", 100, 100 + :QTY", in, ""},
        {"DB", "DBBILL", "DBBILL_2", nullptr, ", OUTCK, INCK, BILLQTY, ISPRINT",
         ", '仓库' || :CK, '仓库' || :CK2, :SUMQTY, FALSE", priced, pricedValues,
         "INSERT INTO SEED_ISSUES (CK, G, QTY) VALUES (:CK, :G, :QTY); "
         "INSERT INTO SEED_ISSUES (CK, G, QTY) VALUES (:CK2, :G, -:QTY);",
         ""},
        {"LR", "LRBILL", "LRBILL_2", "LR", ", DEPTID, LRMAN, CKNAME, BILLQTY, ISPRINT",
         ", 1 + MOD(:I, 2), '领料人', '仓库' || :CK, :SUMQTY, FALSE", priced, pricedValues, out, ""},
        {"LT", "LRBILL", "LRBILL_2", "LT", ", DEPTID, LRMAN, CKNAME, BILLQTY, ISPRINT",
         ", 1 + MOD(:I, 2), '退料人', '仓库' || :CK, :SUMQTY, FALSE", priced, pricedValues, in, ""},
        {"SC", "LRBILL", "LRBILL_2", "SC", ", DEPTID, LRMAN, CKNAME, BILLQTY, ISPRINT",
         ", 1 + MOD(:I, 2), '交货人', '仓库' || :CK, :SUMQTY, FALSE", priced, pricedValues, in, ""},
        {"PL", "BOM", "BOM_2", nullptr, ", SPCODE, SPNAME, SPQTY, BILLQTY, BILLSTATE",
         ", 'SP' || LPAD(:P, 5, '0'), '商品' || :P, 1, :SUMQTY, TRUE", priced, pricedValues, "", ""},
        // The product of an assembly comes into its warehouse; each material leaves the
        // warehouse of its own line (the warehouse after the product's).
        {"ZZ", "SPZZ", "SPZZ_2", nullptr, ", SPCODE, SPNAME, SPQTY, CKNAME, BILLQTY",
         ", 'SP' || LPAD(:P, 5, '0'), '商品' || :P, 2, '仓库' || :CK, :SUMQTY", ", SPPRICE, SPMONEY, CKNAME",
         ", :PRICE, :QTY * :PRICE, '仓库' || :CK2", "INSERT INTO SEED_ISSUES (CK, G, QTY) VALUES (:CK2, :G, :QTY);",
         "INSERT INTO SEED_ISSUES (CK, G, QTY) VALUES (:CK, :P, -2);"},
        {"CX", "SPCX", "SPCX_2", nullptr, ", SPCODE, SPNAME, SPQTY, CKNAME, BILLQTY",
         ", 'SP' || LPAD(:P, 5, '0'), '商品' || :P, 1, '仓库' || :CK, :SUMQTY", ", SPPRICE, SPMONEY, CKNAME",
         ", :PRICE, :QTY * :PRICE, '仓库' || :CK2", "INSERT INTO SEED_ISSUES (CK, G, QTY) VALUES (:CK2, :G, -:QTY);",
         "INSERT INTO SEED_ISSUES (CK, G, QTY) VALUES (:CK, :P, 1);"},
        {"XSD", "DBILL", "DBILL_2", "XS", order, orderValues, ", SPPRICE, JK, JKPRICE, SPMONEY, SPDHQTY",
         ", :PRICE, 1, :PRICE, :QTY * :PRICE, MOD(:J, 2)", "", ""},
        {"JHD", "DBILL", "DBILL_2", "JH", order, orderValues, ", SPPRICE, JK, JKPRICE, SPMONEY, SPDHQTY",
         ", :PRICE, 1, :PRICE, :QTY * :PRICE, 0", "", ""},
    };
    // DEPTID is written as 1 + MOD(:I, 2), so these two class IDs are the only values it takes.
    dm.exec(QStringLiteral("INSERT INTO ZLEMPLOYEECLASS (ID, PARENTID, CLASSNAME) VALUES (1, 0, '一车间')"));
    dm.exec(QStringLiteral("INSERT INTO ZLEMPLOYEECLASS (ID, PARENTID, CLASSNAME) VALUES (2, 0, '二车间')"));
    // Each kind runs as its own block, in table order. Every approved move lands in the
    // SEED_ISSUES that seed() created, alongside the delivery rows already there.
    for (const SeedKind &k : kinds)
        seedKind(dm, k);
}

// Ten goods classes of four sub-classes each, the goods spread over the sub-classes.
void seedGoodsClasses(Tdm &dm)
{
    // The function returns early once any goods class exists. main can therefore call it on every
    // run, and it adds the classes to a reused set that lacks them.
    if (dm.scalar(QStringLiteral("SELECT COUNT(*) FROM ZLSPCLASS")).toInt() != 0)
        return;
    // Ten top classes get IDs 100 to 1000, and each has four children numbered ID + 1 to ID + 4,
    // for 40 sub-classes in all.
    dm.exec(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 1; DECLARE J INTEGER; BEGIN WHILE (I <= 10) DO BEGIN "
        "INSERT INTO ZLSPCLASS (ID, PARENTID, CLASSNAME) VALUES (:I * 100, 0, '类别' || :I); J = 1; "
        "WHILE (J <= 4) DO BEGIN INSERT INTO ZLSPCLASS (ID, PARENTID, CLASSNAME) "
        "VALUES (:I * 100 + :J, :I * 100, '类别' || :I || '-' || :J); J = J + 1; END I = I + 1; END END"));
    // Goods n gets class (MOD(n, 10) + 1) * 100 + MOD(n / 10, 4) + 1. For SP00077, n = 77 gives (7
    // + 1) * 100 = 800. Integer division gives 77 / 10 = 7, and MOD(7, 4) + 1 = 4, so the class is
    // 804.
    dm.exec(
        QStringLiteral("UPDATE ZLSPINFO SET CLASSID = (MOD(CAST(SUBSTRING(SPCODE FROM 3) AS INTEGER), 10) + 1) * 100 + "
                       "MOD(CAST(SUBSTRING(SPCODE FROM 3) AS INTEGER) / 10, 4) + 1"));
}

// The order matters. Master rows come first, then SEED_ISSUES, the deliveries and the other kinds.
// The stock is summed from SEED_ISSUES last, and the temporary table is dropped at the end.
void seed(Tdm &dm)
{
    // Purchase price is 8 + MOD(n, 50) and sale price is 10 + MOD(n, 50). The deliveries copy the
    // same two formulas into each line's prices.
    dm.exec(
        QStringLiteral(
            "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
            "INSERT INTO ZLSPINFO (SPCODE, SPNAME, SPKG, SPDW, SPSN, SPPINPAI, SPCOLOR, SPINPRICE, SPOUTPRICE, SPSTATE) "
            "VALUES ('SP' || LPAD(:I, 5, '0'), '商品' || :I, '规格' || MOD(:I, 17), '个', '69' || LPAD(:I, 11, '0'), "
            "'品牌' || MOD(:I, 9), '色' || MOD(:I, 5), 8 + MOD(:I, 50), 10 + MOD(:I, 50), TRUE); "
            "I = I + 1; END END")
            .arg(kGoods));
    dm.exec(
        QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                       "INSERT INTO ZLCUSTOM (CUSCODE, CUSNAME, CUSADDR, CUSSTATE) VALUES ('KH' || LPAD(:I, 3, '0'), "
                       "'客户' || :I, '地址' || :I, TRUE); I = I + 1; END END")
            .arg(kCustomers));
    // Warehouse numbers 1 to kWarehouses are stored only inside the name. Everything after this
    // rebuilds the name as '仓库' || number.
    dm.exec(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                           "INSERT INTO ZLCKINFO (CKNAME, CKSTATE) VALUES ('仓库' || :I, TRUE); I = I + 1; END END")
                .arg(kWarehouses));

    // What every delivery line took out of its warehouse (warehouse and goods by number), kept
    // narrow so that the stock is summed without reading the wide line rows back.
    define(dm, QStringLiteral("CREATE GLOBAL TEMPORARY TABLE SEED_ISSUES (CK INTEGER, G INTEGER, QTY INTEGER) "
                              "ON COMMIT PRESERVE ROWS"));

    // Approved deliveries: 200 a day from the first day, 1 to 20 lines of distinct goods each.
    for (int from = 0; from < kDeliveries; from += kDeliveriesPerBlock) {
        dm.exec(
            QStringLiteral(
                "EXECUTE BLOCK (FIRST_DAY DATE = ?, FROM_NO INTEGER = ?, TO_NO INTEGER = ?) AS "
                "DECLARE I INTEGER; DECLARE J INTEGER; DECLARE N INTEGER; DECLARE G INTEGER; DECLARE CK INTEGER; "
                "DECLARE D DATE; DECLARE CODE VARCHAR(50); DECLARE QTY INTEGER; DECLARE PRICE INTEGER; "
                "DECLARE SUMQTY INTEGER; DECLARE SUMMONEY INTEGER; DECLARE STAMP VARCHAR(50); "
                "BEGIN I = FROM_NO; WHILE (I < TO_NO) DO BEGIN "
                "  D = FIRST_DAY + I / %1; "
                "  CODE = 'XS.' || EXTRACT(YEAR FROM D) || LPAD(EXTRACT(MONTH FROM D), 2, '0') || "
                "         LPAD(EXTRACT(DAY FROM D), 2, '0') || '-' || LPAD(MOD(I, %1) + 1, 5, '0'); "
                "  STAMP = CAST(D AS VARCHAR(10)) || ' 09:00:00'; "
                "  CK = MOD(I, %4) + 1; "
                "  N = 1 + MOD(I * 7919, 20); J = 0; SUMQTY = 0; SUMMONEY = 0; "
                "  WHILE (J < N) DO BEGIN "
                "    G = MOD(I * 31 + J * 97, %2) + 1; QTY = 1 + MOD(I + J, 5); PRICE = 10 + MOD(G, 50); "
                "    INSERT INTO BUSBILL_2 (BILLCODE, SPCODE, SPNAME, SPKG, SPDW, SPSN, SPPINPAI, SPCOLOR, SPPRICE, SPQTY, "
                "      JK, JKPRICE, SPMONEY, SH, SPNOTE, SPINPRICE, SPINMONEY) VALUES (:CODE, 'SP' || LPAD(:G, 5, '0'), "
                "      '商品' || :G, '规格' || MOD(:G, 17), '个', '69' || LPAD(:G, 11, '0'), '品牌' || MOD(:G, 9), "
                "      '色' || MOD(:G, 5), :PRICE, :QTY, 1, :PRICE, :QTY * :PRICE, :J + 1, '', 8 + MOD(:G, 50), "
                "      :QTY * (8 + MOD(:G, 50))); "
                "    INSERT INTO SEED_ISSUES (CK, G, QTY) VALUES (:CK, :G, :QTY); "
                "    SUMQTY = SUMQTY + QTY; SUMMONEY = SUMMONEY + QTY * PRICE; J = J + 1; "
                "  END "
                "  INSERT INTO BUSBILL (BILLCODE, DDATE, BILLMAN, CUSCODE, CUSNAME, CUSADDR, DBILLCODE, BILLMONEY, BILLQTY, "
                "    YSMONEY, GETEDMONEY, BILLNOTE, ISSH, ISPRINT, OPERMAN, INPUTDATE, LASTDATE, FPCODE, SHMAN, BILLTYPE, "
                "    ISOVER, CKNAME, YHMONEY, WLMONEY) VALUES (:CODE, :D, '经手人', 'KH' || LPAD(MOD(:I, %3) + 1, 3, '0'), "
                "    '客户' || (MOD(:I, %3) + 1), '地址', '', :SUMMONEY, :SUMQTY, :SUMMONEY, 0, '', TRUE, FALSE, 'admin', "
                "    :STAMP, :STAMP, '', 'admin', 'XS', FALSE, '仓库' || :CK, 0, 0); "
                "  I = I + 1; "
                "END END")
                .arg(kDeliveriesPerDay)
                .arg(kGoods)
                .arg(kCustomers)
                .arg(kWarehouses),
            {kFirstDay, from, std::min(from + kDeliveriesPerBlock, kDeliveries)});
    }

    // The other kinds are seeded while SEED_ISSUES still holds every delivery row, so the stock
    // below nets all approved documents together.
    seedOtherKinds(dm);

    // The stock those approvals left: every goods started at kStartQuantity in every warehouse. Each row
    // is written once with its final quantity, so no old versions wait for collection.
    const QString stockColumns = QStringLiteral(
        "INSERT INTO STOCKINFO (CKNAME, SPCODE, SPNAME, SPKG, SPDW, SPSN, SPPINPAI, SPCOLOR, SPQTY, SPPRICE) ");
    // One stock row is written for each warehouse and goods pair that anything moved. For example,
    // goods 77 in warehouse 2 with 30 net units issued gets 100,000 - 30 = 99,970 at its purchase
    // price.
    dm.exec(stockColumns +
            QStringLiteral("SELECT '仓库' || O.CK, S.SPCODE, S.SPNAME, S.SPKG, S.SPDW, S.SPSN, S.SPPINPAI, S.SPCOLOR, "
                           "%1 - O.QTY, S.SPINPRICE "
                           "FROM (SELECT CK, G, SUM(QTY) AS QTY FROM SEED_ISSUES GROUP BY CK, G) O "
                           "JOIN ZLSPINFO S ON S.SPCODE = 'SP' || LPAD(O.G, 5, '0')")
                .arg(kStartQuantity));
    // The pairs nothing moved get kStartQuantity. With the row above, every one of the 3 × 5,000 =
    // 15,000 pairs then has exactly one stock row.
    dm.exec(stockColumns +
            QStringLiteral("SELECT C.CKNAME, S.SPCODE, S.SPNAME, S.SPKG, S.SPDW, S.SPSN, S.SPPINPAI, S.SPCOLOR, %1, "
                           "S.SPINPRICE FROM ZLCKINFO C CROSS JOIN ZLSPINFO S WHERE NOT EXISTS "
                           "(SELECT 1 FROM STOCKINFO K WHERE K.CKNAME = C.CKNAME AND K.SPCODE = S.SPCODE)")
                .arg(kStartQuantity));
    // The rows are deleted before the table is dropped. After this, nothing of SEED_ISSUES is left
    // in the account set.
    dm.exec(QStringLiteral("DELETE FROM SEED_ISSUES"));
    define(dm, QStringLiteral("DROP TABLE SEED_ISSUES"));
}

// Whether STOCKINFO holds, for every warehouse and goods, kStartQuantity and the signed sum of what the
// approved documents moved, as the document kinds' own descriptions say they move it. Prints
// and returns the number of rows that differ.
int stockMismatches(Tdm &dm)
{
    // These are the kinds that move stock. Orders and BOM documents are absent, and the seeding
    // gives them no moves either.
    const BillKind *kinds[] = {
        &BillKind::salesDelivery(),  &BillKind::salesReturn(),       &BillKind::purchaseReceipt(),
        &BillKind::purchaseReturn(), &BillKind::otherReceipt(),      &BillKind::otherIssue(),
        &BillKind::stockTake(),      &BillKind::warehouseTransfer(), &BillKind::materialIssue(),
        &BillKind::materialReturn(), &BillKind::productionReceipt(), &BillKind::assembly(),
        &BillKind::disassembly()};
    QStringList moves;
    for (const BillKind *kind : kinds) {
        // Only approved headers (a.ISSH) and, where the kind has a type, only that type's rows are
        // counted.
        const QString type =
            kind->billType.isEmpty() ? QString() : QStringLiteral(" AND a.BILLTYPE = '%1'").arg(kind->billType);
        for (const StockSideColumns &side : kind->stockSides) {
            // The %1 left in this string is later filled with the alias of the table that holds
            // SPQTY: b for lines, a for a header product.
            const QString signedQty = side.sign > 0 ? QStringLiteral("%1.SPQTY") : QStringLiteral("-%1.SPQTY");
            switch (side.goods) {
            // Lines moved in the header's warehouse: the warehouse comes from header a, the goods
            // and quantity from line b.
            case StockGoods::Lines:
                moves << QStringLiteral("SELECT a.%1 AS CK, b.SPCODE AS G, %2 AS Q FROM %3 a JOIN %4 b ON b.BILLCODE = "
                                        "a.BILLCODE WHERE a.ISSH%5")
                             .arg(side.warehouseColumn, signedQty.arg(QLatin1Char('b')), kind->headerTable,
                                  kind->linesTable, type);
                break;
            // Lines that carry their own warehouse column, as the assembly and disassembly
            // material lines do. Both the warehouse and the goods come from b.
            case StockGoods::LinesOwnWarehouse:
                moves << QStringLiteral("SELECT b.%1 AS CK, b.SPCODE AS G, %2 AS Q FROM %3 a JOIN %4 b ON b.BILLCODE = "
                                        "a.BILLCODE WHERE a.ISSH%5")
                             .arg(side.warehouseColumn, signedQty.arg(QLatin1Char('b')), kind->headerTable,
                                  kind->linesTable, type);
                break;
            // The header's own product: warehouse, goods and quantity all come from a, with no
            // lines joined.
            case StockGoods::Product:
                moves << QStringLiteral("SELECT a.%1 AS CK, a.SPCODE AS G, %2 AS Q FROM %3 a WHERE a.ISSH%4")
                             .arg(side.warehouseColumn, signedQty.arg(QLatin1Char('a')), kind->headerTable, type);
                break;
            }
        }
    }
    // Each stock row less its start, against the movements: every (warehouse, goods) sums to 0.
    moves << QStringLiteral("SELECT CKNAME AS CK, SPCODE AS G, %1 - SPQTY AS Q FROM STOCKINFO").arg(kStartQuantity);
    // Counts the pairs whose signed parts do not cancel. A pair that appears only among the moves
    // and has no stock row also counts once its sum is not 0.
    const int mismatches =
        dm.scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT CK, G FROM (%1) GROUP BY CK, G HAVING SUM(Q) <> 0)")
                      .arg(moves.join(QStringLiteral(" UNION ALL "))))
            .toInt();
    std::cout << "stock rows differing from the signed sum of approved movements: " << mismatches << std::endl;
    if (mismatches != 0) {
        // The whole union runs again to list up to five differing pairs with their remaining sum.
        // This happens only when something differs.
        const DataSet some =
            dm.query(QStringLiteral("SELECT FIRST 5 CK, G, SUM(Q) FROM (%1) GROUP BY CK, G HAVING SUM(Q) <> 0")
                         .arg(moves.join(QStringLiteral(" UNION ALL "))));
        for (int i = 0; i < some.rowCount(); ++i)
            std::cout << "  " << some.value(i, 0).toString().toStdString() << " "
                      << some.value(i, 1).toString().toStdString() << " off by "
                      << some.value(i, 2).toString().toStdString() << std::endl;
    }
    // main stops with status 1 on any non-zero count, before any measurement runs.
    return mismatches;
}

// Always the same 200 goods: 1, 24, 47 and so on up to 4,578, since 199 * 23 + 1 = 4,578.
Bill benchDelivery()
{
    QList<int> goods;
    for (int i = 0; i < kLinesPerBenchDelivery; ++i)
        goods << (i * 23) % kGoods + 1;
    return deliveryOfGoods(goods);
}

// What the entry form does on 保存 and then 审核 of a new delivery: it checks the goods codes,
// stores the delivery, makes sure its lines are there and approves it.
QString saveAndApprove(const Bill &record, const BillKind &kind = BillKind::salesDelivery())
{
    QStringList codes;
    for (const BillRow &line : record.lines)
        codes << line.value(QStringLiteral("SPCODE")).toString();
    // The codes are checked before anything is stored, so a bad record stops the run before it
    // writes a document.
    if (!unknownGoodsCodes(*g_dm, codes).isEmpty())
        throw std::runtime_error("the bench delivery names unknown goods");
    // saveNew returns the stored code. That code is what the lines check and the approval below
    // use.
    const QString code = BillStore(*g_dm, kind).saveNew(record, kOperator);
    if (!g_dm->valueExists(kind.linesTable, QStringLiteral("BILLCODE"), code))
        throw std::runtime_error("the bench delivery has no stored lines");
    BillApproval(*g_dm, kind).approve(code, kOperator, false);
    return code;
}

// The record is built once outside the timed loop, so only the save, the checks and the approval
// are timed.
void SaveAndApprove200Lines(benchmark::State &state)
{
    const Bill record = benchDelivery();
    for (auto _ : state)
        benchmark::DoNotOptimize(saveAndApprove(record));
}

// The list's 去审 of an approved delivery.
void Unapprove200Lines(benchmark::State &state)
{
    const Bill record = benchDelivery();
    for (auto _ : state) {
        state.PauseTiming();
        const QString code = saveAndApprove(record);
        state.ResumeTiming();
        BillApproval(*g_dm, BillKind::salesDelivery()).unapprove(code, kOperator);
    }
}

// A 200-line purchase receipt naming an approved purchase order of the same goods: stock comes
// in at the moving-average cost and the order advances.
Bill benchReceipt()
{
    static QString order;
    Bill record = benchDelivery();
    if (order.isEmpty()) {
        Bill orderRecord = record;
        // The order shares the delivery's 200 goods and is dated by Clock::today().
        orderRecord.header.setDate(QStringLiteral("ODATE"), Clock::today());
        order = BillStore(*g_dm, BillKind::purchaseOrder()).saveNew(orderRecord, kOperator);
        BillApproval(*g_dm, BillKind::purchaseOrder()).approve(order, kOperator, true);
    }
    // The order's code goes into the receipt's DBILLCODE, which is what links each receipt to that
    // order.
    record.header.setText(QStringLiteral("DBILLCODE"), order);
    return record;
}

// Runs the same save-and-approve path as the deliveries, using the purchase-receipt kind, so the
// receipt's own stock and order handling is timed.
void SaveAndApprove200LineReceipt(benchmark::State &state)
{
    const Bill record = benchReceipt();
    for (auto _ : state)
        benchmark::DoNotOptimize(saveAndApprove(record, BillKind::purchaseReceipt()));
}

void Unapprove200LineReceipt(benchmark::State &state)
{
    // Works like Unapprove200Lines: the receipt is saved and approved untimed, and only its
    // unapproval is timed.
    const Bill record = benchReceipt();
    for (auto _ : state) {
        state.PauseTiming();
        const QString code = saveAndApprove(record, BillKind::purchaseReceipt());
        state.ResumeTiming();
        BillApproval(*g_dm, BillKind::purchaseReceipt()).unapprove(code, kOperator);
    }
}

// The delivery list, opened once as the menu opens it (on the current month).
DeliveryList &deliveryList()
{
    // The window is made and shown once, and processEvents lets whatever showing it starts finish.
    // Later calls return the same window with the state it was left in.
    if (!g_list) {
        g_list = std::make_unique<DeliveryList>();
        g_list->show();
        QApplication::processEvents();
    }
    return *g_list;
}

bool fullPage(const DeliveryList &list, int page)
{
    // Both the row count and the page label must match. The label is built from the 1-based page
    // number, so page 1,000 expects the text for 1000 rather than for index 999.
    return list.DBGridMain->model()->rowCount() == kPageSize &&
           list.lbPage->text() == QStringLiteral("第%1页").arg(page);
}

// 查询 over the whole period: the list shows its first page.
void DeliveryListPage1(benchmark::State &state)
{
    DeliveryList &list = deliveryList();
    // Both dates are set once before the loop. They stay on the window for DeliveryListPage1000,
    // which sets them again anyway.
    list.dt1->setDate(kFirstDay);
    list.dt2->setDate(Clock::today());
    for (auto _ : state) {
        // Each click reruns the search, and its first page must come back full.
        list.btnSearch->click();
        if (!fullPage(list, 1))
            state.SkipWithError("page 1 is not a full page");
    }
}

// 下一页 on page 999 of the whole period.
void DeliveryListPage1000(benchmark::State &state)
{
    DeliveryList &list = deliveryList();
    list.dt1->setDate(kFirstDay);
    list.dt2->setDate(Clock::today());
    // One untimed search sets up the result set. Each repetition then loads index 998, which is
    // page 999, untimed, and times only the 下一页 click that reaches page 1,000.
    list.btnSearch->click();
    for (auto _ : state) {
        state.PauseTiming();
        list.LoadPage(kFarPage - 2);
        state.ResumeTiming();
        list.btnNextPage->click();
        if (!fullPage(list, kFarPage))
            state.SkipWithError("page 1000 is not a full page");
    }
}

// The sales-delivery detail report, opened once as the menu opens it, set to the whole period.
DeliveryDetail &deliveryDetail()
{
    // The period ends at kFirstDay plus 500 days, one day past the last seeded day (day 499), so
    // every seeded document falls inside it.
    if (!g_detail) {
        g_detail = std::make_unique<DeliveryDetail>();
        g_detail->show();
        QApplication::processEvents();
        g_detail->dDate1->setDate(kFirstDay);
        g_detail->dDate2->setDate(kFirstDay.addDays(kDeliveries / kDeliveriesPerDay));
    }
    return *g_detail;
}

// An empty value unchecks the pair. This is how detailPage1 clears its filters for the
// measurements that share the window.
void setPair(DeliveryDetail &report, const char *check, const QString &value)
{
    FilterPair *pair = report.pair(QLatin1String(check));
    pair->check()->setChecked(!value.isEmpty());
    pair->combo()->setEditText(value);
}

// Same rule as fullPage, applied to the detail report's grid and page label.
bool fullDetailPage(const DeliveryDetail &report, int page)
{
    return report.DBGrid->model()->rowCount() == kPageSize &&
           report.lbPage->text() == QStringLiteral("第%1页").arg(page);
}

// 生成报表 over the whole period, with the pairs given: the report shows its first page.
void detailPage1(benchmark::State &state, const QString &goods, const QString &customer)
{
    DeliveryDetail &report = deliveryDetail();
    // The goods and customer pairs are set before the loop, so every click reuses the same filter.
    setPair(report, "btnSpCode", goods);
    setPair(report, "btnUnit", customer);
    for (auto _ : state) {
        report.btnCount->click();
        if (!fullDetailPage(report, 1))
            state.SkipWithError("page 1 is not a full page");
    }
    // Both pairs are cleared afterwards, because g_detail is shared and DeliveryDetailPage1000
    // expects the whole unfiltered period.
    setPair(report, "btnSpCode", QString());
    setPair(report, "btnUnit", QString());
}

void DeliveryDetailPage1(benchmark::State &state)
{
    detailPage1(state, QString(), QString());
}

void DeliveryDetailOneGoods(benchmark::State &state)
{
    // Goods 77 exists because 77 ≤ kGoods. Seeded deliveries and other documents name it among
    // their lines.
    detailPage1(state, QStringLiteral("SP00077"), QString());
}

void DeliveryDetailOneCustomer(benchmark::State &state)
{
    // The customer name is '客户' || n, so this is customer KH017.
    detailPage1(state, QString(), QStringLiteral("客户17"));
}

// Page 1 of another line report over the whole period, as the menu opens it.
template<typename Report>
void reportPage1(benchmark::State &state)
{
    // A fresh window is made for each measurement and destroyed when it returns. Unlike the shared
    // windows, nothing of its state carries over.
    Report report;
    report.show();
    QApplication::processEvents();
    report.dDate1->setDate(kFirstDay);
    report.dDate2->setDate(kFirstDay.addDays(kDeliveries / kDeliveriesPerDay));
    for (auto _ : state) {
        report.btnCount->click();
        // Only the row count is checked here, not the page label.
        if (report.DBGrid->model()->rowCount() != kPageSize)
            state.SkipWithError("page 1 is not a full page");
    }
}

void OtherReceiptDetailPage1(benchmark::State &state)
{
    reportPage1<TfrmSPRKDetail>(state);
}

void CustomerOrderDetailPage1(benchmark::State &state)
{
    reportPage1<TfrmSXCHDDetail>(state);
}

// Page 1,000 of the whole period reached directly from page 1, as a page jump reaches it.
void DeliveryDetailPage1000(benchmark::State &state)
{
    DeliveryDetail &report = deliveryDetail();
    // One untimed count runs with the pairs left clear by detailPage1. Each repetition returns to
    // index 0 untimed, then times the jump straight to index 999.
    report.btnCount->click();
    for (auto _ : state) {
        state.PauseTiming();
        report.LoadPage(0);
        state.ResumeTiming();
        report.LoadPage(kFarPage - 1);
        if (report.DBGrid->model()->rowCount() != kPageSize)
            state.SkipWithError("page 1000 is not a full page");
    }
}

// Every row of one month of a report, as its export and print read them.
const DatePeriod kWholeMonth{kFirstDay.addMonths(2), kFirstDay.addMonths(3).addDays(-1)};

// The source is handed over once. Each repetition reads every row through allRows, fails below
// 10,000 rows, and reports the count as the rows counter.
void everyRow(benchmark::State &state, std::shared_ptr<const KeyedPageSource> source)
{
    PagedQuery query;
    query.setKeyedSource(std::move(source));
    for (auto _ : state) {
        const DataSet rows = query.allRows(*g_dm);
        if (rows.rowCount() < 10000)
            state.SkipWithError("the month has too few lines");
        state.counters["rows"] = rows.rowCount();
    }
}

void DeliveryDetailWholeMonth(benchmark::State &state)
{
    // The period is kWholeMonth, and the two further filters are given empty.
    everyRow(state, LineDetailReport::salesDelivery().pages(kWholeMonth, std::nullopt, SqlWhere(), SqlWhere()));
}

void StockLedgerWholeMonth(benchmark::State &state)
{
    everyRow(state, StockMovements::ledgerPages(MovementLedger::Stock, kWholeMonth, std::nullopt, {}));
}

// The stock view as the menu opens it: 刷新 lists page 1 of every stock row; a class lists the
// stock of the class and those below it.
void ViewStockPage1(benchmark::State &state)
{
    // Every stock row is listed, 15,000 of them, so page 1 is always full.
    TfrmViewStock view;
    view.show();
    QApplication::processEvents();
    for (auto _ : state) {
        view.btnRefresh->click();
        if (view.DBGrid->model()->rowCount() != kPageSize)
            state.SkipWithError("page 1 is not a full page");
    }
}

void ViewStockPage1OneClass(benchmark::State &state)
{
    TfrmViewStock view;
    view.show();
    QApplication::processEvents();
    // The first class is the first child of the tree's first top item. Without one, the
    // measurement is skipped before any timing.
    QTreeWidgetItem *root = view.tvSpClass->topLevelItem(0);
    QTreeWidgetItem *firstClass = root && root->childCount() > 0 ? root->child(0) : nullptr;
    if (!firstClass) {
        state.SkipWithError("no goods class");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        // The root is selected untimed first. Setting the item that is already current would
        // change nothing, so without this the timed call after the first repetition could load
        // nothing.
        view.tvSpClass->setCurrentItem(root);
        state.ResumeTiming();
        view.tvSpClass->setCurrentItem(firstClass);
        if (view.DBGrid->model()->rowCount() != kPageSize)
            state.SkipWithError("page 1 is not a full page");
    }
}

// A movement ledger over the whole seeded period.
template<typename Report>
struct WholePeriod {
    Report report;
    // Shows the window, lets its opening events run, then sets the whole seeded period. A
    // measurement's own choices therefore come after these dates and may replace them.
    WholePeriod()
    {
        report.show();
        QApplication::processEvents();
        report.dDate1->setDate(kFirstDay);
        report.dDate2->setDate(kFirstDay.addDays(kDeliveries / kDeliveriesPerDay));
    }
    // Works like setPair, on the held report: a non-empty value checks the pair and fills its
    // combo, and an empty one unchecks it.
    void pair(const char *check, const QString &value)
    {
        FilterPair *p = report.pair(QLatin1String(check));
        p->check()->setChecked(!value.isEmpty());
        p->combo()->setEditText(value);
    }
};

// A report window with its page loading open to the bench.
template<typename Report>
class Jumping : public Report {
public:
    using TfrmBaseListManager::LoadPage;
};

// Page 1,000 of a report over the whole period (under the pairs given), reached directly from
// page 1 as a page jump reaches it: no page in between is read.
template<typename Report>
void jumpedPage(benchmark::State &state, int page = kFarPage,
                const std::function<void(WholePeriod<Jumping<Report>> &)> &pairs = {})
{
    WholePeriod<Jumping<Report>> held;
    if (pairs)
        pairs(held);
    Jumping<Report> &report = held.report;
    report.btnCount->click();
    for (auto _ : state) {
        state.PauseTiming();
        report.LoadPage(0);
        state.ResumeTiming();
        report.LoadPage(page - 1);
        if (report.DBGrid->model()->rowCount() != kPageSize)
            state.SkipWithError("the page is not a full page");
    }
}

// Page 1 of a report over the whole period.
template<typename Report>
void firstPage(benchmark::State &state)
{
    // Only the first page is timed, with a full-page row count as the only check.
    WholePeriod<Report> report;
    for (auto _ : state) {
        report.report.btnCount->click();
        if (report.report.DBGrid->model()->rowCount() != kPageSize)
            state.SkipWithError("page 1 is not a full page");
    }
}

void StockLedgerPage1(benchmark::State &state)
{
    firstPage<TfrmInOutDetail>(state);
}

void StockLedgerPage1000(benchmark::State &state)
{
    jumpedPage<TfrmInOutDetail>(state);
}

// The filter function handed to jumpedPage. Its parameter type matches what jumpedPage holds for
// TfrmInOutDetail.
void oneGoods(WholePeriod<Jumping<TfrmInOutDetail>> &ledger)
{
    ledger.pair("btnSpCode", QStringLiteral("SP00077"));
}

void StockLedgerOneGoods(benchmark::State &state)
{
    // Not routed through jumpedPage. This measures page 1 of the filtered ledger, with no jump.
    WholePeriod<TfrmInOutDetail> ledger;
    ledger.pair("btnSpCode", QStringLiteral("SP00077"));
    for (auto _ : state) {
        ledger.report.btnCount->click();
        if (ledger.report.DBGrid->model()->rowCount() != kPageSize)
            state.SkipWithError("page 1 is not a full page");
    }
}

// One goods item moves in a few hundred lines: page 5 lies deep among them.
void StockLedgerOneGoodsPage5(benchmark::State &state)
{
    // Page 5 covers rows 201 to 250 of the goods' movements. That holds only while goods 77 has at
    // least 250 movement lines in the period.
    jumpedPage<TfrmInOutDetail>(state, 5, oneGoods);
}

void PartnerLedgerPage1(benchmark::State &state)
{
    firstPage<TfrmInOutDetailByUnit>(state);
}

void PartnerLedgerPage1000(benchmark::State &state)
{
    jumpedPage<TfrmInOutDetailByUnit>(state);
}

void PartnerLedgerOneCustomer(benchmark::State &state)
{
    WholePeriod<TfrmInOutDetailByUnit> ledger;
    ledger.pair("btnUnit", QStringLiteral("客户17"));
    for (auto _ : state) {
        ledger.report.btnCount->click();
        if (ledger.report.DBGrid->model()->rowCount() != kPageSize)
            state.SkipWithError("page 1 is not a full page");
    }
}

// The in/out summary over the days, and a plain aggregate of the same approved lines: their
// signed quantities per warehouse and goods code.
void summaryOver(benchmark::State &state, const QDate &last)
{
    TfrmInOutSum summary;
    summary.show();
    QApplication::processEvents();
    summary.dDate1->setDate(kFirstDay);
    summary.dDate2->setDate(last);
    for (auto _ : state) {
        summary.btnCount->click();
        if (summary.DBGrid->model()->rowCount() != kPageSize)
            state.SkipWithError("page 1 is not a full page");
    }
}

// A report summed whole over the whole period, with the window's own choices made first.
template<typename Report>
void wholeSum(benchmark::State &state, const std::function<void(Report &)> &choose = {})
{
    WholePeriod<Report> report;
    if (choose)
        choose(report.report);
    for (auto _ : state) {
        report.report.btnCount->click();
        if (report.report.DBGrid->model()->rowCount() == 0)
            state.SkipWithError("nothing summed");
    }
}

// A plain aggregate the report's figures are measured against.
void plainAggregate(benchmark::State &state, const QString &sql, const QVariantList &params = {})
{
    for (auto _ : state)
        if (g_dm->query(sql, params).isEmpty())
            state.SkipWithError("nothing summed");
}

// Each stock movement contributes one branch: warehouse, goods code and signed quantity over the
// period. Placeholders are positional, so params are appended in the same order the branches are
// joined, and the two must stay aligned.
void plainAggregateOver(benchmark::State &state, const QDate &last)
{
    QStringList branches;
    QVariantList params;
    for (const StockMovement &m : StockMovement::all()) {
        BillLineQuery q = m.query(
            QStringLiteral("%1 AS CKNAME, %2 AS SPCODE, %3 AS Q")
                .arg(m.column(QStringLiteral("CKNAME")), m.column(QStringLiteral("SPCODE")), m.signedQuantity()),
            DatePeriod{kFirstDay, last}, true, {});
        q.headerFirst = true; // read as the summary reads
        const BoundStatement branch = q.all();
        branches << branch.sql;
        params << branch.params;
    }
    plainAggregate(state,
                   QStringLiteral("SELECT r.CKNAME, r.SPCODE, SUM(r.Q) FROM (%1) r GROUP BY r.CKNAME, r.SPCODE")
                       .arg(branches.join(QStringLiteral(" UNION ALL "))),
                   params);
}

// The first seeded year ends on day 364 and covers 365 × 200 = 73,000 deliveries.
const QDate kOneYearEnd(2023, 12, 31);

void SummaryOneYear(benchmark::State &state)
{
    summaryOver(state, kOneYearEnd);
}

void PlainAggregateOneYear(benchmark::State &state)
{
    plainAggregateOver(state, kOneYearEnd);
}

// The same sums read straight from the movement totals: per key and movement over the spans
// that make up the period.
void TotalsOneYear(benchmark::State &state)
{
    // The year's totals are read as the rows with SPAN 'Y' dated kFirstDay, grouped per key, kind
    // and side.
    plainAggregate(state,
                   QStringLiteral("SELECT KEYID, KIND, SIDE, SUM(QTY), SUM(MONEY) FROM MOVEMENT_TOTALS WHERE "
                                  "SPAN = 'Y' AND DDATE = ? GROUP BY KEYID, KIND, SIDE"),
                   {kFirstDay});
}

void TotalsWholePeriod(benchmark::State &state)
{
    // The seeded period: the first year whole, the months after it, the days of the last month.
    const QDate last = kFirstDay.addDays(kDeliveries / kDeliveriesPerDay);
    // With 500 days, last falls in the fifth month of the second year. The query takes the first
    // year's 'Y' row, 'M' rows from the second year's first month through the fourth, and 'D' rows
    // from the fifth month's first day through last. No day is counted twice.
    const QDate lastMonth(last.year(), last.month(), 1);
    plainAggregate(state,
                   QStringLiteral("SELECT KEYID, KIND, SIDE, SUM(QTY), SUM(MONEY) FROM MOVEMENT_TOTALS WHERE "
                                  "(SPAN = 'Y' AND DDATE = ?) OR (SPAN = 'M' AND DDATE BETWEEN ? AND ?) OR "
                                  "(SPAN = 'D' AND DDATE BETWEEN ? AND ?) GROUP BY KEYID, KIND, SIDE"),
                   {kFirstDay, kFirstDay.addYears(1), lastMonth.addMonths(-1), lastMonth, last});
}

void SummaryWholePeriod(benchmark::State &state)
{
    summaryOver(state, kFirstDay.addDays(kDeliveries / kDeliveriesPerDay));
}

void PlainAggregateWholePeriod(benchmark::State &state)
{
    plainAggregateOver(state, kFirstDay.addDays(kDeliveries / kDeliveriesPerDay));
}

// "重新计算当前库存数量" on a page of 500 stock rows.
void Recount500Rows(benchmark::State &state)
{
    QList<StockKey> keys;
    // Ordered by goods, then warehouse, 500 rows cover the first 166 goods in all three warehouses
    // plus two rows of the next one.
    const DataSet rows = g_dm->query(QStringLiteral("SELECT CKNAME, SPCODE FROM STOCKINFO ORDER BY SPCODE, CKNAME "
                                                    "FETCH FIRST 500 ROWS ONLY"));
    for (int i = 0; i < rows.rowCount(); ++i)
        keys << StockKey{rows.value(i, 0).toString(), rows.value(i, 1).toString()};
    for (auto _ : state) {
        // The measurement fails unless every key is recounted.
        if (StockCorrections(g_dm->database()).recountQuantities(keys) != keys.size())
            state.SkipWithError("a row was not recounted");
        // The recount leaves what the documents moved; the seeded rows also hold their start.
        state.PauseTiming();
        // The start quantity is added back untimed. Each repetition then recounts the seeded stock
        // again, and the 500 single-row updates stay out of the timing.
        for (const StockKey &key : keys)
            g_dm->exec(QStringLiteral("UPDATE STOCKINFO SET SPQTY = SPQTY + %1 WHERE CKNAME = ? AND SPCODE = ?")
                           .arg(kStartQuantity),
                       {key.warehouse, key.goodsCode});
        state.ResumeTiming();
    }
}

// The sales reports over the whole seeded period.
void SalesPerGoodsTenYears(benchmark::State &state)
{
    // The year choice is set by its combo text, after the whole-period dates.
    wholeSum<TfrmYearSale>(state,
                           [](TfrmYearSale &report) { report.cbbYear->setCurrentText(QStringLiteral("近10年")); });
}

// The same deliveries' lines summed per goods code alone: the yardstick of the per-goods sums.
void PlainAggregatePerGoods(benchmark::State &state)
{
    // The || '' makes the join side of a.BILLCODE an expression, so no index on that column is
    // used for it. Lines are still reached by b.BILLCODE. Unlike the other yardsticks, there is no
    // ISSH filter here.
    plainAggregate(state,
                   QStringLiteral("SELECT b.SPCODE, SUM(b.SPQTY), SUM(b.SPMONEY) FROM BUSBILL a JOIN BUSBILL_2 b "
                                  "ON b.BILLCODE = a.BILLCODE || '' WHERE a.BILLTYPE = 'XS' GROUP BY b.SPCODE"));
}

void SalesPerDayOneMonth(benchmark::State &state)
{
    // The dates set here replace the whole period with the first month of the second seeded year,
    // which lies within the seeded days.
    wholeSum<TfrmDaySale>(state, [](TfrmDaySale &report) {
        report.dDate1->setDate(QDate(2024, 1, 1));
        report.dDate2->setDate(QDate(2024, 1, 31));
    });
}

void SalesPerDocumentTenYears(benchmark::State &state)
{
    wholeSum<TfrmYearSaleBill>(
        state, [](TfrmYearSaleBill &report) { report.cbbYear->setCurrentText(QStringLiteral("近10年")); });
}

void SalesPerCustomer(benchmark::State &state)
{
    wholeSum<TfrmKhSum>(state);
}

void PlainAggregatePerCustomer(benchmark::State &state)
{
    plainAggregate(
        state,
        QStringLiteral("SELECT CUSCODE, SUM(BILLMONEY), SUM(BILLQTY), SUM(YHMONEY), SUM(YSMONEY), SUM(GETEDMONEY) "
                       "FROM BUSBILL WHERE BILLTYPE = 'XS' AND ISSH = TRUE GROUP BY CUSCODE"));
}

void Receivables(benchmark::State &state)
{
    wholeSum<TfrmYsGetCount>(state);
}

void SalesStatisticsPerGoods(benchmark::State &state)
{
    // The report's type combo is set by index before the period is summed.
    // SalesStatisticsPerCustomer keeps the combo's starting choice.
    wholeSum<TfrmXSCount>(state, [](TfrmXSCount &report) { report.cbbType->setCurrentIndex(2); });
}

void PlainAggregateSalesPerGoods(benchmark::State &state)
{
    // Counts delivery and XT lines of approved documents together, with the same non-indexed join
    // side as the per-goods yardstick.
    plainAggregate(state,
                   QStringLiteral("SELECT b.SPCODE, SUM(b.SPQTY), SUM(b.SPMONEY) FROM BUSBILL a JOIN BUSBILL_2 b "
                                  "ON b.BILLCODE = a.BILLCODE || '' WHERE a.BILLTYPE IN ('XS', 'XT') AND a.ISSH = TRUE "
                                  "GROUP BY b.SPCODE"));
}

void SalesStatisticsPerCustomer(benchmark::State &state)
{
    wholeSum<TfrmXSCount>(state);
}

void PlainAggregateSalesPerCustomerAndGoods(benchmark::State &state)
{
    plainAggregate(
        state,
        QStringLiteral("SELECT a.CUSCODE, b.SPCODE, SUM(b.SPQTY), SUM(b.SPMONEY) FROM BUSBILL a JOIN BUSBILL_2 b "
                       "ON b.BILLCODE = a.BILLCODE || '' WHERE a.BILLTYPE IN ('XS', 'XT') AND a.ISSH = TRUE "
                       "GROUP BY a.CUSCODE, b.SPCODE"));
}

void CustomerOrderStatistics(benchmark::State &state)
{
    wholeSum<TfrmSXCHDCount>(state);
}

void PlainAggregateCustomerOrders(benchmark::State &state)
{
    // SPDHQTY is also summed, and it is non-zero only on the XSD lines with odd J. JHD lines are
    // excluded by BILLTYPE = 'XS'.
    plainAggregate(
        state,
        QStringLiteral("SELECT a.CUSCODE, b.SPCODE, SUM(b.SPQTY), SUM(b.SPMONEY), SUM(b.SPDHQTY) FROM DBILL a "
                       "JOIN DBILL_2 b ON b.BILLCODE = a.BILLCODE || '' WHERE a.BILLTYPE = 'XS' AND a.ISSH = TRUE "
                       "GROUP BY a.CUSCODE, b.SPCODE"));
}

void ProfitPerDocumentPage1(benchmark::State &state)
{
    firstPage<TfrmBillLRSum>(state);
}

void ProfitPerLinePage1(benchmark::State &state)
{
    firstPage<TfrmSpLR>(state);
}

void OtherReceiptDetailPage1000(benchmark::State &state)
{
    jumpedPage<TfrmSPRKDetail>(state);
}

void CustomerOrderDetailPage1000(benchmark::State &state)
{
    jumpedPage<TfrmSXCHDDetail>(state);
}

void ProfitPerDocumentPage1000(benchmark::State &state)
{
    jumpedPage<TfrmBillLRSum>(state);
}

void ProfitPerLinePage1000(benchmark::State &state)
{
    jumpedPage<TfrmSpLR>(state);
}

// Each run has one iteration and is repeated the given number of times. The reporter below prints
// only the median of those repetitions, which for 2 is the mean of both.
BENCHMARK(SaveAndApprove200Lines)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(9);
BENCHMARK(Unapprove200Lines)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(9);
BENCHMARK(SaveAndApprove200LineReceipt)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(9);
BENCHMARK(Unapprove200LineReceipt)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(9);
BENCHMARK(DeliveryListPage1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(7);
BENCHMARK(DeliveryListPage1000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(7);
BENCHMARK(DeliveryDetailPage1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);
BENCHMARK(DeliveryDetailPage1000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);
BENCHMARK(DeliveryDetailWholeMonth)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);
BENCHMARK(DeliveryDetailOneGoods)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);
BENCHMARK(DeliveryDetailOneCustomer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);
BENCHMARK(OtherReceiptDetailPage1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);
BENCHMARK(OtherReceiptDetailPage1000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);
BENCHMARK(CustomerOrderDetailPage1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);
BENCHMARK(CustomerOrderDetailPage1000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);
BENCHMARK(ViewStockPage1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);
BENCHMARK(ViewStockPage1OneClass)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);
BENCHMARK(StockLedgerPage1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);
BENCHMARK(StockLedgerPage1000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);
BENCHMARK(StockLedgerWholeMonth)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);
BENCHMARK(StockLedgerOneGoods)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);
BENCHMARK(StockLedgerOneGoodsPage5)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);
BENCHMARK(PartnerLedgerPage1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);
BENCHMARK(PartnerLedgerPage1000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);
BENCHMARK(PartnerLedgerOneCustomer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);
BENCHMARK(SummaryOneYear)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(2);
BENCHMARK(PlainAggregateOneYear)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(2);
BENCHMARK(TotalsOneYear)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(2);
BENCHMARK(SummaryWholePeriod)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(2);
BENCHMARK(PlainAggregateWholePeriod)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(2);
BENCHMARK(TotalsWholePeriod)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(2);
BENCHMARK(Recount500Rows)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);
BENCHMARK(SalesPerGoodsTenYears)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(2);
BENCHMARK(PlainAggregatePerGoods)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(2);
BENCHMARK(SalesPerDayOneMonth)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);
BENCHMARK(SalesPerDocumentTenYears)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);
BENCHMARK(SalesPerCustomer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);
BENCHMARK(PlainAggregatePerCustomer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);
BENCHMARK(Receivables)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);
BENCHMARK(SalesStatisticsPerGoods)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(2);
BENCHMARK(PlainAggregateSalesPerGoods)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(2);
BENCHMARK(SalesStatisticsPerCustomer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(2);
BENCHMARK(PlainAggregateSalesPerCustomerAndGoods)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(2);
BENCHMARK(CustomerOrderStatistics)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(2);
BENCHMARK(PlainAggregateCustomerOrders)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(2);
BENCHMARK(ProfitPerDocumentPage1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);
BENCHMARK(ProfitPerDocumentPage1000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);
BENCHMARK(ProfitPerLinePage1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);
BENCHMARK(ProfitPerLinePage1000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);

// Prints the median of each measurement only.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    // OO_Tabular prints user counters, such as everyRow's rows, as columns.
    MedianReporter() : ConsoleReporter(OO_Tabular) {}
    // Only the median aggregate of each measurement is kept and printed. Its real time, in the
    // measurement's own unit (milliseconds here), is stored by function name for the ratios in
    // main.
    void ReportRuns(const std::vector<Run> &runs) override
    {
        std::vector<Run> medians;
        for (const Run &run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                medians.push_back(run);
                // A later run with the same function name overwrites the earlier median.
                m_median[run.run_name.function_name] = run.GetAdjustedRealTime();
            }
        if (!medians.empty())
            ConsoleReporter::ReportRuns(medians);
    }
    // The median of a measurement by its function's name, or 0.
    double median(const std::string &name) const
    {
        // 0 stands for a measurement that produced no median, for example one filtered out on the
        // command line. main's ratios skip it.
        const auto it = m_median.find(name);
        return it == m_median.end() ? 0 : it->second;
    }

private:
    std::map<std::string, double> m_median;
};

} // namespace

int main(int argc, char **argv)
{
    // The platform is chosen when QApplication is built, so the variable must be set before it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The previous handler is kept so that withoutOffscreenNoise can forward everything it does
    // not drop.
    g_qtMessages = qInstallMessageHandler(withoutOffscreenNoise);
    // Benchmark flags are taken from argv after QApplication has seen the arguments.
    benchmark::Initialize(&argc, argv);

    // VELMO_BENCH_DIR keeps the seeded account set in that folder and reuses it on later runs.
    QTemporaryDir dir;
    const QString keep = qEnvironmentVariable("VELMO_BENCH_DIR");
    g_dm = keep.isEmpty() ? openBenchAccountSet(dir) : openBenchAccountSet(keep, true);
    if (!g_dm)
        return 1;
    // The logged-in user is set before any window is made, since the windows and saves run as this
    // user.
    Settings &g = globals();
    // Logged in as the administrator.
    g.sUserCode = kOperator;
    g.sUserName = kOperator;
    {
        // MenuPop runs against a menu bar that is destroyed when this block closes. Only what it
        // leaves outside that bar persists.
        QMenuBar menuBar;
        MenuPop(menuBar);
    }

    // The printed time covers the seeding, the goods classes, the line counts and the movement
    // totals together.
    QElapsedTimer seeding;
    seeding.start();
    bool reused = false;
    try {
        // Any BUSBILL row marks the set as reused and skips the whole seeding. Only the goods
        // classes, line counts and totals are still ensured.
        reused = g_dm->scalar(QStringLiteral("SELECT COUNT(*) FROM BUSBILL")).toInt() != 0;
        if (!reused)
            seed(*g_dm);
        seedGoodsClasses(*g_dm);
    } catch (const std::exception &e) {
        std::cerr << "seeding failed: " << e.what() << "\n";
        // The account set is reset before returning, so it closes while the QApplication still
        // exists rather than during static destruction after it.
        g_dm.reset();
        return 1;
    }
    // An account set kept from before the line counts gets them.
    try {
        QElapsedTimer counting;
        counting.start();
        // The time is printed only when making the counts took more than a second.
        LineCounts(g_dm->database()).ensure();
        if (counting.elapsed() > 1000)
            std::cout << "line counts made in " << counting.elapsed() / 1000.0 << " s" << std::endl;
    } catch (const std::exception &e) {
        std::cerr << "making the line counts failed: " << e.what() << "\n";
        g_dm.reset();
        return 1;
    }
    // The seeding writes documents as stored, not through their approval: their movement totals
    // are computed once from them. An account set kept from before the totals (or before their
    // state) gets them from ensure(), before any measurement reads them.
    try {
        QElapsedTimer building;
        building.start();
        MovementTotals totals(g_dm->database());
        totals.ensure();
        // A fresh set has rows written straight into the tables, so its totals are rebuilt once. A
        // reused set gets only what ensure() adds.
        if (!reused)
            totals.rebuild();
        // The month and day row counts show how finely the totals are split. TotalsWholePeriod
        // relies on these rows existing.
        std::cout << "movement totals ready in " << building.elapsed() / 1000.0 << " s: "
                  << g_dm->scalar(QStringLiteral("SELECT COUNT(*) FROM MOVEMENT_TOTALS WHERE SPAN = 'M'")).toInt()
                  << " month rows, "
                  << g_dm->scalar(QStringLiteral("SELECT COUNT(*) FROM MOVEMENT_TOTALS WHERE SPAN = 'D'")).toInt()
                  << " day rows" << std::endl;
    } catch (const std::exception &e) {
        std::cerr << "building the movement totals failed: " << e.what() << "\n";
        g_dm.reset();
        return 1;
    }
    // The printed counts are read back from the tables, so on a reused set they include documents
    // that earlier runs saved.
    std::cout << (reused ? "reused " : "seeded ") << kGoods << " goods, " << kCustomers << " customers, " << kWarehouses
              << " warehouses, "
              << g_dm->scalar(QStringLiteral("SELECT COUNT(*) FROM BUSBILL WHERE BILLTYPE = 'XS'")).toInt()
              << " deliveries, " << g_dm->scalar(QStringLiteral("SELECT COUNT(*) FROM BUSBILL_2")).toInt()
              << " trade lines, "
              << g_dm->scalar(QStringLiteral(
                                  "SELECT (SELECT COUNT(*) FROM RKBILL_2) + (SELECT COUNT(*) FROM PDBILL_2) + "
                                  "(SELECT COUNT(*) FROM DBBILL_2) + (SELECT COUNT(*) FROM LRBILL_2) + "
                                  "(SELECT COUNT(*) FROM BOM_2) + (SELECT COUNT(*) FROM SPZZ_2) + "
                                  "(SELECT COUNT(*) FROM SPCX_2) + (SELECT COUNT(*) FROM DBILL_2) FROM RDB$DATABASE"))
                     .toInt()
              << " lines of the other kinds and "
              << g_dm->scalar(QStringLiteral("SELECT COUNT(*) FROM STOCKINFO")).toInt() << " stock rows in "
              << seeding.elapsed() / 1000.0 << " s" << std::endl;
    // A set whose stock does not match its approved documents ends the run before any measurement.
    if (stockMismatches(*g_dm) != 0) {
        g_dm.reset();
        return 1;
    }

    MedianReporter reporter;
    try {
        // The reporter is passed in, so only the medians are printed.
        benchmark::RunSpecifiedBenchmarks(&reporter);
    } catch (const std::exception &e) {
        std::cerr << "benchmark failed: " << e.what() << "\n";
        return 1;
    }
    // Both medians must be positive before the ratio is printed, so a measurement that did not run
    // prints nothing.
    const double page1 = reporter.median("DeliveryDetailPage1");
    const double page1000 = reporter.median("DeliveryDetailPage1000");
    if (page1 > 0 && page1000 > 0)
        std::cout << "sales-delivery detail, page 1,000 / page 1: " << page1000 / page1 << std::endl;
    // Prints measured over reference only when both medians are positive, the same rule as the
    // detail ratio above.
    auto ratio = [&](const char *text, const char *measured, const char *reference) {
        const double a = reporter.median(measured);
        const double b = reporter.median(reference);
        if (a > 0 && b > 0)
            std::cout << text << a / b << std::endl;
    };
    ratio("stock ledger, page 1,000 / page 1: ", "StockLedgerPage1000", "StockLedgerPage1");
    ratio("in/out summary / plain aggregate, one year: ", "SummaryOneYear", "PlainAggregateOneYear");
    ratio("in/out summary / plain aggregate, whole period: ", "SummaryWholePeriod", "PlainAggregateWholePeriod");
    ratio("in/out summary / the totals read straight, one year: ", "SummaryOneYear", "TotalsOneYear");
    ratio("in/out summary / the totals read straight, whole period: ", "SummaryWholePeriod", "TotalsWholePeriod");
    ratio("sales per goods / plain aggregate, whole period: ", "SalesPerGoodsTenYears", "PlainAggregatePerGoods");
    ratio("profit per line, page 1,000 / page 1: ", "ProfitPerLinePage1000", "ProfitPerLinePage1");
    ratio("profit per document, page 1,000 / page 1: ", "ProfitPerDocumentPage1000", "ProfitPerDocumentPage1");
    ratio("other-receipt detail, page 1,000 / page 1: ", "OtherReceiptDetailPage1000", "OtherReceiptDetailPage1");
    ratio("customer-order detail, page 1,000 / page 1: ", "CustomerOrderDetailPage1000", "CustomerOrderDetailPage1");
    ratio("partner ledger, page 1,000 / page 1: ", "PartnerLedgerPage1000", "PartnerLedgerPage1");
    ratio("sales per customer / plain aggregate: ", "SalesPerCustomer", "PlainAggregatePerCustomer");
    ratio("sales statistics per goods / plain aggregate: ", "SalesStatisticsPerGoods", "PlainAggregateSalesPerGoods");
    ratio("sales statistics per customer / plain aggregate: ", "SalesStatisticsPerCustomer",
          "PlainAggregateSalesPerCustomerAndGoods");
    ratio("customer-order statistics / plain aggregate: ", "CustomerOrderStatistics", "PlainAggregateCustomerOrders");
    benchmark::Shutdown();
    // The windows are destroyed before the account set they read from, and everything goes while
    // the QApplication still exists.
    g_list.reset();
    g_detail.reset();
    g_dm.reset();
    return 0;
}
