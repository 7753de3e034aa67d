/*
 * Tests the template catalog over the REPORTS table, and the data PrintData::documentData reads
 * for a document. ReportCatalogTest empties REPORTS, seeds rows with addTemplate and reads them
 * back with count and stored, so each test sees only its own templates. catalog() wraps fakeCheck,
 * so a file starting "bad" is refused. refusalOf turns a thrown std::exception into its message,
 * which lets a test compare a refusal with takenNameText or with the check's text.
 * ReportCatalogDocumentData seeds documents and their lines, then checks which header and lines
 * each print type binds.
 */
#include "engine/printing/ReportCatalog.h"
#include "engine/core/Decimal.h"
#include "support/DmTest.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

QString q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Every byte value, then a long tail: the blob must come back as it went in, not as text.
QByteArray binaryTemplate(char seed)
{
    // The first 256 bytes hold every value once, zero included, then 200000 more follow as (i * 31
    // + seed) & 0xff, e.g. seed 7 gives 7, 38, 69. A blob cut at a zero byte or stored as text
    // would not compare equal.
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i));
    for (int i = 0; i < 200000; ++i)
        bytes.append(char((i * 31 + seed) & 0xff));
    return bytes;
}

// The engine's check stands in: bytes starting "bad" are no template.
QString fakeCheck(const QByteArray &bytes)
{
    // An empty string means accepted; the catalog gets this function in place of the engine's
    // check.
    return bytes.startsWith("bad") ? q("不是报表格式文件") : QString();
}

QString refusalOf(const std::function<void()> &action)
{
    // An action that does not throw gives an empty string, so a test can tell success from
    // refusal; exceptions not derived from std::exception pass through.
    try {
        action();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}

QStringList names(const DataSet &rows)
{
    QStringList result;
    // Values are kept in the list's order, so comparing against a QStringList checks the order as
    // well as which names appear.
    for (int row = 0; row < rows.rowCount(); ++row)
        result << rows.value(row, QStringLiteral("REPORTNAME")).toString();
    return result;
}

class ReportCatalogTest : public DmTest {
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        // The account set's own templates are not what these tests count.
        execSql(QStringLiteral("DELETE FROM REPORTS"));
    }

    void addTemplate(const QString &name, TBillType type, int orderNo, bool visible, const QByteArray &bytes)
    {
        // The values bind in column order, with the type stored as its int ordinal.
        execSql(QStringLiteral("INSERT INTO REPORTS (REPORTNAME, ORDERNO, ISVISIBLE, TYPE, REPORTOBJ) "
                               "VALUES (?, ?, ?, ?, ?)"),
                {name, orderNo, visible, int(type), bytes});
    }
    int count() { return scalar(QStringLiteral("SELECT COUNT(*) FROM REPORTS")).toInt(); }
    QByteArray stored(const QString &name)
    {
        return scalar(QStringLiteral("SELECT REPORTOBJ FROM REPORTS WHERE REPORTNAME = ?"), {name}).toByteArray();
    }

    // Each call builds a fresh catalog over dm(), so nothing carries between calls but the
    // database.
    ReportCatalog catalog() { return ReportCatalog(dm(), &fakeCheck); }
};

TEST_F(ReportCatalogTest, ImportRefusesATakenNameThenABadFileAndStoresTheFileByteForByte)
{
    addTemplate(q("送货单"), btSXCH, 3, true, "old");
    const QString taken = ReportCatalog::takenNameText();

    // A name of another print type is taken all the same; it is refused before the file is read.
    EXPECT_EQ(refusalOf([&] { catalog().importTemplate(q(" 送货单 "), btCKJH, "bad file"); }), taken);
    // This name is free, so the check runs and its message is the refusal; the count and stored
    // bytes then show that neither refusal wrote a row.
    EXPECT_EQ(refusalOf([&] { catalog().importTemplate(q("新格式"), btCKJH, "bad file"); }), q("不是报表格式文件"));
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(stored(q("送货单")), QByteArray("old"));

    const QByteArray bytes = binaryTemplate(7);
    // The name is stored trimmed, and the new row is expected at order 1, visible, under btCKJH.
    catalog().importTemplate(q("  新格式 "), btCKJH, bytes);
    const DataSet rows = catalog().list(btCKJH, false);
    ASSERT_EQ(names(rows), QStringList{q("新格式")});
    EXPECT_EQ(rows.value(0, QStringLiteral("ORDERNO")).toInt(), 1);
    EXPECT_TRUE(rows.value(0, QStringLiteral("ISVISIBLE")).toBool());
    EXPECT_EQ(rows.value(0, QStringLiteral("TYPE")).toInt(), int(btCKJH));

    EXPECT_EQ(stored(q("新格式")), bytes);
    // Lookups trim the name as import does; for an unknown name exportTemplate gives a false
    // value, while templateBytes throws.
    EXPECT_EQ(catalog().exportTemplate(q(" 新格式 ")), bytes);
    EXPECT_EQ(catalog().templateBytes(q("新格式")), bytes);
    EXPECT_FALSE(catalog().exportTemplate(q("无此格式")));
    EXPECT_THROW(catalog().templateBytes(q("无此格式")), std::runtime_error);
}

