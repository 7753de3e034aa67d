/*
 * Drives the print manager window TfrmBillReport through scripted dialogs and checks what it hands
 * to the report engine and what it writes to the REPORTS table, the ini settings and exported
 * files. SetUp installs report-run and template-check hooks: the run hook records each call in
 * calls, then returns outcome or throws failure, and TearDown restores the previous hooks.
 * ShowReport shows the window as a dialog and returns when it closes. The first answerBy of a
 * ScriptedResponder acts inside the open window, and later queued answers reply in order to the
 * boxes and dialogs it raises. Assertions after ShowReport read the recorded calls, texts() of the
 * boxes and the database.
 */
#include "engine/core/IniFile.h"
#include "engine/printing/ReportCatalog.h"
#include "support/DmTest.h"
#include "support/FormTesting.h"
#include "support/ScriptedResponder.h"
#include "windows/printing/Unit_BillReport.h"
#include "windows/printing/Unit_ImPortReport.h"
#include "windows/widgets/DataGrid.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

using FormTesting::q;

namespace {

// The ini section that both setting() overloads read and write, and that the keep-open case clears
// with deleteKey.
const QString kSysSet = QStringLiteral("SysSet");

void click(QAbstractButton *button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

// A file dialog answered with the path, as the user picks it.
ScriptedResponder::Driver chooseFile(const QString &path)
{
    return [path](QDialog &dialog) {
        // The cast assumes the next dialog is a QFileDialog; done(Accepted) makes the window's
        // exec return as if the user confirmed that path.
        static_cast<QFileDialog &>(dialog).selectFile(path);
        dialog.done(QDialog::Accepted);
    };
}

// Answers a QInputDialog with text exactly as given, spaces included, so the window's own trimming
// is what the " A2 " rename exercises.
ScriptedResponder::Driver typeAnswer(const QString &text)
{
    return [text](QDialog &dialog) {
        auto &box = static_cast<QInputDialog &>(dialog);
        box.setTextValue(text);
        box.done(QDialog::Accepted);
    };
}

// Collects "title|text" for each message box in the order shown, skipping the window itself, the
// import dialog and file and input dialogs, so tests compare only what was said to the user.
QStringList texts(const ScriptedResponder &responder)
{
    QStringList result;
    for (const ShownDialog &shown : responder.shown())
        if (shown.className != QLatin1String("TfrmBillReport") &&
            shown.className != QLatin1String("TfrmImPortReport") && shown.className != QLatin1String("QFileDialog") &&
            shown.className != QLatin1String("QInputDialog"))
            result << shown.title + QLatin1Char('|') + shown.text;
    return result;
}

// What the report engine was asked to do.
struct RunCall {
    // Template bytes, mode and printer name the window passed, and the master and detail rows it
    // built.
    QByteArray bytes;
    RunMode mode;
    QString printer;
    ReportData data;
};

class BillReport : public DmTest {
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        // Emptied first so only the templates a test adds are listed.
        execSql(QStringLiteral("DELETE FROM REPORTS"));
        // The hook records the call before anything else, so a failing run is still counted. It
        // then runs during, which lets a test change the database while the run is open. A
        // non-empty failure throws instead of returning outcome.
        m_previousRun = TfrmBillReport::setReportRun(
            [this](const QByteArray &bytes, RunMode mode, const ReportData &data, const QString &printer, QWidget *) {
                calls.push_back({bytes, mode, printer, data});
                if (during)
                    during();
                if (!failure.isEmpty())
                    throw std::runtime_error(failure.toStdString());
                return outcome;
            });
        // Files starting "bad" stand for what the engine cannot load.
        m_previousCheck = TfrmBillReport::setTemplateCheck(
            [](const QByteArray &bytes) { return bytes.startsWith("bad") ? q("不是报表格式文件") : QString(); });
    }
    void TearDown() override
    {
        // The window is destroyed while the test's hooks are still installed and before the
        // database fixture is torn down.
        w.reset();
        TfrmBillReport::setReportRun(m_previousRun);
        TfrmBillReport::setTemplateCheck(m_previousCheck);
        DmTest::TearDown();
    }

    // The type is stored as the TBillType's int. ORDERNO sets the listing order, which is why T1
    // (1) lists before T2 (2) whatever the insert order.
    void addTemplate(const QString &name, TBillType type, int orderNo, const QByteArray &bytes, bool visible = true)
    {
        execSql(QStringLiteral("INSERT INTO REPORTS (REPORTNAME, ORDERNO, ISVISIBLE, TYPE, REPORTOBJ) "
                               "VALUES (?, ?, ?, ?, ?)"),
                {name, orderNo, visible, int(type), bytes});
    }
    // Reads back a template's REPORTOBJ by name, to compare exact bytes after design, import or a
    // refused change.
    QByteArray stored(const QString &name)
    {
        return scalar(QStringLiteral("SELECT REPORTOBJ FROM REPORTS WHERE REPORTNAME = ?"), {name}).toByteArray();
    }
    // A delivery (or another kind of BUSBILL) with lines stored out of order.
    void trade(const char *code, const char *type)
    {
        // YSMONEY 10 and GETEDMONEY 4 give the NOGET of 6 the first test expects. Lines are
        // inserted SH 2 then 1, so a detail ordered 1, 2 proves the window sorts by SH. SPCODE is
        // "code-sh", e.g. "D2-1".
        execSql(QStringLiteral("INSERT INTO BUSBILL (BILLCODE, BILLTYPE, YSMONEY, GETEDMONEY) VALUES (?, ?, 10, 4)"),
                {q(code), q(type)});
        for (int sh : {2, 1})
            execSql(QStringLiteral("INSERT INTO BUSBILL_2 (BILLCODE, SH, SPCODE, SPQTY) VALUES (?, ?, ?, 1)"),
                    {q(code), sh, QStringLiteral("%1-%2").arg(q(code)).arg(sh)});
    }
    bool printed(const char *table, const char *code)
    {
        // The table name is spliced into the SQL, and the code is bound as a parameter.
        return scalar(QStringLiteral("SELECT ISPRINT FROM %1 WHERE BILLCODE = ?").arg(QLatin1String(table)), {q(code)})
            .toBool();
    }
    // The getter returns an empty QString when the key is absent, which the keep-open test relies
    // on.
    void setting(const QString &key, const QString &value) { IniFile(iniPath()).writeString(kSysSet, key, value); }
    QString setting(const QString &key) { return IniFile(iniPath()).readString(kSysSet, key, QString()); }

    // The print manager, made after the settings a test writes.
    TfrmBillReport &window()
    {
        // Made once per test; later calls return the same window, which TearDown destroys.
        if (!w)
            w = std::make_unique<TfrmBillReport>();
        return *w;
    }
    // Reads names through dataRow so the result follows the grid's displayed order rather than
    // storage order.
    QStringList listed() const
    {
        QStringList names;
        const DataSetModel *model = w->DBGrid->model();
        for (int row = 0; row < model->rowCount(); ++row)
            names << model->fieldValue(model->dataRow(row), QStringLiteral("REPORTNAME")).toString();
        return names;
    }
    // Returns the field of the first row with that name, or an invalid QVariant when none matches.
    QVariant listedValue(const QString &name, const char *field) const
    {
        const DataSetModel *model = w->DBGrid->model();
        for (int row = 0; row < model->rowCount(); ++row)
            if (model->fieldValue(model->dataRow(row), QStringLiteral("REPORTNAME")).toString() == name)
                return model->fieldValue(model->dataRow(row), QLatin1String(field));
        return {};
    }
    QPoint rowPoint(const QString &name) const
    {
        QTableView *view = w->DBGrid->view();
        // indexOf gives -1 for a missing name; EXPECT_GE reports it with the name instead of
        // clicking nowhere.
        const int row = int(listed().indexOf(name));
        EXPECT_GE(row, 0) << name.toStdString();
        // Column 1 is used; the point is the cell's centre in viewport coordinates.
        return view->visualRect(view->model()->index(row, 1)).center();
    }
    void clickRow(const QString &name)
    {
        // A real click, so the window's current template changes the way a user's selection would.
        QTest::mouseClick(w->DBGrid->view()->viewport(), Qt::LeftButton, {}, rowPoint(name));
    }

    // Window made by window(); tests that build their own window on the stack leave this empty.
    std::unique_ptr<TfrmBillReport> w;
    std::vector<RunCall> calls;
    // Returned by every run: printed tells whether the job reached the printer, designed carries
    // the bytes a design run saved.
    RunOutcome outcome;
    // When non-empty, every run throws std::runtime_error with this text.
    QString failure;
    std::function<void()> during;

private:
    // The hooks in place before SetUp, put back in TearDown.
    ReportRun m_previousRun;
    TemplateCheck m_previousCheck;
};

// ---- running templates ----------------------------------------------------------------------

TEST_F(BillReport, RunButtonsRunTheChosenTemplateOnTheDocumentTheWindowWasOpenedWith)
{
    // Inserted out of order on purpose. "Return" is of another type and must not be listed for
    // btSXCH.
    addTemplate(QStringLiteral("T2"), btSXCH, 2, "two");
    addTemplate(QStringLiteral("T1"), btSXCH, 1, "one");
    addTemplate(QStringLiteral("Return"), btSXTH, 0, "return");
    trade("D1", "XS");
    trade("D2", "XS");
    // With "1" the keep-open button starts checked, so the window stays open across all four runs.
    setting(QStringLiteral("printfclosefrm"), QStringLiteral("1"));
    setting(QStringLiteral("Printer"), q("打印机A"));

    TfrmBillReport &report = window();
    EXPECT_EQ(report.windowTitle(), q("单据格式管理"));
    ScriptedResponder responder;
    std::vector<bool> openAfter;
    responder.answerBy([&](QDialog &) {
        EXPECT_EQ(listed(), (QStringList{QStringLiteral("T1"), QStringLiteral("T2")}));
        EXPECT_EQ(report.ComboBox1->currentText(), q("打印机A"));
        EXPECT_TRUE(report.btnCloseFrm->isChecked());
        // T2 is selected, then preview, print and design each run it, giving the first three
        // calls.
        clickRow(QStringLiteral("T2"));
        for (QPushButton *button : {report.btnYes, report.btnPrint, report.btnDes}) {
            click(button);
            openAfter.push_back(report.isVisible());
        }
        clickRow(QStringLiteral("T1"));
        // A double click on a row previews that row's template, giving the fourth call with T1's
        // bytes.
        QTest::mouseDClick(report.DBGrid->view()->viewport(), Qt::LeftButton, {}, rowPoint(QStringLiteral("T1")));
    });
    // The code is padded with spaces; the data checks below show it is trimmed to D2 and not
    // confused with D1.
    report.ShowReport(btSXCH, QStringLiteral(" D2 "));
    EXPECT_TRUE(responder.unexpected().empty());
    EXPECT_EQ(report.MyBillType, btSXCH);
    EXPECT_EQ(openAfter, (std::vector<bool>{true, true, true}));

    ASSERT_EQ(calls.size(), 4u);
    const RunMode modes[] = {RunMode::Preview, RunMode::Print, RunMode::Design, RunMode::Preview};
    const char *bytes[] = {"two", "two", "two", "one"};
    for (std::size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(calls[i].mode, modes[i]);
        EXPECT_EQ(calls[i].bytes, QByteArray(bytes[i]));
        EXPECT_EQ(calls[i].printer, q("打印机A"));
        const ReportData &data = calls[i].data;
        ASSERT_EQ(data.master.rowCount(), 1);
        EXPECT_EQ(data.master.value(data.masterRow, QStringLiteral("BILLCODE")).toString(), QStringLiteral("D2"));
        // NOGET is derived as YSMONEY minus GETEDMONEY: 10 - 4 = 6.
        EXPECT_EQ(data.master.value(data.masterRow, QStringLiteral("NOGET")).value<Decimal>(), Decimal::fromInt(6));
        ASSERT_EQ(data.detail.rowCount(), 2);
        // Detail rows come back ordered by SH (1, 2) although trade() stored them 2, 1.
        EXPECT_EQ(data.detail.value(0, QStringLiteral("SPCODE")).toString(), QStringLiteral("D2-1"));
        EXPECT_EQ(data.detail.value(1, QStringLiteral("SPCODE")).toString(), QStringLiteral("D2-2"));
    }
}

TEST_F(BillReport, APrintMarksTheOpenedDocumentOnlyWhenItReachedThePrinterAndItsTypeMarks)
{
    trade("D1", "XS");
    trade("D2", "XS");
    // A customer order in DBILL, so one case checks marking in a table other than BUSBILL.
    execSql(QStringLiteral("INSERT INTO DBILL (BILLCODE, BILLTYPE, BILLQTY, BILLDHQTY) VALUES ('O1', 'XS', 5, 0)"));
    // One template per type, named T plus the type's int, so each case finds something to print.
    for (TBillType type : {btSXCH, btSXCHD, btDaySale})
        addTemplate(QStringLiteral("T%1").arg(int(type)), type, 1, "t");
    setting(QStringLiteral("printfclosefrm"), QStringLiteral("1"));

    // A form hands over its header row and lines; a report its rows, which name documents too.
    const auto rowsOf = [this](const char *code) {
        ReportData data;
        data.master = dm().query(QStringLiteral("SELECT * FROM BUSBILL WHERE BILLCODE = ?"), {q(code)});
        data.detail = data.master;
        return data;
    };
    struct Case {
        const char *what;
        TBillType type;
        std::function<void(TfrmBillReport &)> open;
        bool printed;
        const char *table;
        const char *code;
        bool flagged;
    } cases[] = {
        {"delivery printed", btSXCH, [](TfrmBillReport &r) { r.ShowReport(btSXCH, QStringLiteral("D2")); }, true,
         "BUSBILL", "D2", true},
        {"delivery print cancelled", btSXCH, [](TfrmBillReport &r) { r.ShowReport(btSXCH, QStringLiteral("D2")); },
         false, "BUSBILL", "D2", false},
        {"customer order printed", btSXCHD, [](TfrmBillReport &r) { r.ShowReport(btSXCHD, QStringLiteral("O1")); },
         true, "DBILL", "O1", true},
        {"delivery printed from its form", btSXCH, [&](TfrmBillReport &r) { r.ShowReport(btSXCH, rowsOf("D2")); }, true,
         "BUSBILL", "D2", true},
        {"report rows printed", btDaySale, [&](TfrmBillReport &r) { r.ShowReport(btDaySale, rowsOf("D2")); }, true,
         "BUSBILL", "D2", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Flags are cleared before each case so a mark left by an earlier case cannot pass the
        // check.
        execSql(QStringLiteral("UPDATE BUSBILL SET ISPRINT = FALSE"));
        execSql(QStringLiteral("UPDATE DBILL SET ISPRINT = FALSE"));
        // A false printed is how the run reports a cancelled print dialog.
        outcome.printed = c.printed;
        TfrmBillReport report;
        ScriptedResponder responder;
        // The first dialog shown is the window itself; pressing print there makes one run.
        responder.answerBy([&](QDialog &) { click(report.btnPrint); });
        c.open(report);
        EXPECT_TRUE(responder.unexpected().empty());
        EXPECT_EQ(printed(c.table, c.code), c.flagged);
        EXPECT_FALSE(printed("BUSBILL", "D1")); // never the document beside it
    }
}

TEST_F(BillReport, ReportsPrintTheRowsTheyHandOverWithTheirPeriod)
{
    addTemplate(QStringLiteral("Day"), btDaySale, 1, "day");
    ReportData rows;
    // Two dated rows, so the handed-over detail can be counted unchanged (2 rows).
    rows.master = DataSet({QStringLiteral("DDATE"), QStringLiteral("MONEY")});
    rows.master.appendRow({QDate(2024, 3, 1), 10});
    rows.master.appendRow({QDate(2024, 3, 2), 20});
    rows.detail = rows.master;

    TfrmBillReport &report = window();
    // The period set before ShowReport should reach the engine as beginDate and endDate.
    report.FBeginDate = QDateTime(QDate(2024, 3, 1), QTime(0, 0));
    report.FEndDate = QDateTime(QDate(2024, 3, 31), QTime(0, 0));
    ScriptedResponder responder;
    responder.answerBy([&](QDialog &) { click(report.btnYes); });
    report.ShowReport(btDaySale, rows);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].data.detail.rowCount(), 2);
    EXPECT_EQ(calls[0].data.beginDate, report.FBeginDate);
    EXPECT_EQ(calls[0].data.endDate, report.FEndDate);
}

