#include "engine/core/DataSetModel.h"
#include "engine/core/DbDecimal.h"
#include "support/ReportWindowFixture.h"
#include "support/ScriptedResponder.h"
#include "windows/printing/Unit_BillReport.h"
#include "windows/reports/BalanceReportForms.h"
#include "windows/widgets/DataGrid.h"
#include "windows/widgets/FilterPair.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <functional>

// The receivable and payable balances per partner, on the report fixture. The tests write their
// own documents and opening balances for the partners P1..P3; the fixture's own partners are left
// out of what they compare.

namespace {

struct Side {
    const char *name;
    std::function<TfrmBalanceReport *()> make;
    const char *trade;   // the documents that raise the balance
    const char *returns; // those that lower it
    int openingType;     // INITMONEY.BILLTYPE
    const char *other;   // a document of the other direction
};

const Side kSides[] = {
    {"receivables", [] { return new TfrmYsGetCount; }, "XS", "XT", 1, "JH"},
    {"payables", [] { return new TfrmYfGetCount; }, "JH", "TH", 2, "XS"},
};

class BalanceReportsTest : public ReportWindowFixture {
protected:
    // An approved (or not) trade document header: amount, discount, due and settled.
    void addHeader(const QString &code, const char *type, const char *partner, const QString &partnerName,
                   const QDate &day, int bill, int settled, bool approved = true, int discount = 0)
    {
        execSql(QStringLiteral("INSERT INTO BUSBILL (BILLCODE, DDATE, BILLTYPE, CUSCODE, CUSNAME, BILLMONEY, YHMONEY, "
                               "YSMONEY, GETEDMONEY, ISSH) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {code, day, QLatin1String(type), QLatin1String(partner), partnerName, bill, discount, bill - discount,
                 settled, approved});
    }
    void addOpening(const QString &code, int type, const char *partner, const QString &partnerName, const QDate &day,
                    int bill, int settled)
    {
        execSql(
            QStringLiteral("INSERT INTO INITMONEY (BILLCODE, BILLTYPE, DDATE, CUSCODE, CUSNAME, BILLMONEY, GETEDMONEY) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {code, type, day, QLatin1String(partner), partnerName, bill, settled});
    }
    // "code name amount discount due settled open" of the rows of P1..P3.
    static QStringList shown(const TfrmBalanceReport &window)
    {
        QStringList rows;
        const DataSet &data = window.DBGrid->model()->dataSet();
        for (int i = 0; i < data.rowCount(); ++i) {
            const QString code = data.value(i, QStringLiteral("CUSCODE")).toString();
            if (!code.startsWith(QLatin1Char('P')))
                continue;
            QStringList row{code, data.value(i, QStringLiteral("CUSNAME")).toString()};
            for (const char *sum : {"BILLMONEY", "YHMONEY", "YSMONEY", "GETEDMONEY", "NOGETMONEY"})
                row << DbDecimal::fromDb(data.value(i, QLatin1String(sum))).toString();
            rows << row.join(QLatin1Char(' '));
        }
        return rows;
    }
    static void generate(TfrmBalanceReport &window) { QTest::mouseClick(window.btnCount, Qt::LeftButton); }
};

TEST_F(BalanceReportsTest, DocumentsOpeningBalancesAndReturnsMakeEachPartnersBalance)
{
    for (const Side &side : kSides) {
        SCOPED_TRACE(side.name);
        execSql(QStringLiteral("DELETE FROM BUSBILL WHERE CUSCODE STARTING WITH 'P'"));
        execSql(QStringLiteral("DELETE FROM INITMONEY"));
        const QString n = QLatin1String(side.trade);
        const QDate may(2024, 5, 20);
        // P1: 1000 with 300 settled, a return of 200; an unapproved document and one of the other
        // direction change nothing.
        addHeader(n + QStringLiteral("P11"), side.trade, "P1", u("甲商行"), may, 1000, 300);
        addHeader(n + QStringLiteral("P12"), side.returns, "P1", u("甲商行"), may, 200, 0);
        addHeader(n + QStringLiteral("P13"), side.trade, "P1", u("甲商行"), may, 70, 0, false);
        addHeader(n + QStringLiteral("P14"), side.other, "P1", u("甲商行"), may, 90, 0);
        // P2: a settled document still counts, with nothing open; P3 has returns only.
        addHeader(n + QStringLiteral("P21"), side.trade, "P2", u("乙商行"), may, 100, 100, true, 10);
        addHeader(n + QStringLiteral("P31"), side.returns, "P3", u("丙商行"), may, 50, 20);
        ScriptedResponder responder;
        std::unique_ptr<TfrmBalanceReport> window(side.make());
        window->show();
        EXPECT_EQ(shown(*window), (QStringList{u("P3 丙商行 -50 0 -50 -20 -30"), u("P2 乙商行 100 10 90 100 -10"),
                                               u("P1 甲商行 800 0 800 300 500")}));

        // An opening balance of 500 with 200 settled adds itself; one before the start date does not.
        addOpening(n + QStringLiteral("QC1"), side.openingType, "P1", u("甲商行"), QDate(2024, 5, 3), 500, 200);
        addOpening(n + QStringLiteral("QC2"), side.openingType, "P1", u("甲商行"), QDate(2024, 4, 30), 400, 0);
        addOpening(n + QStringLiteral("QC3"), 3 - side.openingType, "P1", u("甲商行"), QDate(2024, 5, 3), 600, 0);
        generate(*window);
        EXPECT_EQ(shown(*window).last(), u("P1 甲商行 1300 0 1300 500 800"));
        // Settled in full it no longer counts at all.
        execSql(QStringLiteral("UPDATE INITMONEY SET GETEDMONEY = 500 WHERE BILLCODE = ?"),
                {n + QStringLiteral("QC1")});
        generate(*window);
        EXPECT_EQ(shown(*window).last(), u("P1 甲商行 800 0 800 300 500"));

        // A renamed partner has a row per name; the filter keeps the chosen one.
        execSql(QStringLiteral("UPDATE BUSBILL SET CUSNAME = ? WHERE BILLCODE = ?"),
                {u("甲商店"), n + QStringLiteral("P12")});
        generate(*window);
        EXPECT_EQ(shown(*window).mid(2),
                  (QStringList{u("P1 甲商店 -200 0 -200 0 -200"), u("P1 甲商行 1000 0 1000 300 700")}));
        tick(*window, "btnUnit", u("甲商行"));
        generate(*window);
        EXPECT_EQ(shown(*window), (QStringList{u("P1 甲商行 1000 0 1000 300 700")}));
        EXPECT_TRUE(responder.shown().empty());
    }
}

TEST_F(BalanceReportsTest, TheWindowsNameTheirSideAndPrintEveryRowWithTheDays)
{
    execSql(QStringLiteral("INSERT INTO SYSFIELDINFO (FTABLENAME, FFIELDNAME, SHOWNAME, FLAG) VALUES "
                           "('BUSBILL', 'CUSCODE', ?, 'CKJH')"),
            {u("厂商编号 ")});
    execSql(QStringLiteral("INSERT INTO SYSFIELDINFO (FTABLENAME, FFIELDNAME, SHOWNAME, FLAG) VALUES "
                           "('BUSBILL', 'CUSNAME', ?, 'CKJH')"),
            {u("厂商")});
    dm().fdMemField = dm().query(QStringLiteral("SELECT * FROM SYSFIELDINFO"));
    TfrmYfGetCount payables;
    payables.show();
    EXPECT_EQ(payables.windowTitle(), u("供应商应付款统计"));
    EXPECT_EQ(payables.Label2->text(), u("应付款=采购单减去退货单"));
    EXPECT_EQ(payables.pair(QStringLiteral("btnUnit"))->check()->text(), u("厂商"));
    EXPECT_TRUE(payables.pair(QStringLiteral("btnUnit"))->spec().pickOnly);
    EXPECT_EQ(payables.DBGrid->columnTitle(0), u("厂商编号"));
    EXPECT_EQ(payables.DBGrid->columnTitle(1), u("厂商"));
    EXPECT_EQ(payables.DBGrid->columnTitle(6), u("未付总金额"));

    TfrmYsGetCount receivables;
    receivables.show();
    EXPECT_EQ(receivables.DBGrid->columnTitle(0), u("客户编码"));
    EXPECT_FALSE(receivables.btnView->isVisibleTo(&receivables));
    execSql(QStringLiteral(
                "INSERT INTO REPORTS (REPORTNAME, ORDERNO, ISVISIBLE, TYPE, REPORTOBJ) VALUES ('T', 1, TRUE, ?, 'x')"),
            {int(btNotGetMoney)});
    std::vector<ReportData> runs;
    const ReportRun previous = TfrmBillReport::setReportRun(
        [&](const QByteArray &, RunMode, const ReportData &data, const QString &, QWidget *) {
            runs.push_back(data);
            return RunOutcome{};
        });
    ScriptedResponder responder;
    responder.answerBy([](QDialog &dialog) {
        QTest::mouseClick(static_cast<TfrmBillReport &>(dialog).btnYes, Qt::LeftButton);
        dialog.reject();
    });
    QTest::mouseClick(receivables.btnPrint, Qt::LeftButton);
    TfrmBillReport::setReportRun(previous);
    ASSERT_EQ(runs.size(), 1u);
    // May's customers: O'Neil (XS1) and 东方商行 (the return XT1).
    EXPECT_EQ(runs[0].detail.rowCount(), 2);
    EXPECT_EQ(runs[0].beginDate.date(), QDate(2024, 5, 1));
    EXPECT_EQ(runs[0].endDate.date(), QDate(2024, 5, 31));
}

} // namespace
