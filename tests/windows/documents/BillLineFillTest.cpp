/*
 * Exercises BillLineFill, which writes goods into a bill's grid lines from rows chosen in the
 * goods picker or from a scanned barcode, and the entry form that reports what a fill could not
 * do. The fixture seeds a database with goods, stock in two warehouses, partners whose CUSFIELD1
 * names a price source, a customer price and earlier trade lines. Each test sets the price
 * settings in globals() before it builds a fill over a grid's lines, then reads the grid back by
 * column and row. The form tests queue answers on a ScriptedResponder for the message boxes and
 * pickers the form raises.
 */
#include "engine/documents/BillLineFill.h"

#include "engine/documents/BillKind.h"
#include "engine/masterdata/PickerQuery.h"
#include "windows/documents/BillGrid.h"
#include "windows/documents/UnitBaseBillForm.h"
#include "windows/masterdata/Unit_SelectSp.h"

#include "engine/core/Settings.h"
#include "support/DmTest.h"
#include "support/ScriptedResponder.h"

#include <QItemSelectionModel>
#include <QTableView>
#include <QTest>

#include <array>

namespace {

// Turns a UTF-8 literal into a QString; the fixture data and the expected texts carry Chinese
// names, so every literal goes through here.
QString q(const char *text)
{
    return QString::fromUtf8(text);
}

// The warehouse that the picker query, the stock rows and most scans use; the row seeded for 分仓
// shows that stock kept elsewhere is not read.
const char *const kWarehouse = "总仓";
// The warning the form shows when a barcode finds no usable goods item, as checked by the
// unknown-barcode test.
const char *const kBarcodeUnknown = "系统找不到该商品条码，请确认商品资料中是否已录入该条码。";

using Outcome = LineFillResult::Outcome;

// A delivery-shaped grid that prices nothing: what the fill wrote stays as written.
std::unique_ptr<BillGrid> tradeGrid()
{
    // No bill kind is given here, unlike the lines built with salesDelivery(), where SPMONEY is
    // computed on fill. In the checks below, column 1 holds the code, 8 the quantity and 9 the
    // price.
    return std::make_unique<BillGrid>(LineColumns::withDiscount());
}

// An entry form of the delivery kind whose partner a test sets.
class FillForm : public TfrmBaseBillForm {
public:
    // Runs FormCreate in the constructor, so a test can call the fill methods and read strGrid
    // without showing the form.
    FillForm() : TfrmBaseBillForm(&BillKind::salesDelivery(), QStringLiteral("frmFillTest")) { FormCreate(); }
    void setPartner(const QString &code) { FstrCusCode = code; }
};

class BillLineFillTest : public DmTest {
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        // Prices show two decimals and quantities three, so a price of 5 reads "5.00" and a
        // quantity of 1 reads "1.000" in the grid texts below.
        globals().PriceSet = q("0.00");
        globals().CountSet = q("0.000");
        // code, name, barcode, purchase price, sales price, sales price 2 and 3 (texts), active
        goods("G001", "苹果", "690001", "3", "5", "6.5", "7.25", true);
        // G002's sales price 2 is unreadable text and its sales price 3 is empty; the test of
        // unreadable prices fills through these.
        goods("G002", "香蕉", "690002", "2", "4", "abc", "", true);
        goods("G003", "雪梨", "690003", "1.5", "2.5", "2.6", "2.7", true);
        // G004 is inactive, so its barcode 690004 is reported as unknown.
        goods("G004", "停用葡萄", "690004", "1", "1", "1", "1", false);
        goods("G005", "红茶", "690005", "8", "10", "11", "12", true);
        // G006 shares barcode 690005 with G005, so scanning that barcode makes the form open the
        // goods picker.
        goods("G006", "绿茶", "690005", "9", "11", "12", "13", true);
        // Stock in 总仓: G001 has 12 at cost 2.8, G002 has 3 at 1.9 and G005 has 1 at 7. G003 and
        // G006 have none, which gives the zero stock costs and quantities in the cases.
        stock("G001", "12", "2.8");
        stock("G002", "3", "1.9");
        stock("G005", "1", "7");
        // Another warehouse with quantity and cost 99; only the scan that names 分仓 reads it.
        execSql(q("INSERT INTO STOCKINFO (CKNAME, SPCODE, SPQTY, SPPRICE) VALUES ('分仓', 'G001', 99, 99)"));

        // Partners and their price sources.
        for (const auto &[code, source] : {std::pair{"K001", "0)预设入库价"},
                                           {"K002", "1)预设出库价1"},
                                           {"K003", "2)预设出库价2"},
                                           {"K004", "3)预设出库价3"},
                                           {"K005", "9)其他"},
                                           {"K006", "2"}})
            execSql(q("INSERT INTO ZLCUSTOM (CUSCODE, CUSNAME, CUSFIELD1) VALUES (?, ?, ?)"),
                    {q(code), q(code), q(source)});
        // K007 gets no CUSFIELD1 at all. Like K006, whose source lacks ")", it falls back to the
        // kind's preset price.
        execSql(q("INSERT INTO ZLCUSTOM (CUSCODE, CUSNAME) VALUES ('K007', 'K007')"));
        // K002's own price for G001; it is read only when the sales price setting is 4.
        execSql(q("INSERT INTO CUSTOMPRICE (CUSCODE, SPCODE, SALEPRICE) VALUES ('K002', 'G001', 4.4)"));