TEST_F(BillReport, TheWindowClosesAfterARunUnlessKeptOpenAlsoAfterAFailure)
{
    addTemplate(QStringLiteral("T1"), btSXCH, 1, "one");
    trade("D1", "XS");
    const struct {
        bool keepOpen;
        const char *failure;
    } cases[] = {{false, ""}, {false, "模板损坏"}, {true, ""}, {true, "模板损坏"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.keepOpen << " " << c.failure);
        failure = q(c.failure);
        TfrmBillReport report;
        // Unchecked by default because the key is deleted at the end of every case.
        EXPECT_FALSE(report.btnCloseFrm->isChecked());
        bool visibleAfter = false;
        ScriptedResponder responder;
        responder.answerBy([&](QDialog &) {
            if (c.keepOpen)
                click(report.btnCloseFrm);
            click(report.btnYes);
            // Read right after the run returns, before the window would otherwise be closed by the
            // test.
            visibleAfter = report.isVisible();
        });
        // A failure raises an error box, which this queued Yes answers.
        if (!failure.isEmpty())
            responder.answerYes();
        report.ShowReport(btSXCH, QStringLiteral("D1"));
        EXPECT_EQ(visibleAfter, c.keepOpen);
        EXPECT_EQ(texts(responder), failure.isEmpty() ? QStringList() : QStringList{q("错误提示|错误信息：模板损坏")});
        // The choice is kept for the next window; reset for the next case.
        EXPECT_EQ(setting(QStringLiteral("printfclosefrm")), c.keepOpen ? QStringLiteral("1") : QString());
        // Removing the key restores the default for the next case's fresh window.
        IniFile(iniPath()).deleteKey(kSysSet, QStringLiteral("printfclosefrm"));
    }
}

