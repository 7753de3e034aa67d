/*
 * Tests that each form of openReport (a computation given a module, a statement, keyed pages) does
 * its database work off the GUI thread while the event loop keeps running. Gate holds a
 * computation until a zero-delay timer on the GUI thread opens it, so reaching the gate proves the
 * loop ran during the work. GoodsPages counts every statement it builds on the GUI thread.
 * TestReport routes btnCount clicks to a refresh function each test sets, and records where and
 * how often the work ran. The tests check the controls and wait window during work, the message
 * each form shows on failure, and a window closed while it computes.
 */
#include "engine/core/DataSetModel.h"
#include "support/ReportWindowFixture.h"
#include "support/ScriptedResponder.h"
#include "windows/widgets/DataGrid.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

// A report computes, reads its pages and its whole result off the GUI thread: the window goes on
// painting meanwhile.

namespace {

// The prefix every failure message must start with; each openReport form in TestReport is given it
// as the report's failure text.
const QString kFailureText = QStringLiteral("生成报表出错,请重试：");

// Compares the calling thread with the application object's thread, which is the GUI thread in a
// QApplication test.
bool onGuiThread()
{
    return QThread::currentThread() == QCoreApplication::instance()->thread();
}

// Holds the computation until the GUI thread opens it, which only a running event loop can do.
class Gate {
public:
    // False when nobody opened it within a minute (the GUI's event loop stood still).
    bool pass()
    {
        // With a predicate, wait_for re-checks m_open after spurious wakeups and returns its value
        // on timeout, so a gate opened before pass is called still passes at once.
        std::unique_lock lock(m_mutex);
        return m_opened.wait_for(lock, std::chrono::minutes(1), [this] { return m_open; });
    }
    void open()
    {
        {
            // m_open is set under the mutex so a waiter testing the predicate cannot miss it; the
            // notify after the lock is released wakes it to see true.
            std::lock_guard lock(m_mutex);
            m_open = true;
        }
        m_opened.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_opened;
    // Never reset, so a gate opens at most once per TestReport; a second computation in the same
    // window passes without waiting.
    bool m_open = false;
};

// The goods codes in pages by code; notes whether a statement was asked for on the GUI thread.
class GoodsPages : public KeyedPageSource {
public:
    // The counter is shared so the test can still read it after the report drops the source; the
    // table argument lets a failure case point at a table that does not exist.
    explicit GoodsPages(std::shared_ptr<std::atomic<int>> onGui, QString table = QStringLiteral("ZLSPINFO"))
        : m_onGui(std::move(onGui)), m_table(std::move(table))
    {
    }
    QStringList keyFields() const override { return {QStringLiteral("SPCODE")}; }
    // Builds one page relative to an anchor: From::After with anchor {"G2"} and limit 2 gives "...
    // WHERE SPCODE > ? ORDER BY SPCODE FETCH FIRST ? ROWS ONLY" bound to {"G2", 2}. Before sorts
    // descending so the rows just below the anchor are the ones fetched.
    BoundStatement page(From from, const QVariantList &anchor, int limit) const override
    {
        note();
        QString where;
        QString order = QStringLiteral("SPCODE");
        QVariantList params;
        switch (from) {
        case From::Start:
            break;
        case From::After:
            where = QStringLiteral(" WHERE SPCODE > ?");
            break;
        case From::AtOrAfter:
            where = QStringLiteral(" WHERE SPCODE >= ?");
            break;
        case From::Before:
            where = QStringLiteral(" WHERE SPCODE < ?");
            order = QStringLiteral("SPCODE DESC");
            break;
        }
        // From::Start has no placeholder for the anchor, so only the other modes bind it; the
        // limit is always bound last to match the FETCH placeholder.
        if (from != From::Start)
            params << anchor.value(0);
        params << limit;
        return {QStringLiteral("SELECT SPCODE FROM ") + m_table + where + QStringLiteral(" ORDER BY ") + order +
                    QStringLiteral(" FETCH FIRST ? ROWS ONLY"),
                params};
    }
    BoundStatement all() const override
    {
        note();
        return {QStringLiteral("SELECT SPCODE FROM ") + m_table + QStringLiteral(" ORDER BY SPCODE"), {}};
    }

private:
    // Counts only calls made on the GUI thread; calls from a worker leave the count at 0, which
    // the paging test expects.
    void note() const
    {
        if (onGuiThread())
            ++*m_onGui;
    }
    std::shared_ptr<std::atomic<int>> m_onGui;
    QString m_table;
};

// A report whose refresh is the test's: "生成报表" runs it.
class TestReport : public TfrmBaseQueryLeftManager {
public:
    // Clicking btnCount calls RefreshRecord, so a click that lands on the button while it is
    // disabled changes neither refreshes nor computations.
    TestReport() { connect(btnCount, &QPushButton::clicked, this, &TestReport::RefreshRecord); }