        // Earlier trade lines of G001: the latest delivery is K002's, the latest receipt K003's.
        trade("B1", "XS", "K001", "2024-01-01 10:00:00", "5.1");
        // This is the latest XS line of G001 overall, hence 5.20 under sales setting 2. K001's own
        // latest is B1, giving 5.10 under setting 3.
        trade("B2", "XS", "K002", "2024-02-01 10:00:00", "5.2");
        // B3 and B6 are returns dated after every other G001 line. The cases still expect 5.20,
        // 5.10, 3.40 and 3.30, so return lines never supply a last price.
        trade("B3", "XT", "K001", "2024-03-01 10:00:00", "9.9");
        trade("B4", "JH", "K001", "2024-01-05 10:00:00", "3.3");
        // This is the latest JH line of G001, giving 3.40 under purchase setting 2; B4 is K001's,
        // giving 3.30 under setting 3.
        trade("B5", "JH", "K003", "2024-02-05 10:00:00", "3.4");
        trade("B6", "TH", "K003", "2024-03-05 10:00:00", "8.8");
        // G002's last prices carry more decimals than "PriceSet" shows.
        trade("B7", "XS", "K001", "2024-04-01 10:00:00", "4.125", "G002");
        trade("B8", "JH", "K001", "2024-04-05 10:00:00", "1.995", "G002");
    }

    // Adds one ZLSPINFO row. Spec 大号, unit 箱, brand 牌子, colour 红 and note 甜 are the same for all
    // goods and are the texts the kinds test expects. The purchase and sales prices are cast to
    // NUMERIC(18,4), while sales prices 2 and 3 go into SPFIELD1 and SPFIELD2 as text.
    void goods(const char *code, const char *name, const char *sn, const char *in, const char *out, const char *out2,
               const char *out3, bool active)
    {
        execSql(q("INSERT INTO ZLSPINFO (SPCODE, SPNAME, SPKG, SPDW, SPSN, SPPINPAI, SPCOLOR, SPNOTE, SPINPRICE, "
                  "SPOUTPRICE, SPFIELD1, SPFIELD2, SPSTATE) VALUES (?, ?, '大号', '箱', ?, '牌子', '红', '甜', "
                  "CAST(? AS NUMERIC(18,4)), CAST(? AS NUMERIC(18,4)), ?, ?, ?)"),
                {q(code), q(name), q(sn), q(in), q(out), q(out2), q(out3), active});
    }

    // Adds one STOCKINFO row of kWarehouse with the given quantity and cost.
    void stock(const char *code, const char *qty, const char *cost)
    {
        execSql(q("INSERT INTO STOCKINFO (CKNAME, SPCODE, SPQTY, SPPRICE) VALUES (?, ?, CAST(? AS NUMERIC(18,4)), "
                  "CAST(? AS NUMERIC(18,4)))"),
                {q(kWarehouse), q(code), q(qty), q(cost)});
    }

    // Adds a BUSBILL header with its type, partner and entry time, plus a single BUSBILL_2 line
    // with SH 1 and the given JKPRICE; the goods default to G001.
    void trade(const char *bill, const char *type, const char *cus, const char *entered, const char *price,
               const char *goods = "G001")
    {
        execSql(q("INSERT INTO BUSBILL (BILLCODE, BILLTYPE, CUSCODE, INPUTDATE) VALUES (?, ?, ?, ?)"),
                {q(bill), q(type), q(cus), q(entered)});
        execSql(q("INSERT INTO BUSBILL_2 (BILLCODE, SH, SPCODE, JKPRICE) VALUES (?, 1, ?, CAST(? AS NUMERIC(18,4)))"),
                {q(bill), q(goods), q(price)});
    }

    // The goods picker's rows of the given goods, in the order given.
    DataSet chosen(const QStringList &codes)
    {
        // Runs the same PickerQuery the goods picker uses over the first 100 rows for kWarehouse,
        // so each row carries the picker's columns. It then keeps the requested codes in the order
        // given; a code that is not found adds no row.
        const DataSet all = PickerQuery(dm(), PickerTable::Goods, q(kWarehouse)).page(PickerFilter::all(), 0, 100);
        DataSet rows(all.columns());
        for (const QString &code : codes)
            for (int i = 0; i < all.rowCount(); ++i)
                if (all.value(i, q("SPCODE")).toString() == code)
                    rows.appendRow(all.row(i));
        return rows;
    }

    // Rebuilds the seeded barcodes as "690" plus the code's last three characters, e.g. G003 gives
    // 690003. This holds for G001 to G005 but not for G006, whose barcode is 690005.
    static QString barcodeOf(const QString &code) { return q("690") + code.right(3); }