TEST_F(BillReport, PrintingDirectlyNeedsAPrinterName)
{
    addTemplate(QStringLiteral("T1"), btSXCH, 1, "one");
    trade("D1", "XS");
    setting(QStringLiteral("printfclosefrm"), QStringLiteral("1"));

    TfrmBillReport &report = window();
    // With no saved printer the box shows its prompt text.
    EXPECT_EQ(report.ComboBox1->currentText(), q("请选择打印机"));
    ScriptedResponder responder;
    responder.answerBy([&](QDialog &) {
        // The unchanged box holds a name no printer has: the engine asks for the printer.
        click(report.btnPrint);
        // A name typed with spaces, then cleared. The typed name is saved trimmed; the blank box
        // refuses to print with a warning.
        report.ComboBox1->setEditText(q(" 打印机B "));
        report.ComboBox1->setEditText(QString());
        // This second print reaches no run: the blank box gives the warning answered by the queued
        // Yes.
        click(report.btnPrint);
        report.ComboBox1->hidePopup();
        EXPECT_TRUE(report.isVisible());
    });
    responder.answerYes();
    report.ShowReport(btSXCH, QStringLiteral("D1"));

    ASSERT_EQ(calls.size(), 1u);
    // The first print went through with the prompt text as the printer name.
    EXPECT_EQ(calls[0].printer, q("请选择打印机"));
    // The window plus the one warning; the first print raised no box.
    ASSERT_EQ(responder.shown().size(), 2u);
    EXPECT_EQ(responder.shown()[1].kind, MsgKind::Warning);
    EXPECT_EQ(texts(responder), QStringList{q("系统警告|请选择打印机。")});
    // A blank box is never saved over the printer chosen last.
    EXPECT_EQ(setting(QStringLiteral("Printer")), q("打印机B"));
}