    // refreshes counts every call, including ones the report refuses; opened stays false when no
    // refresh function is set.
    void RefreshRecord() override
    {
        ++refreshes;
        opened = refresh && refresh(*this);
    }

    // A computation that reads the statement through the module it is given, once the gate is open.
    bool computeGated(const QString &statement)
    {
        // The lambda records its thread and whether the module it was given is a worker, then
        // blocks at the gate before querying; the statement is captured by value because the
        // lambda runs later on another thread.
        return openReport(
            [this, statement](Tdm &own) {
                ++computations;
                ranOnGuiThread = onGuiThread();
                ranOnOwnModule = own.isWorker();
                gatePassed = gate.pass();
                return own.query(statement);
            },
            kFailureText);
    }
    bool openStatement(const QString &selectFrom, const QString &orderBy)
    {
        return openReport(selectFrom, orderBy, SqlWhere(), kFailureText);
    }
    bool openKeyed(std::shared_ptr<const KeyedPageSource> pages) { return openReport(std::move(pages), kFailureText); }

    QStringList codesShown() const
    {
        QStringList codes;
        const DataSet &rows = DBGrid->model()->dataSet();
        for (int row = 0; row < rows.rowCount(); ++row)
            codes << rows.value(row, QStringLiteral("SPCODE")).toString().trimmed();
        return codes;
    }

    std::function<bool(TestReport &)> refresh;
    bool opened = false;
    int refreshes = 0;
    Gate gate;
    std::atomic<int> computations{0};
    // Starts at the value a passing test must not see, so a computation that never ran fails these
    // checks too.
    std::atomic<bool> ranOnGuiThread{true};
    std::atomic<bool> ranOnOwnModule{false};
    std::atomic<bool> gatePassed{false};
};

// Checks once, without waiting, for a visible top-level widget named frmProcess, the wait window.
bool waitWindowShown()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QStringLiteral("frmProcess") && w->isVisible())
            return true;
    return false;
}

class ReportWorkTest : public ReportWindowFixture {};

TEST_F(ReportWorkTest, TheWindowPaintsWhileItComputesAndASecondClickStartsNothing)
{
    TestReport window;
    window.refresh = [](TestReport &w) {
        return w.computeGated(QStringLiteral("SELECT SPCODE FROM ZLSPINFO ORDER BY SPCODE"));
    };
    window.show();
    ScriptedResponder responder; // no message is expected

    struct During {
        bool timerFired = false;
        bool waitShown = false;
        bool countEnabled = true;
        bool gridEnabled = true;
        bool refreshOpened = true;
    } during;
    // Fires only while the event loop runs: the computation waits at the gate until it has.
    QTimer::singleShot(0, &window, [&] {
        during.timerFired = true;
        during.waitShown = waitWindowShown();
        during.countEnabled = window.btnCount->isEnabled();
        during.gridEnabled = window.DBGrid->isEnabled();
        QTest::mouseClick(window.btnCount, Qt::LeftButton); // the second click
        // This direct call raises refreshes to 2, but opened must stay false because the first
        // report is still running.
        window.RefreshRecord();                             // a refresh asked for otherwise
        during.refreshOpened = window.opened;
        // Opened last, after the state was recorded; left shut, pass would give up after a minute
        // and gatePassed would fail.
        window.gate.open();
    });
    // The checks below need this click to return only after the work has ended, so openReport must
    // run the event loop until then, which is also what lets the timer fire.
    QTest::mouseClick(window.btnCount, Qt::LeftButton);

    EXPECT_TRUE(during.timerFired);
    EXPECT_TRUE(window.gatePassed.load());
    EXPECT_TRUE(during.waitShown);
    EXPECT_FALSE(during.countEnabled);
    EXPECT_FALSE(during.gridEnabled);
    EXPECT_FALSE(during.refreshOpened);
    EXPECT_EQ(window.computations.load(), 1);
    EXPECT_EQ(window.refreshes, 2); // the disabled button took no click
    EXPECT_FALSE(window.ranOnGuiThread.load());
    EXPECT_TRUE(window.ranOnOwnModule.load());

    // The rows arrive, the controls come back and the wait window goes.
    EXPECT_TRUE(window.opened);
    // G1, G2 and G3 are the goods the fixture's ZLSPINFO is expected to hold.
    EXPECT_EQ(window.codesShown(), (QStringList{u("G1"), u("G2"), u("G3")}));
    EXPECT_TRUE(window.btnCount->isEnabled());
    EXPECT_TRUE(window.DBGrid->isEnabled());
    EXPECT_FALSE(waitWindowShown());
    EXPECT_TRUE(responder.shown().empty());

    // It computes again when asked once more.
    QTest::mouseClick(window.btnCount, Qt::LeftButton);
    // The gate is already open, so the second computation passes straight through and the count
    // reaches 2.
    EXPECT_EQ(window.computations.load(), 2);
}