    // Fills grid rows from..to with placeholder goods.
    static void fillLines(BillGrid &grid, int from, int to)
    {
        // Codes run Z001, Z002 and so on, padded to three digits. They are not goods in the
        // database and only make the rows count as line rows.
        for (int row = from; row <= to; ++row)
            grid.SetCells(1, row, QStringLiteral("Z%1").arg(row, 3, 10, QLatin1Char('0')));
    }

    static QStringList codes(const BillGrid &grid)
    {
        QStringList texts;
        // Lists each line row as "row:code", so the checks see both where goods went and what they
        // are; blank rows are skipped.
        for (int row = 1; row <= grid.lastRow(); ++row)
            if (grid.isLineRow(row))
                texts << QStringLiteral("%1:%2").arg(row).arg(grid.Cells(1, row));
        return texts;
    }

    // The one goods item of a barcode, scanned.
    LineFillResult scan(BillLineFill &fill, const QString &barcode, const char *type, const QString &cus = {},
                        const QString &warehouse = q(kWarehouse))
    {
        // Exactly one goods item is expected for the barcode, and the row index 0 passed on picks
        // it; barcodes of several goods are covered through the form instead.
        const DataSet found = fill.goodsOfBarcode(barcode, warehouse);
        EXPECT_EQ(found.rowCount(), 1) << barcode.toStdString();
        return fill.scanned(q(type), found, 0, cus);
    }

    // The values after the goods texts that a fill gave a line, as "COLUMN=value".
    static QString filledValues(const BillRow &line)
    {
        QStringList out;
        for (const char *column : {"SPQTY", "SPSYSQTY", "SPPRICE", "JK", "JKPRICE", "SPNOTE", "SPINPRICE"}) {
            const QString name = QLatin1String(column);
            // Columns the line lacks are left out, so kinds without JKPRICE or SPINPRICE give
            // shorter strings.
            if (line.has(name))
                out << name + QLatin1Char('=') +
                           (name == QLatin1String("SPNOTE") ? line.text(name) : line.decimal(name).toString());
        }
        return out.join(QLatin1Char(' '));
    }
};

// ---- Prices