TEST_F(BillReport, ThePrinterBoxListsTheInstalledPrintersOrSaysWhyItCannot)
{
    addTemplate(QStringLiteral("T1"), btSXCH, 1, "one");
    trade("D1", "XS");
    const struct {
        const char *name;
        // Replaces the window's printer lister for this case: one case returns two names, the
        // other throws.
        TfrmBillReport::PrinterList list;
        QStringList items;
        QStringList shown;
    } cases[] = {
        {"listed",
         [] {
             return QStringList{q("打印机A"), q("打印机B")};
         },
         {q("打印机A"), q("打印机B")},
         {}},
        {"no printing service",
         []() -> QStringList { throw std::runtime_error("打印服务不可用"); },
         {},
         {q("错误提示|获取打印机失败：打印服务不可用")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Saved and put back after ShowReport so later tests see the usual lister.
        const TfrmBillReport::PrinterList previous = TfrmBillReport::setPrinterList(c.list);
        TfrmBillReport report;
        QStringList items;
        ScriptedResponder responder;
        responder.answerBy([&](QDialog &) {
            // Opening the popup is what makes the window fill the list, or report the lister's
            // exception.
            report.ComboBox1->showPopup();
            report.ComboBox1->hidePopup();
            for (int i = 0; i < report.ComboBox1->count(); ++i)
                items << report.ComboBox1->itemText(i);
            EXPECT_EQ(report.ComboBox1->currentText(), q("请选择打印机")); // the choice stays
            // Closes the window without running anything, so calls stay untouched.
            report.reject();
        });
        // One Yes is queued per box the case expects.
        for (int i = 0; i < c.shown.size(); ++i)
            responder.answerYes();
        report.ShowReport(btSXCH, QStringLiteral("D1"));
        TfrmBillReport::setPrinterList(previous);
        EXPECT_EQ(items, c.items);
        EXPECT_EQ(texts(responder), c.shown);
    }
}

TEST_F(BillReport, DesigningStoresTheSavedTemplateAndAFailedStoreKeepsTheOldOne)
{
    addTemplate(QStringLiteral("T1"), btSXCH, 1, "one");
    trade("D1", "XS");
    setting(QStringLiteral("printfclosefrm"), QStringLiteral("1"));

    TfrmBillReport &report = window();
    ScriptedResponder responder;
    responder.answerBy([&](QDialog &) {
        // The next design run returns these bytes, which the window stores over the selected T1.
        outcome.designed = "designed";
        click(report.btnDes);
        EXPECT_EQ(stored(QStringLiteral("T1")), QByteArray("designed"));

        // Another window renames the template while the designer is open.
        during = [this] { execSql(QStringLiteral("UPDATE REPORTS SET REPORTNAME = 'T9' WHERE REPORTNAME = 'T1'")); };
        outcome.designed = "lost";
        click(report.btnDes);
    });
    responder.answerYes();
    report.ShowReport(btSXCH, QStringLiteral("D1"));

    EXPECT_EQ(texts(responder), QStringList{q("错误提示|错误信息：没有找到报表格式：T1")});
    // The failed store leaves the bytes from the first design under the new name.
    EXPECT_EQ(stored(QStringLiteral("T9")), QByteArray("designed"));
    // The second design opened the stored "designed" bytes, not the "one" it was listed with.
    EXPECT_EQ(calls.back().bytes, QByteArray("designed"));
}

// ---- opening and the catalogue ----------------------------------------------------------------

TEST_F(BillReport, WithoutTemplatesEveryTemplateActionSaysSo)
{
    trade("D1", "XS");
    TfrmBillReport &report = window();
    ScriptedResponder responder;
    // Every button that needs a selected template; with an empty list each one only says so.
    const QList<QPushButton *> actions{report.btnYes,      report.btnPrint, report.btnDes,
                                       report.btnEditName, report.btnOutFR, report.btnEditSN,
                                       report.btnDel,      report.btnShow,  report.btnHi};
    responder.answerBy([&](QDialog &) {
        for (QPushButton *button : actions)
            click(button);
        EXPECT_TRUE(report.isVisible());
    });
    // One Yes per button, for the nine identical boxes.
    for (int i = 0; i < actions.size(); ++i)
        responder.answerYes();
    report.ShowReport(btSXCH, QStringLiteral("D1"));
    EXPECT_EQ(texts(responder), QStringList(actions.size(), q("友情提示|没有报表记录")));
    // No button reached the report engine.
    EXPECT_TRUE(calls.empty());
}

TEST_F(BillReport, AWindowWhoseDataCannotLoadIsNotShown)
{
    addTemplate(QStringLiteral("T1"), btSXCH, 1, "one");
    ScriptedResponder responder;
    responder.answerYes();
    // No document is coded NONE, so loading fails before the window appears.
    window().ShowReport(btSXCH, QStringLiteral("NONE"));
    EXPECT_EQ(texts(responder), QStringList{q("错误提示|载入报表数据出错：没有找到单据：NONE")});
    // Only the error box was shown, never the window.
    EXPECT_EQ(responder.shown().size(), 1u);
}

TEST_F(BillReport, RenameOrderHideAndDeleteChangeTheStoredTemplates)
{
    addTemplate(QStringLiteral("A"), btSXCH, 1, "a");
    addTemplate(QStringLiteral("B"), btSXCH, 2, "b");
    // A name already taken by another type, so the rename to it is refused across types.
    addTemplate(QStringLiteral("Taken"), btCKJH, 1, "t");
    trade("D1", "XS");

    TfrmBillReport &report = window();
    ScriptedResponder responder;
    responder.answerBy([&](QDialog &) {
        clickRow(QStringLiteral("A"));
        // The queued answers, in order, are: "Taken" then Yes to the refusal; " A2 " (saved
        // trimmed); "x" then Yes to the not-a-number box; "5"; No to the first delete; Yes to the
        // second.
        click(report.btnEditName); // a name of another type: refused
        click(report.btnEditName); // renamed
        EXPECT_EQ(listed(), (QStringList{QStringLiteral("A2"), QStringLiteral("B")}));
        click(report.btnEditSN);
        click(report.btnEditSN);
        EXPECT_EQ(listedValue(QStringLiteral("A2"), "ORDERNO").toInt(), 5);

        // Hidden, it stays listed unticked until the list is loaded again.
        click(report.btnHi);
        EXPECT_EQ(listed(), (QStringList{QStringLiteral("A2"), QStringLiteral("B")}));
        EXPECT_FALSE(listedValue(QStringLiteral("A2"), "ISVISIBLE").toBool());
        // The first toggle lists hidden templates too, ordered by ORDERNO (B 2, then A2 5). The
        // second goes back to visible ones and saves reportsstate "0".
        click(report.btnState);
        EXPECT_EQ(listed(), (QStringList{QStringLiteral("B"), QStringLiteral("A2")}));
        click(report.btnState);
        EXPECT_EQ(listed(), QStringList{QStringLiteral("B")});

        click(report.btnDel); // answered no
        // B is the only row listed, so that is what the confirmed delete removes.
        click(report.btnDel); // answered yes
        EXPECT_TRUE(listed().isEmpty());
    });
    responder.answerBy(typeAnswer(QStringLiteral("Taken")))
        .answerYes()
        .answerBy(typeAnswer(QStringLiteral(" A2 ")))
        .answerBy(typeAnswer(QStringLiteral("x")))
        .answerYes()
        .answerBy(typeAnswer(QStringLiteral("5")))
        .answerNo()
        .answerYes();
    report.ShowReport(btSXCH, QStringLiteral("D1"));

    EXPECT_TRUE(responder.unexpected().empty());
    EXPECT_EQ(texts(responder), (QStringList{q("错误提示|更改失败：") + ReportCatalog::takenNameText(),
                                             q("友情提示|不是合法的数字，请输入数字。"), q("系统询问|是否要删除？"),
                                             q("系统询问|是否要删除？")}));
    EXPECT_EQ(setting(QStringLiteral("reportsstate")), QStringLiteral("0"));
    // A2 survives, hidden with ORDERNO 5, and only B was deleted.
    EXPECT_EQ(scalar(QStringLiteral("SELECT LIST(REPORTNAME) FROM REPORTS WHERE TYPE = ?"), {int(btSXCH)}).toString(),
              QStringLiteral("A2"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT ORDERNO FROM REPORTS WHERE REPORTNAME = 'A2'")).toInt(), 5);
    EXPECT_EQ(scalar(QStringLiteral("SELECT ISVISIBLE FROM REPORTS WHERE REPORTNAME = 'A2'")).toBool(), false);
}

TEST_F(BillReport, ImportChecksNameFileAndDuplicateInOrderThenStoresTheFile)
{
    addTemplate(q("已有"), btCKJH, 1, "t");
    trade("D1", "XS");
    const QString goodFile = folder() + QStringLiteral("/good.fr3");
    const QString goneFile = folder() + QStringLiteral("/gone.fr3");
    const QString badFile = folder() + QStringLiteral("/bad.fr3");
    // sizeof minus one drops only the terminator, so the embedded NUL and high bytes stay in the
    // file compared later.
    const char raw[] = "<report>\0\xff\xfe</report>";
    const QByteArray good(raw, sizeof raw - 1);
    const auto write = [](const QString &path, const QByteArray &bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    write(goodFile, good);
    write(badFile, "bad");

    // What the dialog says to the name and file it is given, before any later check.
    const struct {
        const char *name;
        QString file;
        const char *says;
    } refused[] = {
        {" ", QString(), "请输入报表格式名称。"},
        {"新格式", QString(), "请选择格式文件。"},
        {" 已有 ", goneFile, "已存在该格式名称，请重新输入另外一个名称。"},
        {"新格式", goneFile, "选择的格式文件已不存在，请重新选择。"},
    };
    TfrmBillReport &report = window();
    for (const auto &c : refused) {
        SCOPED_TRACE(c.says);
        // Rewritten each case, since every case deletes it after the file is chosen.
        write(goneFile, "x");
        ScriptedResponder responder;
        responder.answerBy([&](QDialog &) { click(report.btnInFR); });
        responder.answerBy([&](QDialog &d) {
            auto &dialog = static_cast<TfrmImPortReport &>(d);
            EXPECT_EQ(dialog.windowTitle(), q("导入报表格式"));
            EXPECT_TRUE(dialog.edtFileName->isReadOnly());
            dialog.edtName->setText(q(c.name));
            if (!c.file.isEmpty())
                click(dialog.btnBrowse);
            // The file goes away after it was chosen.
            QFile::remove(goneFile);
            click(dialog.BitBtn1);
            // After a refused OK the import is not marked selected; BitBtn2 then closes the
            // dialog.
            EXPECT_FALSE(dialog.FisSelect);
            click(dialog.BitBtn2);
        });
        if (!c.file.isEmpty())
            responder.answerBy(chooseFile(c.file));
        responder.answerYes();
        report.ShowReport(btSXCH, QStringLiteral("D1"));
        EXPECT_EQ(texts(responder), QStringList{q("友情提示|") + q(c.says)});
    }
    // None of the refused imports added a row.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM REPORTS")).toInt(), 1);

    // A file the engine cannot load is refused; a good one is stored as it is, under the type.
    ScriptedResponder responder;
    // Queues the import dialog's answer, its file choice and the Yes for the box that follows.
    auto importFile = [&](const QString &name, const QString &path) {
        responder.answerBy([&, name](QDialog &d) {
            auto &dialog = static_cast<TfrmImPortReport &>(d);
            dialog.edtName->setText(name);
            click(dialog.btnBrowse);
            click(dialog.BitBtn1);
        });
        responder.answerBy(chooseFile(path)).answerYes();
    };
    responder.answerBy([&](QDialog &) {
        click(report.btnInFR);
        click(report.btnInFR);
        EXPECT_EQ(listed(), QStringList{q("新格式")});
    });
    importFile(q("坏格式"), badFile);
    // The name is stored trimmed, and the good file's bytes are stored exactly, NULs included.
    importFile(q(" 新格式 "), goodFile);
    report.ShowReport(btSXCH, QStringLiteral("D1"));
    EXPECT_EQ(texts(responder), (QStringList{q("错误提示|导入失败：不是报表格式文件"),
                                             q("友情提示|导入成功，如需更改显示顺序，可点击更改序号进行排序")}));
    EXPECT_EQ(stored(q("新格式")), good);
    // The import takes the type the window was opened with, here btSXCH.
    EXPECT_EQ(scalar(QStringLiteral("SELECT TYPE FROM REPORTS WHERE REPORTNAME = ?"), {q("新格式")}).toInt(),
              int(btSXCH));
}

// The engine's own reader judges both: an imported file and a template already stored. Its
// reason shows in the window's box, short however large the template, and nothing is stored.
TEST_F(BillReport, AHostileTemplateIsRefusedWithItsReasonOnImportAndOnPreview)
{
    // Empty hooks leave the window to its own template reader and run; TearDown puts the test's
    // previous hooks back afterwards.
    TfrmBillReport::setTemplateCheck({});
    TfrmBillReport::setReportRun({});
    const auto withText = [](const QString &text) {
        return QStringLiteral("<velmo-report version=\"1\"><band kind=\"title\"><text name=\"合计\">%1</text>"
                              "</band></velmo-report>")
            .arg(text)
            .toUtf8();
    };
    // SUM inside SUM would go through the rows once per row, 14 levels deep.
    const QByteArray nested = withText(q("[") + q("SUM(").repeated(14) + q("SPQTY") + QString(14, u')') + q("]"));
    // Stored directly, past the import check, so the preview is what refuses it.
    addTemplate(q("已有"), btSXCH, 1, nested);
    trade("D1", "XS");
    const QString file = folder() + QStringLiteral("/deep.fr3");
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // An expression nested 15000 parentheses deep, refused at import for going over 100
        // levels.
        out.write(withText(q("[") + QString(15000, u'(') + q("1") + QString(15000, u')') + q("]")));
    }

    TfrmBillReport &report = window();
    ScriptedResponder responder;
    responder.answerBy([&](QDialog &) {
        click(report.btnInFR);
        clickRow(q("已有"));
        click(report.btnYes);
    });
    responder.answerBy([&](QDialog &d) {
        auto &dialog = static_cast<TfrmImPortReport &>(d);
        dialog.edtName->setText(q("新格式"));
        click(dialog.btnBrowse);
        click(dialog.BitBtn1);
    });
    // Answers, in order: the import dialog, its file choice, and one Yes for each of the two error
    // boxes.
    responder.answerBy(chooseFile(file)).answerYes().answerYes();
    report.ShowReport(btSXCH, QStringLiteral("D1"));

    const QStringList shown = texts(responder);
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[0].startsWith(q("错误提示|导入失败：对象 合计 的表达式"))) << shown[0].toStdString();
    EXPECT_TRUE(shown[0].contains(q("嵌套超过 100 层"))) << shown[0].toStdString();
    EXPECT_TRUE(shown[1].startsWith(q("错误提示|错误信息：对象 合计 的表达式"))) << shown[1].toStdString();
    EXPECT_TRUE(shown[1].contains(q("SUM 不能用在 SUM 之内"))) << shown[1].toStdString();
    // Each message stays short even though the refused file holds over 30000 characters.
    for (const QString &text : shown)
        EXPECT_LT(text.size(), 300);
    EXPECT_EQ(scalar(QStringLiteral("SELECT LIST(REPORTNAME) FROM REPORTS")).toString(), q("已有"));
    // Neither refusal changed the stored template's bytes.
    EXPECT_EQ(stored(q("已有")), nested);
}

TEST_F(BillReport, ExportWritesTheTemplateUnderAFr3Name)
{
    // Template bytes with a NUL and 0xff, so the export must write raw bytes.
    const char raw[] = "A\0B\xff";
    const QByteArray bytes(raw, sizeof raw - 1);
    addTemplate(QStringLiteral("a"), btSXCH, 1, bytes);
    trade("D1", "XS");
    const struct {
        const char *chosen;
        const char *written;
    } cases[] = {{"out", "out.fr3"}, {"kept.FR3", "kept.FR3"}, {"old.fr3", "old.fr3"}};
    {
        // An existing file is overwritten.
        QFile old(folder() + QStringLiteral("/old.fr3"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // Longer than the template, so an equal read-back shows the file was truncated, not
        // written over in place.
        old.write("previous content, longer than the template");
    }
    TfrmBillReport &report = window();
    ScriptedResponder responder;
    responder.answerBy([&](QDialog &) {
        for (std::size_t i = 0; i < std::size(cases); ++i)
            click(report.btnOutFR);
    });
    for (const auto &c : cases)
        responder.answerBy(chooseFile(folder() + QLatin1Char('/') + QLatin1String(c.chosen))).answerYes();
    report.ShowReport(btSXCH, QStringLiteral("D1"));

    QStringList expected;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.chosen);
        const QString path = folder() + QLatin1Char('/') + QLatin1String(c.written);
        expected << q("友情提示|已成功导出到：") + path;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), bytes);
    }
    EXPECT_EQ(texts(responder), expected);
    // The upper-case suffix was not doubled.
    EXPECT_FALSE(QFile::exists(folder() + QStringLiteral("/kept.FR3.fr3")));
}

} // namespace