TEST_F(ReportCatalogTest, ARenameToANameAnotherTemplateHasIsRefused)
{
    addTemplate(QStringLiteral("A"), btSXCH, 1, true, "a");
    addTemplate(QStringLiteral("B"), btSXTH, 1, true, "b");

    // The name is trimmed and is already held by a template of another type, so the rename is
    // refused and both blobs stay as they were.
    EXPECT_EQ(refusalOf([&] { catalog().rename(QStringLiteral("A"), QStringLiteral(" B ")); }),
              ReportCatalog::takenNameText());
    EXPECT_EQ(stored(QStringLiteral("A")), QByteArray("a"));
    EXPECT_EQ(stored(QStringLiteral("B")), QByteArray("b"));

    // The renamed row keeps its blob, and under its type it is listed by its new name only.
    catalog().rename(QStringLiteral("A"), QStringLiteral(" C "));
    EXPECT_EQ(names(catalog().list(btSXCH, true)), QStringList{QStringLiteral("C")});
    EXPECT_EQ(stored(QStringLiteral("C")), QByteArray("a"));
    // A template renamed away meanwhile is not silently "renamed".
    EXPECT_THROW(catalog().rename(QStringLiteral("A"), QStringLiteral("D")), std::runtime_error);
    // The failed rename of "A" added no row.
    EXPECT_EQ(count(), 2);
}

TEST_F(ReportCatalogTest, HiddenTemplatesAreListedOnlyWithTheFilterAndOrderDecidesTheList)
{
    addTemplate(QStringLiteral("T3"), btSXCH, 3, true, "3");
    addTemplate(QStringLiteral("T1"), btSXCH, 1, true, "1");
    addTemplate(QStringLiteral("T2"), btSXCH, 2, true, "2");
    addTemplate(QStringLiteral("Other"), btSXTH, 0, true, "x");

    // With T2 hidden, the list without the filter skips it and sorts by ORDERNO; with the filter
    // it holds all three, T2 at index 1 flagged not visible.
    catalog().setVisible(QStringLiteral("T2"), false);
    EXPECT_EQ(names(catalog().list(btSXCH, false)), (QStringList{QStringLiteral("T1"), QStringLiteral("T3")}));
    const DataSet all = catalog().list(btSXCH, true);
    ASSERT_EQ(names(all), (QStringList{QStringLiteral("T1"), QStringLiteral("T2"), QStringLiteral("T3")}));
    EXPECT_FALSE(all.value(1, QStringLiteral("ISVISIBLE")).toBool());

    // Orders 0, 1 and 2 now put T3 before T1 and T2.
    catalog().setOrder(QStringLiteral("T3"), 0);
    catalog().setVisible(QStringLiteral("T2"), true);
    EXPECT_EQ(names(catalog().list(btSXCH, false)),
              (QStringList{QStringLiteral("T3"), QStringLiteral("T1"), QStringLiteral("T2")}));
}

TEST_F(ReportCatalogTest, DeleteTakesTheNameOfThatTypeOnly)
{
    addTemplate(QStringLiteral("A"), btSXCH, 1, true, "a");
    addTemplate(QStringLiteral("B"), btSXCH, 1, true, "b");

    // Removal matches the trimmed name together with the type; no "A" is of btSXTH, so both rows
    // stay.
    catalog().remove(QStringLiteral(" A "), btSXTH);
    EXPECT_EQ(count(), 2);
    catalog().remove(QStringLiteral(" A "), btSXCH);
    EXPECT_EQ(names(catalog().list(btSXCH, true)), QStringList{QStringLiteral("B")});
}

TEST_F(ReportCatalogTest, ADesignedTemplateReplacesExactlyItsOwnRow)
{
    addTemplate(QStringLiteral("A"), btSXCH, 1, true, "a");
    addTemplate(QStringLiteral("B"), btSXCH, 1, true, "b");

    const QByteArray designed = binaryTemplate(3);
    // Only the row named A, after trimming, gets the designed blob.
    catalog().updateDesigned(QStringLiteral(" A "), designed);
    EXPECT_EQ(stored(QStringLiteral("A")), designed);
    EXPECT_EQ(stored(QStringLiteral("B")), QByteArray("b"));

    // Renaming the row behind the catalog's back leaves no "A", so the update must throw rather
    // than write elsewhere, and A2 keeps its blob.
    execSql(QStringLiteral("UPDATE REPORTS SET REPORTNAME = 'A2' WHERE REPORTNAME = 'A'"));
    EXPECT_THROW(catalog().updateDesigned(QStringLiteral("A"), "lost"), std::runtime_error);
    EXPECT_EQ(stored(QStringLiteral("A2")), designed);
}