TEST_F(BillLineFillTest, PricesFollowTheSettingThePartnerAndThePath)
{
    enum Path { Picker, Barcode };
    // Each case sets the sales and purchase price settings (sx, jh), fills one line of its goods
    // by picker or by barcode, and compares the price text in column 9.
    struct Case {
        Path path;
        const char *type;
        int sx, jh;
        const char *cus;
        const char *goods;
        const char *price;
    } cases[] = {
        // Picked sales lines: the partner's price source when the setting is 1.
        {Picker, "XS", 1, 1, "", "G001", "5.00"},     // no partner: preset sales price
        {Picker, "XS", 1, 1, "K999", "G001", "5.00"}, // unknown partner
        {Picker, "XS", 1, 1, "K001", "G001", "3.00"}, // 0: purchase price
        {Picker, "XS", 1, 1, "K002", "G001", "5.00"}, // 1: sales price
        {Picker, "XS", 1, 1, "K003", "G001", "6.50"}, // 2: sales price 2
        {Picker, "XT", 1, 1, "K004", "G001", "7.25"}, // 3: sales price 3
        {Picker, "xd", 1, 1, "K005", "G001", "5.00"}, // other code
        {Picker, "XS", 1, 1, "K006", "G001", "5.00"}, // no ")" in the source
        {Picker, "XS", 1, 1, "K007", "G001", "5.00"}, // no source at all
        {Picker, "XS", 2, 1, "", "G001", "5.20"},     // latest delivery, whoever bought
        {Picker, "XS", 2, 1, "", "G003", "0.00"},     // never delivered
        {Picker, "XS", 3, 1, "K001", "G001", "5.10"}, // latest delivery to K001
        {Picker, "XS", 3, 1, "", "G001", "0.00"},     // no partner
        {Picker, "XS", 4, 1, "K002", "G001", "4.40"}, // customer price
        {Picker, "XS", 4, 1, "K001", "G001", "0.00"}, // none for K001
        // Picked purchase lines.
        {Picker, "JH", 1, 1, "", "G001", "3.00"},
        {Picker, "JH", 1, 1, "K002", "G001", "5.00"},
        {Picker, "TH", 1, 1, "K003", "G001", "6.50"},
        {Picker, "JD", 1, 1, "K005", "G001", "3.00"},
        {Picker, "JH", 2, 1, "", "G001", "3.00"}, // the sales setting does not apply
        {Picker, "JH", 1, 2, "", "G001", "3.40"}, // latest receipt (returns ignored)
        {Picker, "JH", 1, 2, "", "G003", "0.00"},
        {Picker, "JH", 1, 3, "K001", "G001", "3.30"},
        {Picker, "JH", 1, 3, "K002", "G001", "0.00"},
        {Picker, "JH", 1, 4, "", "G001", "2.80"},     // stock cost of the warehouse
        {Picker, "JH", 1, 4, "", "G003", "0.00"},     // no stock row
        {Picker, "TH", 1, 1, "K001", "G001", "3.00"}, // 0: purchase price
        {Picker, "JH", 1, 1, "K004", "G001", "7.25"}, // 3: sales price 3
        // A setting outside 1 to 4 reads the partner's source like 1.
        {Picker, "XS", 0, 1, "K003", "G001", "6.50"},
        {Picker, "JD", 1, 7, "K002", "G001", "5.00"},
        // A four-decimal price is rounded half away from zero to the price decimals.
        {Picker, "XS", 2, 1, "", "G002", "4.13"},
        {Picker, "JH", 1, 3, "K001", "G002", "2.00"},
        // Scanned lines start from the preset price and never read the partner's source.
        {Barcode, "XS", 1, 1, "K003", "G001", "5.00"},
        {Barcode, "XS", 2, 1, "", "G001", "5.20"},
        {Barcode, "XS", 2, 1, "", "G003", "2.50"},
        {Barcode, "XS", 3, 1, "K001", "G001", "5.10"},
        {Barcode, "XS", 3, 1, "K004", "G001", "5.00"},
        {Barcode, "XD", 4, 1, "K002", "G001", "4.40"},
        {Barcode, "XS", 4, 1, "K001", "G001", "5.00"},
        {Barcode, "JH", 1, 1, "K002", "G001", "3.00"},
        {Barcode, "JH", 1, 2, "", "G001", "3.40"},
        {Barcode, "JH", 1, 2, "", "G003", "1.50"},
        {Barcode, "JH", 1, 3, "K002", "G001", "3.00"},
        {Barcode, "JD", 1, 4, "", "G001", "2.80"},
        {Barcode, "JH", 1, 4, "", "G003", "0.00"},
        {Barcode, "XS", 0, 1, "K003", "G001", "5.00"},
        {Barcode, "TH", 1, 7, "K002", "G001", "3.00"},
        {Barcode, "XT", 2, 1, "", "G002", "4.13"},
        {Barcode, "JH", 1, 3, "K001", "G002", "2.00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << (c.path == Picker ? "picker " : "barcode ") << c.type << " SXPrice " << c.sx
                                        << " JHPrice " << c.jh << " partner '" << c.cus << "' " << c.goods);
        // The settings are set before the fill is built. For example, picker XS with sx 2 and G001
        // takes B2's 5.2 and shows "5.20". The same by barcode for G003, which was never
        // delivered, falls back to the preset 2.50, where the picker gives 0.00.
        globals().SXPrice = c.sx;
        globals().JHPrice = c.jh;
        auto grid = tradeGrid();
        BillLineFill fill(dm(), grid->lines());
        LineFillResult result;
        if (c.path == Picker)
            result = fill.fromPicker(q(c.type), chosen({q(c.goods)}), q(c.cus), 0);
        else
            result = scan(fill, barcodeOf(q(c.goods)), c.type, q(c.cus));
        // Every case fills, including those whose price comes out as 0.00. A missing stock cost
        // under purchase setting 4 stays 0.00 even for scans, unlike a missing trade or customer
        // price, which falls back to the preset price when scanned.
        EXPECT_EQ(result.outcome, Outcome::Filled) << result.text.toStdString();
        EXPECT_EQ(grid->Cells(1, 1), q(c.goods));
        EXPECT_EQ(grid->Cells(9, 1), q(c.price));
    }
}

TEST_F(BillLineFillTest, AnUnreadableTextPriceStopsTheFillingAfterTheLinesBefore)
{
    // Each partner's source points at one of G002's unreadable prices: "abc" for sales price 2 or
    // the empty sales price 3. The result must quote that text.
    struct Case {
        const char *cus;
        const char *type;
        const char *text;
    } cases[] = {
        {"K003", "XS", "abc"}, // sales price 2 of G002
        {"K004", "JH", ""},    // sales price 3 of G002 is empty
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cus);
        auto grid = tradeGrid();
        BillLineFill fill(dm(), grid->lines());
        // G001, G002 and G003 are picked in that order: G001 is written, G002 stops the fill, so
        // G003 never reaches the grid and the result names G002.
        const LineFillResult result =
            fill.fromPicker(q(c.type), chosen({q("G001"), q("G002"), q("G003")}), q(c.cus), 0);
        EXPECT_EQ(codes(*grid), QStringList{q("1:G001")});
        EXPECT_EQ(result.outcome, Outcome::Failed);
        EXPECT_TRUE(result.text.contains(q("G002"))) << result.text.toStdString();
        EXPECT_TRUE(result.text.contains(q(c.text)));
    }
}

// ---- Values of the kinds