TEST_F(ReportWorkTest, PagesAndTheWholeResultAreReadOffTheGuiThread)
{
    // With pages of 2 and three goods, the first page shows G1 G2, the next page G3, and paging up
    // returns G1 G2; wholeResult still reads all 3.
    globals().iPageSize = 2;
    auto onGui = std::make_shared<std::atomic<int>>(0);
    TestReport window;
    window.refresh = [onGui](TestReport &w) { return w.openKeyed(std::make_shared<GoodsPages>(onGui)); };
    window.show();
    QTest::mouseClick(window.btnCount, Qt::LeftButton);
    EXPECT_EQ(window.codesShown(), (QStringList{u("G1"), u("G2")}));
    QTest::mouseClick(window.btnNextPage, Qt::LeftButton);
    EXPECT_EQ(window.codesShown(), QStringList{u("G3")});
    QTest::mouseClick(window.btnUpPage, Qt::LeftButton);
    EXPECT_EQ(window.codesShown(), (QStringList{u("G1"), u("G2")}));
    const std::optional<DataSet> whole = window.wholeResult();
    ASSERT_TRUE(whole.has_value());
    EXPECT_EQ(whole->rowCount(), 3);
    // Zero means every page() and all() call, including the whole result's, came from off the GUI
    // thread.
    EXPECT_EQ(onGui->load(), 0);
}

struct FailureCase {
    // Used both by PrintTo and by the name generator, so it gives each instantiation its suffix,
    // such as ".../computed".
    const char *name;
    std::function<bool(TestReport &)> refresh;
};

// Lets gtest print a case by its name instead of dumping the struct's bytes in failure output.
void PrintTo(const FailureCase &c, std::ostream *os)
{
    *os << c.name;
}

class ReportWorkFailure : public ReportWorkTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ReportWorkFailure, ShowsTheReportsTextWithTheMessageAndLeavesTheGridEmpty)
{
    TestReport window;
    window.refresh = GetParam().refresh;
    window.show();
    ScriptedResponder responder;
    // Scripts an answer to the one message each failing form is expected to show.
    responder.answerYes();
    QTest::mouseClick(window.btnCount, Qt::LeftButton);

    EXPECT_FALSE(window.opened);
    ASSERT_EQ(responder.shown().size(), 1u);
    const QString text = responder.shown()[0].text;
    EXPECT_TRUE(text.startsWith(kFailureText)) << text.toStdString();
    // The table name must appear, so the message carries the database's error after the report's
    // own text.
    EXPECT_TRUE(text.contains(QStringLiteral("NO_SUCH_TABLE"))) << text.toStdString();
    EXPECT_EQ(window.DBGrid->model()->rowCount(), 0);
    EXPECT_TRUE(window.btnCount->isEnabled());
    EXPECT_FALSE(waitWindowShown());
}

INSTANTIATE_TEST_SUITE_P(
    EveryForm, ReportWorkFailure,
    ::testing::Values(FailureCase{"computed",
                                  [](TestReport &w) {
                                      // No timer opens the gate in this test, so it is opened
                                      // before computing; otherwise pass would wait a full minute.
                                      w.gate.open();
                                      return w.computeGated(QStringLiteral("SELECT SPCODE FROM NO_SUCH_TABLE"));
                                  }},
                      FailureCase{"statement",
                                  [](TestReport &w) {
                                      return w.openStatement(QStringLiteral("SELECT SPCODE FROM NO_SUCH_TABLE"),
                                                             QStringLiteral("SPCODE"));
                                  }},
                      FailureCase{"keyed",
                                  [](TestReport &w) {
                                      return w.openKeyed(std::make_shared<GoodsPages>(
                                          std::make_shared<std::atomic<int>>(0), QStringLiteral("NO_SUCH_TABLE")));
                                  }}),
    [](const ::testing::TestParamInfo<FailureCase> &info) { return std::string(info.param.name); });

TEST_F(ReportWorkTest, AWindowClosedWhileItComputesClosesWhenTheWorkEndsAndShowsNothing)
{
    auto *window = new TestReport;
    // With WA_DeleteOnClose, a close that goes through schedules deletion; QPointer then shows
    // whether the window was actually destroyed.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->refresh = [](TestReport &w) { return w.computeGated(QStringLiteral("SELECT SPCODE FROM ZLSPINFO")); };
    window->show();
    const QPointer<TestReport> alive(window);
    ScriptedResponder responder;
    bool closedAtOnce = true;
    QTimer::singleShot(0, window, [&] {
        // close is refused while the work runs, so it returns false; the window hides only once
        // the work ends, and no rows or message appear.
        closedAtOnce = window->close();
        window->gate.open();
    });
    QTest::mouseClick(window->btnCount, Qt::LeftButton);

    EXPECT_FALSE(closedAtOnce);
    EXPECT_TRUE(responder.shown().empty());
    ASSERT_TRUE(alive);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->opened);
    EXPECT_EQ(window->DBGrid->model()->rowCount(), 0);
    // Runs the pending deferred deletes, so alive turning null proves the refused close was
    // carried out after the work ended.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(alive);
}

} // namespace