// ---- the data a document prints -----------------------------------------------------------

class ReportCatalogDocumentData : public DmTest {
protected:
    // The header gets the customer name code + "客户", the amount due in YSMONEY and the amount
    // received in GETEDMONEY. One line follows per entry of lineOrder, inserted in that order,
    // with SPCODE "code-sh".
    void delivery(const char *code, const char *type, double due, double received, QList<int> lineOrder)
    {
        execSql(QStringLiteral("INSERT INTO BUSBILL (BILLCODE, BILLTYPE, CUSNAME, YSMONEY, GETEDMONEY) "
                               "VALUES (?, ?, ?, ?, ?)"),
                {q(code), q(type), q(code) + q("客户"), due, received});
        for (int sh : lineOrder)
            execSql(QStringLiteral("INSERT INTO BUSBILL_2 (BILLCODE, SH, SPCODE, SPQTY) VALUES (?, ?, ?, 1)"),
                    {q(code), sh, QStringLiteral("%1-%2").arg(q(code)).arg(sh)});
    }
};

QStringList column(const DataSet &rows, const char *field)
{
    QStringList values;
    // Values are trimmed before comparing.
    for (int row = 0; row < rows.rowCount(); ++row)
        values << rows.value(row, QLatin1String(field)).toString().trimmed();
    return values;
}

TEST_F(ReportCatalogDocumentData, TheHeaderIsTheNumberedDocumentWithItsListFieldsAndTheLinesInOrder)
{
    delivery("D1", "XS", 50, 0, {1});
    // The lines go in as 3, 1, 2, so expecting D2-1, D2-2, D2-3 shows that the detail comes sorted
    // by SH rather than by insertion.
    delivery("D2", "XS", 120.5, 20.25, {3, 1, 2});
    delivery("T1", "XT", 10, 0, {1});

    const ReportData data = PrintData::documentData(dm(), btSXCH, QStringLiteral(" D2 "));
    ASSERT_EQ(data.master.rowCount(), 1);
    EXPECT_EQ(data.masterRow, 0);
    EXPECT_EQ(data.master.value(0, QStringLiteral("CUSNAME")).toString(), q("D2客户"));
    // NOGET is due minus received: 120.5 - 20.25 = 100.25, compared as a Decimal.
    EXPECT_EQ(data.master.value(0, QStringLiteral("NOGET")).value<Decimal>(), *Decimal::parse(u"100.25"));
    EXPECT_EQ(column(data.detail, "SPCODE"),
              (QStringList{QStringLiteral("D2-1"), QStringLiteral("D2-2"), QStringLiteral("D2-3")}));

    // A number of another kind of the shared table is no document of this type.
    EXPECT_THROW(PrintData::documentData(dm(), btSXCH, QStringLiteral("T1")), std::runtime_error);
    // T1 was stored with type XT, and btSXTH finds it.
    EXPECT_EQ(column(PrintData::documentData(dm(), btSXTH, QStringLiteral("T1")).master, "BILLCODE"),
              QStringList{QStringLiteral("T1")});
}

TEST_F(ReportCatalogDocumentData, OrdersCarryTheirDeliveryStateAndReceiptsBindTheirHeaderTwice)
{
    // 4 of 10 delivered gives the partly-delivered state "部份到货".
    execSql(QStringLiteral("INSERT INTO DBILL (BILLCODE, BILLTYPE, BILLQTY, BILLDHQTY) VALUES ('O1', 'XS', 10, 4)"));
    const ReportData order = PrintData::documentData(dm(), btSXCHD, QStringLiteral("O1"));
    EXPECT_EQ(order.master.value(0, QStringLiteral("DHSTATE")).toString(), q("部份到货"));

    execSql(QStringLiteral("INSERT INTO SKFKBILL (BILLCODE, BILLTYPE, BILLMONEY) VALUES ('S1', 1, 30)"));
    execSql(QStringLiteral("INSERT INTO SKFKBILL (BILLCODE, BILLTYPE, BILLMONEY) VALUES ('S2', 1, 40)"));
    // Only S2 is bound among the two receipts, and the same header row fills both master and
    // detail.
    const ReportData receipt = PrintData::documentData(dm(), btSXSK, QStringLiteral("S2"));
    EXPECT_EQ(column(receipt.master, "BILLCODE"), QStringList{QStringLiteral("S2")});
    EXPECT_EQ(column(receipt.detail, "BILLCODE"), QStringList{QStringLiteral("S2")});

    // Reports bind the rows their window hands over.
    EXPECT_THROW(PrintData::documentData(dm(), btDaySale, QString()), std::runtime_error);
}

} // namespace