TEST_F(BillLineFillTest, EachKindFillsItsOwnValues)
{
    // outInCost and inInCost set iOutPriceInCos and iInPriceInCos; the expected values list only
    // the columns the kind fills, printed as filledValues prints them.
    struct Case {
        const char *type;
        int outInCost, inInCost;
        const char *goods;
        const char *values;
    } cases[] = {
        {"XS", 0, 0, "G001", "SPQTY=1 SPPRICE=5 JK=1 JKPRICE=5 SPNOTE=甜 SPINPRICE=2.8"},
        {"JH", 0, 0, "G001", "SPQTY=1 SPPRICE=3 JK=1 JKPRICE=3 SPNOTE=甜 SPINPRICE=2.8"},
        {"XD", 0, 0, "G001", "SPQTY=1 SPPRICE=5 JK=1 JKPRICE=5 SPNOTE=甜 SPINPRICE=2.8"},
        {"JD", 0, 0, "G001", "SPQTY=1 SPPRICE=3 JK=1 JKPRICE=3 SPNOTE=甜 SPINPRICE=2.8"},
        {"XT", 0, 0, "G001", "SPQTY=1 SPPRICE=5 JK=1 SPNOTE=甜"},
        {"TH", 0, 0, "G001", "SPQTY=1 SPPRICE=3 JK=1 SPNOTE=甜"},
        {"CK", 0, 1, "G001", "SPQTY=1 SPPRICE=5 SPNOTE=甜"},
        {"CK", 1, 0, "G001", "SPQTY=1 SPPRICE=2.8 SPNOTE=甜"},
        {"LR", 1, 0, "G003", "SPQTY=1 SPPRICE=0 SPNOTE=甜"},
        {"LT", 0, 0, "G001", "SPQTY=1 SPPRICE=5 SPNOTE=甜"},
        {"RK", 1, 0, "G001", "SPQTY=1 SPPRICE=3 SPNOTE=甜"},
        {"RK", 0, 1, "G001", "SPQTY=1 SPPRICE=2.8 SPNOTE=甜"},
        {"SC", 0, 0, "G001", "SPQTY=1 SPPRICE=3 SPNOTE=甜"},
        {"db", 0, 1, "G001", "SPQTY=1 SPPRICE=2.8 SPNOTE=甜"},
        {"PD", 0, 0, "G001", "SPSYSQTY=12 SPNOTE=甜"},
        {"pd", 0, 0, "G003", "SPSYSQTY=0 SPNOTE=甜"},
        {"BOM", 0, 0, "G001", "SPQTY=1 SPPRICE=3 SPNOTE=甜"},
        {"ZZ", 0, 0, "G001", "SPQTY=1 SPPRICE=3 SPNOTE=甜"},
        {"QQ", 1, 1, "G001", ""},
    };
    // The first seven grid columns hold the code, name, spec, unit, barcode, brand and colour from
    // the goods row, for every kind including QQ, whose other values stay empty.
    const QStringList goodsTexts = {q("G001"), q("苹果"), q("大号"), q("箱"), q("690001"), q("牌子"), q("红")};
    for (const Case &c : cases) {
        // Picked and scanned fills must give the same values. CK takes the stock cost 2.8 with
        // iOutPriceInCos 1 and the sales price 5 with only iInPriceInCos 1. RK takes 2.8 with
        // iInPriceInCos 1 and the purchase price 3 with only iOutPriceInCos 1. PD writes only the
        // stock quantity: 12 for G001 and 0 for G003.
        for (bool scanned : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.type << " out " << c.outInCost << " in " << c.inInCost
                                            << (scanned ? " scanned" : " picked"));
            globals().iOutPriceInCos = c.outInCost;
            globals().iInPriceInCos = c.inInCost;
            BillLines lines(LineColumns::withDiscount());
            BillLineFill fill(dm(), lines);
            if (scanned)
                scan(fill, barcodeOf(q(c.goods)), c.type);
            else
                fill.fromPicker(q(c.type), chosen({q(c.goods)}), QString(), 0);
            EXPECT_EQ(filledValues(lines.line(1)), q(c.values));
            // Only G001's texts are compared, since this list holds G001's name and barcode.
            if (QString::fromLatin1(c.goods) == QLatin1String("G001")) {
                QStringList texts;
                for (int col = 1; col <= 7; ++col)
                    texts << lines.text(col, 1);
                EXPECT_EQ(texts, goodsTexts);
            }
        }
    }
}

TEST_F(BillLineFillTest, AFilledLineOfAPricedKindIsPricedAtOnce)
{
    // With the salesDelivery kind, the lines compute SPMONEY as soon as a line is filled. The pick
    // gives 1 × 5 = 5. The scan of the same goods raises the quantity to 2, giving 2 × 5 = 10.
    BillLines lines(LineColumns::withDiscount(), &BillKind::salesDelivery());
    BillLineFill fill(dm(), lines);
    fill.fromPicker(q("XS"), chosen({q("G001")}), QString(), 0);
    EXPECT_EQ(lines.line(1).decimal(q("SPMONEY")), Decimal::fromInt(5));
    scan(fill, q("690001"), "XS");
    EXPECT_EQ(lines.line(1).decimal(q("SPMONEY")), Decimal::fromInt(10));
}

// ---- Picker: rows and refusals

TEST_F(BillLineFillTest, OneChoiceReplacesTheCurrentRowAndSeveralFillTheBlankRows)
{
    auto grid = tradeGrid();
    BillLineFill fill(dm(), grid->lines());
    fill.fromPicker(q("XS"), chosen({q("G002")}), QString(), grid->Row()); // no current row: row 1
    EXPECT_EQ(codes(*grid), QStringList{q("1:G002")});

    grid->SetCells(1, 3, q("Z003"));
    // There is still no current row and three goods are chosen, so they take the blank rows 2, 4
    // and 5 in order, passing row 3, which Z003 holds.
    fill.fromPicker(q("XS"), chosen({q("G001"), q("G003"), q("G005")}), QString(), grid->Row());
    EXPECT_EQ(codes(*grid), (QStringList{q("1:G002"), q("2:G001"), q("3:Z003"), q("4:G003"), q("5:G005")}));

    grid->SetCells(8, 4, q("7"));
    // Row 4 becomes current, so the single choice G006 replaces G003 there. Code, name and
    // quantity are rewritten, and the typed 7 goes back to 1, shown with three decimals.
    grid->SelectCell(8, 4);
    fill.fromPicker(q("XS"), chosen({q("G006")}), QString(), grid->Row());
    EXPECT_EQ(grid->Cells(1, 4), q("G006"));
    EXPECT_EQ(grid->Cells(8, 4), q("1.000"));
    EXPECT_EQ(grid->Cells(2, 4), q("绿茶"));

    // An empty choice is reported as Nothing and leaves all five lines as they were.
    EXPECT_EQ(fill.fromPicker(q("XS"), DataSet(), QString(), 4).outcome, Outcome::Nothing);
    EXPECT_EQ(grid->lineRowCount(), 5);
}

TEST_F(BillLineFillTest, OrdersRefuseGoodsAlreadyOnAnotherLine)
{
    struct Case {
        const char *type;
        int currentRow;
        QStringList choice;
        const char *refusedCode; // nullptr: accepted
        QStringList lines;
    } cases[] = {
        {"XD", 3, {q("G002")}, "G002", {q("1:G001"), q("2:G002")}},
        {"jd", 3, {q("G003"), q("G001")}, "G001", {q("1:G001"), q("2:G002")}},
        {"XD", 2, {q("G002")}, nullptr, {q("1:G001"), q("2:G002")}}, // the current row is refilled
        {"XD", 2, {q("G001")}, "G001", {q("1:G001"), q("2:G002")}},
        {"XS", 3, {q("G001")}, nullptr, {q("1:G001"), q("2:G002"), q("3:G001")}}, // deliveries repeat goods
        {"JH", 3, {q("G002")}, nullptr, {q("1:G001"), q("2:G002"), q("3:G002")}},
    };
    // The order kinds XD and JD, also in lower case, refuse a choice holding goods already on a
    // row other than the current one. The whole choice is checked first, so in the jd case G003 is
    // not written either, even though it comes before the refused G001. Deliveries and receipts
    // accept repeats.
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " current row " << c.currentRow);
        auto grid = tradeGrid();
        grid->SetCells(1, 1, q("G001"));
        // Row 2's code has spaces around it and a quantity of 5. The refusals show that codes are
        // compared trimmed and that a refused choice writes nothing.
        grid->SetCells(1, 2, q(" G002 "));
        grid->SetCells(8, 2, q("5"));
        BillLineFill fill(dm(), grid->lines());
        const LineFillResult result = fill.fromPicker(q(c.type), chosen(c.choice), QString(), c.currentRow);
        if (c.refusedCode) {
            EXPECT_EQ(result.outcome, Outcome::Duplicate);
            // The result's text is just the refused code; the form's warning ends with that code.
            EXPECT_EQ(result.text, q(c.refusedCode));
            EXPECT_EQ(grid->Cells(8, 2), q("5.000")); // unchanged
        } else {
            EXPECT_EQ(result.outcome, Outcome::Filled);
        }
        EXPECT_EQ(codes(*grid), c.lines);
    }
}

TEST_F(BillLineFillTest, NoFillEverGoesBeyondTheGridsLineRows)
{
    enum Path { Picker, Barcode };
    struct Case {
        const char *name;
        Path path;
        int deleted;    // rows deleted from the grid first
        int blankRow;   // a line row left blank (0: none)
        int currentRow; // 0: none
        QStringList choice;
        QList<std::pair<int, const char *>> changed; // the rows that take goods
        bool full;
    } cases[] = {
        {"picker, full grid", Picker, 0, 0, 0, {q("G001"), q("G003")}, {}, true},
        {"picker, full grid after a deletion", Picker, 1, 0, 0, {q("G001"), q("G003")}, {}, true},
        {"picker, one blank row", Picker, 0, 50, 0, {q("G001"), q("G003")}, {{50, "G001"}}, true},
        {"picker, two blank rows", Picker, 0, 199, 0, {q("G001"), q("G003"), q("G005")}, {{199, "G001"}}, true},
        {"picker, one goods item replaces the current row", Picker, 0, 0, 5, {q("G003")}, {{5, "G003"}}, false},
        {"scan, full grid after a deletion", Barcode, 1, 0, 5, {q("690003")}, {}, true},
        {"scan, one blank row", Barcode, 0, 50, 5, {q("690003")}, {{50, "G003"}}, false},
    };
    // Each grid is filled with placeholders up to its last row, optionally leaving one row blank;
    // a fill may then change only the rows listed in changed. Goods beyond the free rows are cut
    // and reported as GridFull. A single picked goods item replaces the current row instead and
    // needs no free row.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto grid = tradeGrid();
        // Each deletion shortens the grid by one row, and the placeholders are then written up to
        // the new last row, so the grid is still full.
        for (int i = 0; i < c.deleted; ++i)
            grid->deleteRow(1);
        fillLines(*grid, 1, grid->lastRow());
        if (c.blankRow)
            grid->SetCells(1, c.blankRow, QString());
        BillLineFill fill(dm(), grid->lines());
        // Scans take no current row: in the case with current row 5 and blank row 50, G003 lands
        // on row 50.
        const LineFillResult result = c.path == Picker
                                          ? fill.fromPicker(q("XS"), chosen(c.choice), QString(), c.currentRow)
                                          : scan(fill, c.choice.value(0), "XS");

        // Every row is checked, so a write to any row outside the listed ones shows up as a
        // changed placeholder.
        for (int row = 1; row <= grid->lastRow(); ++row) {
            QString expected = row == c.blankRow ? QString() : QStringLiteral("Z%1").arg(row, 3, 10, QLatin1Char('0'));
            for (const auto &[changedRow, code] : c.changed)
                if (row == changedRow)
                    expected = q(code);
            EXPECT_EQ(grid->Cells(1, row), expected) << "row " << row;
        }
        EXPECT_EQ(result.outcome, c.full ? Outcome::GridFull : Outcome::Filled);
    }
}

// ---- Barcodes

TEST_F(BillLineFillTest, RepeatedScansRaiseTheQuantityOfTheirLine)
{
    // Quantities are whole numbers here, so three scans read "3".
    globals().CountSet = q("0.");
    auto grid = tradeGrid();
    BillLineFill fill(dm(), grid->lines());
    // The barcode is scanned with spaces around it and still matches; each scan adds 1 to the
    // quantity of the line already holding G001.
    for (int i = 0; i < 3; ++i)
        scan(fill, q(" 690001 "), "XS");
    EXPECT_EQ(codes(*grid), QStringList{q("1:G001")});
    EXPECT_EQ(grid->Cells(8, 1), q("3"));

    // A new goods item takes the first blank row, also after a deleted line.
    scan(fill, q("690002"), "XD");
    scan(fill, q("690003"), "XD");
    // Deleting row 2 moves G003 up to row 2, so the next new goods item, G002, goes to the first
    // blank row, 3.
    grid->deleteRow(2);
    scan(fill, q("690002"), "XD");
    EXPECT_EQ(codes(*grid), (QStringList{q("1:G001"), q("2:G003"), q("3:G002")}));

    // A blank quantity counts as 0; the goods code matches trimmed.
    grid->SetCells(1, 2, q(" G003 "));
    grid->SetCells(8, 2, QString());
    // The trimmed code G003 matches the scan, and the blank quantity is taken as 0, so it becomes
    // 1 and no line is added.
    scan(fill, q("690003"), "XS");
    EXPECT_EQ(grid->Cells(8, 2), q("1"));
    EXPECT_EQ(grid->lineRowCount(), 3);
}

TEST_F(BillLineFillTest, AFullDocumentTakesNoNewScannedGoodsButCountsHeldOnes)
{
    auto grid = tradeGrid();
    // Rows 1 to 199 hold placeholders and row 200 holds G002 with quantity 2, so no line row is
    // left blank.
    fillLines(*grid, 1, 199);
    grid->SetCells(1, 200, q("G002"));
    grid->SetCells(8, 200, q("2"));
    BillLineFill fill(dm(), grid->lines());
    // G001 would need a new row, so the scan reports GridFull and writes nothing, not even a
    // quantity on row 1.
    EXPECT_EQ(scan(fill, q("690001"), "XS").outcome, Outcome::GridFull);
    EXPECT_EQ(grid->Cells(1, 1), q("Z001"));
    EXPECT_EQ(grid->Cells(8, 1), QString());

    // G002 is already held, so the scan only raises row 200's quantity from 2 to 3, shown with
    // three decimals.
    EXPECT_EQ(scan(fill, q("690002"), "XS").outcome, Outcome::Filled);
    EXPECT_EQ(grid->Cells(8, 200), q("3.000"));
}

TEST_F(BillLineFillTest, TheScanCarriesTheStockOfTheFormsWarehouse)
{
    BillLines lines(LineColumns::withDiscount());
    BillLineFill fill(dm(), lines);
    // The warehouse name is passed with spaces around it; the line's SPSYSQTY is the 99 of 分仓, not
    // the 12 of kWarehouse.
    scan(fill, q("690001"), "PD", QString(), q(" 分仓 "));
    EXPECT_EQ(lines.line(1).decimal(q("SPSYSQTY")), Decimal::fromInt(99));
}

// ---- What the form says

TEST_F(BillLineFillTest, TheFormSaysWhatAFillCouldNotDo)
{
    FillForm form;
    // Rows 1 to 199 hold placeholders, so the picked G001 takes row 200 and G003 is cut.
    fillLines(*form.strGrid, 1, 199);
    ScriptedResponder responder;
    // One Yes answer is queued for each of the two warnings: one for the cut choice and one for
    // the scan that finds no row left.
    responder.answerYes();
    responder.answerYes();
    form.fillPickedGoods(q("XS"), chosen({q("G001"), q("G003")}));
    form.fillScannedBarcode(q("690003"), q("XD"), q(kWarehouse)); // no row left
    ASSERT_EQ(responder.shown().size(), 2u);
    for (const auto &shown : responder.shown()) {
        EXPECT_EQ(shown.text, q("当前表格不足填充您所选择的商品，部份选择的商品行被载断，请在下一张单中录入。"));
        EXPECT_EQ(shown.title, q("系统警告"));
    }
    EXPECT_EQ(form.strGrid->Cells(1, 200), q("G001"));

    // A fresh responder counts the refusal's message on its own. G001 now sits on row 200, so the
    // order kind XD refuses it.
    ScriptedResponder refusal;
    refusal.answerYes();
    form.fillPickedGoods(q("XD"), chosen({q("G001")}));
    ASSERT_EQ(refusal.shown().size(), 1u);
    EXPECT_EQ(refusal.shown()[0].text, q("表格中已存在相同编码的货品信息，请重新选择。编码：G001"));
}

TEST_F(BillLineFillTest, UnknownStoppedAndBlankBarcodesAddNothing)
{
    struct Case {
        const char *barcode;
        bool warns;
    } cases[] = {{"999999", true}, {"690004", true}, {"69000", true}, {"   ", false}};
    // 999999 matches nothing, 690004 belongs to the inactive G004, and 69000 is only a prefix of
    // the seeded barcodes; each of these warns once. A barcode of spaces is dropped without a
    // message.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.barcode);
        FillForm form;
        ScriptedResponder responder;
        // A Yes answer is queued only where a warning is expected; the size check then shows
        // whether a message came.
        if (c.warns)
            responder.answerYes();
        form.fillScannedBarcode(q(c.barcode), q("XS"), q(kWarehouse));
        EXPECT_EQ(form.strGrid->lineRowCount(), 0);
        ASSERT_EQ(responder.shown().size(), c.warns ? 1u : 0u);
        if (c.warns) {
            EXPECT_EQ(responder.shown()[0].text, q(kBarcodeUnknown));
            EXPECT_EQ(responder.shown()[0].title, q("系统警告"));
        }
    }
}

TEST_F(BillLineFillTest, ABarcodeOfSeveralGoodsLetsThePickerChoose)
{
    // The test runs once choosing and once cancelling. Both times the form must open the goods
    // picker for 690005, listing G005 and G006.
    for (bool confirm : {true, false}) {
        SCOPED_TRACE(confirm ? "chosen" : "cancelled");
        FillForm form;
        QStringList listed;
        ScriptedResponder responder;
        // The driver waits until the picker is active and records the listed codes. It then
        // presses Escape, or makes view row 1 current and presses Return to take it.
        responder.answerBy([&](QDialog &dialog) {
            auto &picker = dynamic_cast<TfrmSelectSp &>(dialog);
            dialog.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
            for (int i = 0; i < picker.shownRows().rowCount(); ++i)
                listed << picker.shownRows().value(i, q("SPCODE")).toString();
            QTableView *view = picker.gdGrid->view();
            if (!confirm) {
                QTest::keyClick(view, Qt::Key_Escape);
                return;
            }
            view->selectionModel()->setCurrentIndex(view->model()->index(1, 1), QItemSelectionModel::NoUpdate);
            view->setFocus();
            QTest::keyClick(view, Qt::Key_Return);
        });
        form.fillScannedBarcode(q("690005"), q("XS"), q(kWarehouse));
        EXPECT_EQ(listed, (QStringList{q("G005"), q("G006")}));
        // The picker is the one dialog shown, in both runs.
        EXPECT_EQ(responder.shown().size(), 1u);
        if (confirm) {
            EXPECT_EQ(codes(*form.strGrid), QStringList{q("1:G006")});
            // 11.00 is G006's preset sales price of 11, shown with two decimals.
            EXPECT_EQ(form.strGrid->Cells(9, 1), q("11.00"));
            EXPECT_EQ(form.strGrid->Cells(14, 1), q("0")); // G006 has no stock row
        } else {
            EXPECT_EQ(form.strGrid->lineRowCount(), 0);
        }
    }
}

} // namespace
