/*
 * Tests the shared behaviour of TfrmBaseBillForm through SampleBillForm, a subclass whose check,
 * save, audit and print steps are set per case and recorded in steps. kindOf gives each window
 * name a BillKind, which decides the Enter path through the grid columns and whether the price
 * button appears. Table-driven cases cover the save flow under the SaveAndSh and SavedPopPrint
 * settings and the approve button, Enter and keypad movement, the floating buttons, line deletion,
 * clearing and copying, the warehouse and handler pickers, goods code checks and the layout file
 * kept per window. A ScriptedResponder answers dialogs in order and records their text, title and
 * kind.
 */
#include "engine/documents/BillFormLayout.h"
#include "windows/documents/NumericKeypad.h"
#include "windows/documents/UnitBaseBillForm.h"
#include "windows/widgets/CommonDialogs.h"

#include "engine/core/IniFile.h"
#include "engine/core/Settings.h"
#include "support/DmTest.h"
#include "support/ScriptedResponder.h"
#include "windows/masterdata/Unit_SelectEmp.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <memory>
#include <stdexcept>
#include <vector>

namespace {

QString q(const char *text)
{
    return QString::fromUtf8(text);
}

// The grid behaviour of each entry form as its kind describes it; the kinds not built yet are
// described here. Forms of no kind have no Enter path and no price button.
const BillKind *kindOf(const QString &windowName)
{
    // Builds a kind with only the Enter path and the price button set, for windows that have no
    // kind of their own.
    const auto described = [](GridEnterPath path, bool priceButton) {
        BillKind kind;
        kind.gridEnterPath = path;
        kind.priceButton = priceButton;
        return kind;
    };
    // Keys are lower case because the lookup lowers the window name, so frmSXCHBill and
    // frmsxchbill find the same kind. frmckjhdbill gets a default-constructed path together with
    // the price button.
    static const QHash<QString, BillKind> kinds = {
        {QStringLiteral("frmsxchbill"), BillKind::salesDelivery()},
        {QStringLiteral("frmsxthbill"), BillKind::salesReturn()},
        {QStringLiteral("frmsxchdbill"), BillKind::customerOrder()},
        {QStringLiteral("frmckjhbill"), described(GridEnterPath::withDiscount(), true)},
        {QStringLiteral("frmckthbill"), described(GridEnterPath::plain(), true)},
        {QStringLiteral("frmckjhdbill"), described({}, true)},
        {QStringLiteral("frmlrchbill"), described(GridEnterPath::plain(), false)},
        {QStringLiteral("frmlrthbill"), described(GridEnterPath::plain(), false)},
        {QStringLiteral("frmsprkbill"), described(GridEnterPath::plain(), false)},
        {QStringLiteral("frmspckbill"), described(GridEnterPath::plain(), false)},
        {QStringLiteral("frmscrkbill"), described(GridEnterPath::plain(), false)},
        {QStringLiteral("frmckdbbill"), described(GridEnterPath::plain(), false)},
    };
    const auto it = kinds.constFind(windowName.toLower());
    // Returns a pointer into the static table, valid for the life of the program; names not in the
    // table give nullptr.
    return it == kinds.constEnd() ? nullptr : &*it;
}

// A document form whose own steps a test decides; it records the steps the base runs.
class SampleBillForm : public TfrmBaseBillForm {
public:
    SampleBillForm(const QString &windowName, int colCount) : TfrmBaseBillForm(kindOf(windowName), windowName, colCount)
    {
        // FormCreate runs in this constructor, after the base is built, so the overrides below,
        // InitGrid among them, take part in the setup.
        FormCreate();
    }

    void InitGrid() override
    {
        TfrmBaseBillForm::InitGrid();
        // Titles cover the first 15 columns; wider grids get C plus the column number for the
        // rest. Column 0 numbers the rows from 1.
        const char *titles[] = {"序号", "商品编码", "商品名称", "规格型号", "单位", "条形码", "品牌", "颜色",
                                "数量", "单价",     "折扣",     "折后价",   "金额", "备注",   "成本"};
        for (int col = 0; col < strGrid->ColCount(); ++col)
            strGrid->SetCells(col, 0, col < 15 ? q(titles[col]) : QStringLiteral("C%1").arg(col));
        for (int row = 1; row <= strGrid->lastRow(); ++row)
            strGrid->SetCells(0, row, QString::number(row));
        // Only these columns open an editor. The Enter cases check that the cell reached is being
        // edited only in these columns.
        strGrid->setEditableColumns({1, 8, 9, 10, 11, 13});
    }
    bool CheckBill() override
    {
        // A failing check returns false without a dialog of its own, so the save stops silently.
        step("check");
        return checkPasses;
    }
    bool SaveNewBill() override
    {
        step("saveNew");
        return saveResult;
    }
    bool SaveEditBill() override
    {
        // Recorded without step, so throwAt never makes an edited save throw.
        steps << QStringLiteral("saveEdit");
        return saveResult;
    }
    bool AuditBill() override
    {
        step("audit");
        // A refused audit returns before the base runs. A passed one runs the base audit and then
        // disables approve and save.
        if (!auditResult)
            return false;
        TfrmBaseBillForm::AuditBill();
        btnSH->setEnabled(false);
        btnSave->setEnabled(false);
        return true;
    }
    void PrintBill() override
    {
        step("print");
        // Shows an info dialog so that printing shows up among the responder's texts.
        ShowInfo(QStringLiteral("打印单据"), QStringLiteral("友情提示"));
    }
    bool NewBill() override
    {
        // Recorded without step before the base prepares a new, empty bill.
        steps << QStringLiteral("new");
        return TfrmBaseBillForm::NewBill();
    }

    // Like the forms' goods search: Enter in the code column reads what was typed there.
    void strGridKeyDown(int &Key, Qt::KeyboardModifiers Shift) override
    {
        // The base handles the key first. Enter in column 1 is then recorded with that cell's
        // text, and Key is set to 0.
        TfrmBaseBillForm::strGridKeyDown(Key, Shift);
        if ((Key == Qt::Key_Return || Key == Qt::Key_Enter) && strGrid->Col() == 1) {
            searchedFor << strGrid->Cells(1, strGrid->Row());
            Key = 0;
        }
    }

    using TfrmBaseBillForm::FIfsave;
    using TfrmBaseBillForm::FisSh;
    using TfrmBaseBillForm::FOpt;

    // Records a step; the step named by throwAt throws "<step> failed".
    void step(const char *name)
    {
        // The step is recorded before it throws, so a throwing step still appears in steps.
        steps << QString::fromLatin1(name);
        if (throwAt == QLatin1String(name))
            throw std::runtime_error(std::string(name) + " failed");
    }

    QStringList steps;
    QStringList searchedFor;
    QString throwAt;
    bool checkPasses = true;
    bool saveResult = true;
    bool auditResult = true;
};

// Waits until the window is active so key and mouse events reach it. An ASSERT in a void helper
// only returns from the helper, not from the test.
void showActive(QWidget &w)
{
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
}

void pressEnterOnGrid(TfrmBaseBillForm &form, int col, int row)
{
    form.strGrid->SelectCell(col, row);
    // Focus goes to the grid so the Return key reaches the grid's own key handling.
    form.strGrid->setFocus();
    QTest::keyClick(form.strGrid, Qt::Key_Return);
}

QStringList texts(const ScriptedResponder &responder)
{
    QStringList result;
    for (const ShownDialog &d : responder.shown())
        result << d.text;
    return result;
}

class BaseBillFormTest : public DmTest {
protected:
    std::unique_ptr<SampleBillForm> openNew(const QString &windowName = QStringLiteral("frmSXCHBill"), int cols = 15)
    {
        auto form = std::make_unique<SampleBillForm>(windowName, cols);
        form->AddRecord();
        form->NewBill();
        form->steps.clear();
        return form;
    }
    QString layoutPath(const QString &windowName) const
    {
        // One ini file per window name, under folder()/GridDB.
        return folder() + QStringLiteral("/GridDB/") + windowName + QStringLiteral(".ini");
    }
};

// ---- The save flow.

struct SaveCase {
    const char *name;
    TOpType mode;
    // Written to globals().SaveAndSh. With 1 a save goes on to approve at once; with 0 the user is
    // asked after the save, as the cases show.
    int saveAndSh;
    // Written to globals().SavedPopPrint. With 1 a save ends by printing, unless the approval
    // fails.
    int savedPopPrint;
    // State of btnSH before the save. When it is disabled, the bill is neither approved nor asked
    // about.
    bool approveEnabled;
    bool checkPasses;
    bool saveResult;
    bool auditResult;
    const char *throwAt;       // the form's step that throws "<step> failed"
    std::vector<bool> answers; // one per dialog: "是"/"关闭" or "否"
    QStringList steps;
    std::vector<const char *> dialogs; // texts, in order
    bool saved;
    // Compared only when the case was saved.
    bool fisSh;
};

// Approval failure prevents printing both when approving at once and after the question, while
// answering No to the question still prints. A throwing step shows its text behind a prompt
// prefix, and a throwing save or audit is then also reported as a failure. A throw in print leaves
// the save standing.
const SaveCase kSaveCases[] = {
    {"save and approve at once",
     otAdd,
     1,
     0,
     true,
     true,
     true,
     true,
     nullptr,
     {true},
     {"check", "saveNew", "audit"},
     {"单据信息已保存并审核入账成功。"},
     true,
     true},
    {"save and approve, then print",
     otAdd,
     1,
     1,
     true,
     true,
     true,
     true,
     nullptr,
     {true, true},
     {"check", "saveNew", "audit", "print"},
     {"单据信息已保存并审核入账成功。", "打印单据"},
     true,
     true},
    {"approve denied: saved only",
     otAdd,
     1,
     1,
     false,
     true,
     true,
     true,
     nullptr,
     {true, true},
     {"check", "saveNew", "print"},
     {"单据保存成功。", "打印单据"},
     true,
     false},
    {"approval fails after the save: no print",
     otAdd,
     1,
     1,
     true,
     true,
     true,
     false,
     nullptr,
     {true},
     {"check", "saveNew", "audit"},
     {"单据审核失败，请关闭该窗口，刷新后重试。"},
     true,
     true},
    {"asked, answered no: still prints",
     otAdd,
     0,
     1,
     true,
     true,
     true,
     true,
     nullptr,
     {false, true},
     {"check", "saveNew", "print"},
     {"单据保存成功，审核后单据正式生效，是否审核？", "打印单据"},
     true,
     true},
    {"asked, answered yes",
     otAdd,
     0,
     0,
     true,
     true,
     true,
     true,
     nullptr,
     {true, true},
     {"check", "saveNew", "audit"},
     {"单据保存成功，审核后单据正式生效，是否审核？", "单据信息已审核入账成功。"},
     true,
     true},
    {"asked, approval fails",
     otAdd,
     0,
     1,
     true,
     true,
     true,
     false,
     nullptr,
     {true, true},
     {"check", "saveNew", "audit"},
     {"单据保存成功，审核后单据正式生效，是否审核？", "单据审核失败，请关闭该窗口，刷新后重试。"},
     true,
     true},
    {"not asked without the approve right",
     otAdd,
     0,
     0,
     false,
     true,
     true,
     true,
     nullptr,
     {true},
     {"check", "saveNew"},
     {"单据保存成功。"},
     true,
     false},
    {"edited document saved",
     otEdit,
     0,
     0,
     false,
     true,
     true,
     true,
     nullptr,
     {true},
     {"check", "saveEdit"},
     {"单据保存成功。"},
     true,
     false},
    {"failed check stops silently", otAdd, 1, 1, true, false, true, true, nullptr, {}, {"check"}, {}, false, false},
    {"failed save",
     otAdd,
     1,
     1,
     true,
     true,
     false,
     true,
     nullptr,
     {true},
     {"check", "saveNew"},
     {"保存失败"},
     false,
     false},
    {"save that throws",
     otAdd,
     1,
     1,
     true,
     true,
     true,
     true,
     "saveNew",
     {true, true},
     {"check", "saveNew"},
     {"提示：saveNew failed", "保存失败"},
     false,
     false},
    {"check that throws: no save",
     otAdd,
     1,
     1,
     true,
     true,
     true,
     true,
     "check",
     {true},
     {"check"},
     {"提示：check failed"},
     false,
     false},
    {"approval that throws: saved, unapproved",
     otAdd,
     1,
     1,
     true,
     true,
     true,
     true,
     "audit",
     {true, true},
     {"check", "saveNew", "audit"},
     {"提示：audit failed", "单据审核失败，请关闭该窗口，刷新后重试。"},
     true,
     true},
    {"print that throws: still saved",
     otAdd,
     0,
     1,
     false,
     true,
     true,
     true,
     "print",
     {true, true},
     {"check", "saveNew", "print"},
     {"单据保存成功。", "提示：print failed"},
     true,
     false},
};

TEST_F(BaseBillFormTest, SaveFlowFollowsTheSettingsAndTheApproveButton)
{
    for (const SaveCase &c : kSaveCases) {
        SCOPED_TRACE(c.name);
        // The settings are global and set anew for each case.
        globals().SaveAndSh = c.saveAndSh;
        globals().SavedPopPrint = c.savedPopPrint;
        auto form = openNew();
        if (c.mode == otEdit)
            form->EditRecord(QStringLiteral("XS.20260101-00001"));
        form->btnSH->setEnabled(c.approveEnabled);
        form->checkPasses = c.checkPasses;
        form->saveResult = c.saveResult;
        form->auditResult = c.auditResult;
        form->throwAt = QString::fromLatin1(c.throwAt);

        ScriptedResponder responder;
        // Answers are queued in the order the dialogs will appear.
        for (bool yes : c.answers)
            yes ? responder.answerYes() : responder.answerNo();
        QTest::mouseClick(form->btnSave, Qt::LeftButton);

        EXPECT_EQ(form->steps, c.steps);
        QStringList expected;
        for (const char *text : c.dialogs)
            expected << q(text);
        EXPECT_EQ(texts(responder), expected);
        // Each dialog's title follows its kind: error, question and warning each have their own,
        // and every other kind gets the info title.
        for (const ShownDialog &d : responder.shown()) {
            const char *title = d.kind == MsgKind::Error      ? "错误提示"
                                : d.kind == MsgKind::Question ? "系统询问"
                                : d.kind == MsgKind::Warning  ? "系统警告"
                                                              : "友情提示";
            EXPECT_EQ(d.title, q(title)) << d.text.toStdString();
        }
        EXPECT_EQ(form->FIfsave, c.saved);
        // A successful save locks the save button and the grid. btnAdd is enabled only after
        // saving a new bill, not an edited one.
        EXPECT_EQ(form->btnSave->isEnabled(), !c.saved);
        EXPECT_EQ(form->strGrid->isEnabled(), !c.saved);
        EXPECT_EQ(form->btnAdd->isEnabled(), c.saved && c.mode == otAdd);
        if (c.saved) {
            EXPECT_EQ(form->FisSh, c.fisSh);
        }
    }
}

TEST_F(BaseBillFormTest, ApprovingNeedsASaveInThisWindowAndNewRestoresTheApproveButton)
{
    {
        // Approving an edited bill that was not saved in this window is refused with a warning,
        // and no step runs.
        SCOPED_TRACE("edited document, not saved here");
        auto form = openNew();
        form->EditRecord(QStringLiteral("XS.20260101-00001"));
        ScriptedResponder responder;
        responder.answerYes();
        QTest::mouseClick(form->btnSH, Qt::LeftButton);
        ASSERT_EQ(responder.shown().size(), 1u);
        EXPECT_EQ(responder.shown()[0].text, q("单据未保存，不能执行审核过程，请录好数据后点击保存按钮后再审核"));
        EXPECT_EQ(responder.shown()[0].title, q("系统警告"));
        EXPECT_TRUE(form->steps.isEmpty());
    }
    const struct {
        const char *name;
        bool auditResult;
        const char *message;
        bool fisSh;
    } approvals[] = {
        {"approved", true, "审核成功，本单据已生效！", true},
        {"refused", false, "审核失败，请关闭窗口重新打开再试。", false},
    };
    for (const auto &c : approvals) {
        SCOPED_TRACE(c.name);
        // With SaveAndSh 0 the save asks about approval. No declines it, and the Yes closes the
        // approve button's own result dialog.
        globals().SaveAndSh = 0;
        globals().SavedPopPrint = 0;
        auto form = openNew();
        // Saved without approving: the approve button is the one way left.
        form->btnSH->setEnabled(true);
        ScriptedResponder responder;
        responder.answerNo().answerYes();
        QTest::mouseClick(form->btnSave, Qt::LeftButton);
        // As the save cases show, the save leaves FisSh set even after No. It is cleared here so
        // that the approve button runs its audit.
        form->FisSh = false;
        form->auditResult = c.auditResult;
        QTest::mouseClick(form->btnSH, Qt::LeftButton);
        EXPECT_EQ(form->steps, (QStringList{"check", "saveNew", "audit"}));
        EXPECT_EQ(responder.shown().back().text, q(c.message));
        EXPECT_EQ(form->FisSh, c.fisSh);
    }
    // "新建" after a save: an empty document with the approve button as it was at the save.
    const struct {
        const char *name;
        bool approveEnabled;
    } news[] = {{"approve right", true}, {"no approve right", false}};
    for (const auto &c : news) {
        SCOPED_TRACE(c.name);
        // With SaveAndSh 1 the save approves at once when the button allows it.
        globals().SaveAndSh = 1;
        globals().SavedPopPrint = 0;
        auto form = openNew();
        form->btnSH->setEnabled(c.approveEnabled);
        ScriptedResponder responder;
        responder.answerYes();
        QTest::mouseClick(form->btnSave, Qt::LeftButton);
        EXPECT_FALSE(form->btnSH->isEnabled()); // approved, or never allowed
        // At least one of imgNo and imgYes is shown after the save.
        EXPECT_FALSE(form->imgNo->isHidden() && form->imgYes->isHidden());
        QTest::mouseClick(form->btnAdd, Qt::LeftButton);
        EXPECT_EQ(form->steps.last(), QStringLiteral("new"));
        // The approve button returns to its state at the save, not to the disabled state the save
        // left it in.
        EXPECT_EQ(form->btnSH->isEnabled(), c.approveEnabled);
        EXPECT_TRUE(form->btnSave->isEnabled());
        EXPECT_FALSE(form->btnAdd->isEnabled());
        EXPECT_TRUE(form->strGrid->isEnabled());
        EXPECT_FALSE(form->FIfsave);
        // A new bill shows imgNo and hides imgYes.
        EXPECT_FALSE(form->imgNo->isHidden());
        EXPECT_TRUE(form->imgYes->isHidden());
    }
}

// ---- Keys.

struct EnterCase {
    const char *window;
    int cols;
    TOpType mode;
    int fromCol;
    int fromRow;
    int toCol;
    int toRow;
    bool editing; // the editor is open in the cell reached (the grid opens it in an editable cell)
    // Enter on the last row starts a save, which shows up here as the check step.
    bool saves;
};

// Row 200 is the last line: the grid has 200 rows below its title row, as the deletion test's 199
// after one deletion shows. In 15-column forms the path runs 8, 9, 10, 11, 13 and then on to
// column 1 of the next row; in 12-column returns it runs 10, 11 and then the next row. Column 12
// is off the path, and view mode neither moves nor saves.
const EnterCase kEnterCases[] = {
    {"frmSXCHBill", 15, otAdd, 8, 4, 9, 4, true, false},
    {"frmSXCHBill", 15, otAdd, 9, 4, 10, 4, true, false},
    {"frmSXCHBill", 15, otAdd, 10, 4, 11, 4, true, false},
    {"frmSXCHBill", 15, otAdd, 11, 4, 13, 4, true, false},  // discounted price to note
    {"frmSXCHBill", 15, otAdd, 13, 4, 1, 5, true, false},   // the code column is editable here
    {"frmSXCHBill", 15, otAdd, 12, 4, 12, 4, false, false}, // amount: not on the path
    {"frmSXCHBill", 15, otAdd, 13, 200, 13, 200, false, true},
    {"frmckjhbill", 15, otEdit, 11, 7, 13, 7, true, false},
    {"frmSXTHBill", 12, otAdd, 10, 2, 11, 2, true, false},
    {"frmSXTHBill", 12, otAdd, 11, 2, 1, 3, true, false}, // note to the next row
    {"frmSXTHBill", 12, otAdd, 11, 200, 11, 200, false, true},
    {"frmCKDBBill", 12, otAdd, 8, 1, 9, 1, true, false},
    {"frmKCPDBill", 12, otAdd, 8, 1, 8, 1, false, false}, // no path in the base
    {"frmSXCHBill", 15, otView, 13, 200, 13, 200, false, false},
    {"frmSXTHBill", 12, otView, 11, 200, 11, 200, false, false},
};

TEST_F(BaseBillFormTest, EnterFollowsTheColumnPathAndSavesOnTheLastRow)
{
    for (const EnterCase &c : kEnterCases) {
        // Each case is named by window, mode, column and row.
        SCOPED_TRACE(std::string(c.window) + " mode " + std::to_string(c.mode) + " col " + std::to_string(c.fromCol) +
                     " row " + std::to_string(c.fromRow));
        SampleBillForm form(QString::fromLatin1(c.window), c.cols);
        if (c.mode == otAdd)
            form.AddRecord();
        else if (c.mode == otEdit)
            form.EditRecord(QStringLiteral("X"));
        else
            form.ViewRecord(QStringLiteral("X"));
        form.checkPasses = false; // a save started by Enter shows up as its check
        showActive(form);
        pressEnterOnGrid(form, c.fromCol, c.fromRow);
        // The cell reached, whether its editor is open, and whether a save started are checked
        // after a single Enter.
        EXPECT_EQ(form.strGrid->Col(), c.toCol);
        EXPECT_EQ(form.strGrid->Row(), c.toRow);
        EXPECT_EQ(form.strGrid->isEditing(), c.editing);
        EXPECT_EQ(form.steps, c.saves ? QStringList{"check"} : QStringList{});
    }
}

TEST_F(BaseBillFormTest, EnterStaysInTheFieldAndNeverClosesTheWindow)
{
    auto form = openNew();
    showActive(*form);
    form->edtNote->setFocus();
    // Return in a header field keeps the focus there, and Escape afterwards does not close the
    // form.
    QTest::keyClick(form->edtNote, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form->edtNote);
    QTest::keyClick(form->edtNote, Qt::Key_Escape);
    EXPECT_TRUE(form->isVisible());
}

TEST_F(BaseBillFormTest, FormsHandlingEnterSeeWhatWasTypedIntoTheOpenEditor)
{
    auto form = openNew();
    showActive(*form);
    form->strGrid->SelectCell(1, 2);
    // The editor is opened through the grid, so the text is typed into the editor and not into the
    // cell.
    form->strGrid->editCurrentCell();
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("iph"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The typed text is in the cell by the time the form's key handler reads it.
    EXPECT_EQ(form->searchedFor, QStringList{QStringLiteral("iph")});
    EXPECT_EQ(form->strGrid->Cells(1, 2), QStringLiteral("iph"));
}

TEST_F(BaseBillFormTest, KeypadTypesIntoTheOpenCellEditorAndItsEnterFollowsThePath)
{
    auto form = openNew();
    showActive(*form);
    // btnKeyBorad is checkable and shows pnlKeyBorad while checked.
    QTest::mouseClick(form->btnKeyBorad, Qt::LeftButton);
    EXPECT_TRUE(form->btnKeyBorad->isChecked());
    EXPECT_FALSE(form->pnlKeyBorad->isHidden());
    form->strGrid->SelectCell(8, 1);
    form->strGrid->editCurrentCell();
    ASSERT_TRUE(form->strGrid->isEditing());
    // The keys type 1, 2, a point and 5, then remove the 5, then type 7, so the editor reads 12.7.
    for (int key : {Qt::Key_1, Qt::Key_2, Qt::Key_Period, Qt::Key_5, Qt::Key_Backspace, Qt::Key_7})
        QTest::mouseClick(form->MyKeyBorad->button(key), Qt::LeftButton);
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("12.7"));
    // The pad's Return commits 12.7 and moves along the path from quantity column 8 to price
    // column 9, where an editor opens again.
    QTest::mouseClick(form->MyKeyBorad->button(Qt::Key_Return), Qt::LeftButton);
    EXPECT_EQ(form->strGrid->Cells(8, 1), QStringLiteral("12.7"));
    EXPECT_EQ(form->strGrid->Col(), 9);
    EXPECT_TRUE(form->strGrid->isEditing());

    // SpeedButton1 hides the pad and unchecks its button.
    QTest::mouseClick(form->SpeedButton1, Qt::LeftButton);
    EXPECT_TRUE(form->pnlKeyBorad->isHidden());
    EXPECT_FALSE(form->btnKeyBorad->isChecked());
}

// ---- Floating buttons, double click and colours.

TEST_F(BaseBillFormTest, FloatingButtonsFollowTheSelectedCellByWindowAndMode)
{
    // goods: btnSelectSP is shown on the code and name columns 1 and 2. price: btnSelectPrice is
    // shown on column 9 for kinds with the price button. Neither is shown in view mode.
    const struct {
        const char *window;
        int cols;
        TOpType mode;
        int col;
        bool goods;
        bool price;
    } cases[] = {
        {"frmSXCHBill", 15, otAdd, 1, true, false},   {"frmSXCHBill", 15, otAdd, 2, true, false},
        {"frmSXCHBill", 15, otAdd, 3, false, false},  {"frmSXCHBill", 15, otAdd, 9, false, true},
        {"frmsxthbill", 12, otAdd, 9, false, true},   {"frmSXCHDBill", 16, otEdit, 9, false, true},
        {"frmCKJHDBill", 16, otAdd, 9, false, true},  {"frmCKTHBill", 12, otAdd, 9, false, true},
        {"frmKCPDBill", 12, otAdd, 9, false, false},  {"frmSPRKBill", 12, otAdd, 9, false, false},
        {"frmSXCHBill", 15, otView, 1, false, false}, {"frmSXCHBill", 15, otView, 9, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.window) + " col " + std::to_string(c.col) + " mode " + std::to_string(c.mode));
        SampleBillForm form(QString::fromLatin1(c.window), c.cols);
        if (c.mode == otAdd)
            form.AddRecord();
        else if (c.mode == otEdit)
            form.EditRecord(QStringLiteral("X"));
        else
            form.ViewRecord(QStringLiteral("X"));
        showActive(form);
        EXPECT_EQ(form.btnSelectSP->isHidden(), c.mode == otView); // shown on cell (1, 1) when opened
        form.strGrid->SelectCell(c.col, 3);
        EXPECT_EQ(!form.btnSelectSP->isHidden(), c.goods);
        EXPECT_EQ(!form.btnSelectPrice->isHidden(), c.price);
        if (c.goods) {
            // Grid row 3 is model row 2, because the grid's row 0 holds the titles.
            const QRect cell = form.strGrid->visualRect(form.strGrid->model()->index(2, c.col));
            const QPoint cellBottomRight =
                form.strGrid->viewport()->mapTo(form.Panel4, cell.topLeft() + QPoint(cell.width(), cell.height()));
            // QRect::bottomRight is inclusive, so adding 1 gives the button's outer corner. That
            // corner sits 3 pixels past the cell's outer corner in Panel4 coordinates.
            EXPECT_EQ(form.btnSelectSP->geometry().bottomRight() + QPoint(1, 1), cellBottomRight + QPoint(3, 3));
        }

        // The goods picker opens by double click on the code and name columns only.
        bool pickerOpened = false;
        // The picker is detected through the button's clicked signal, which a double click on the
        // code or name column triggers.
        QObject::connect(form.btnSelectSP, &QToolButton::clicked, [&] { pickerOpened = true; });
        const QRect cell = form.strGrid->visualRect(form.strGrid->model()->index(2, c.col));
        // The double click lands on the same grid row 3 as the selection above.
        QTest::mouseDClick(form.strGrid->viewport(), Qt::LeftButton, {}, cell.center());
        QCoreApplication::processEvents(); // the picker opens after the click was delivered
        EXPECT_EQ(pickerOpened, c.mode != otView && (c.col == 1 || c.col == 2));

        // The current row is drawn light yellow, except in a read-only window.
        EXPECT_EQ(form.lineColour(3),
                  c.mode == otView ? TfrmBaseBillForm::kOddRowColour : TfrmBaseBillForm::kCurrentRowColour);
        // Rows other than the current one alternate between the even and the odd colour.
        EXPECT_EQ(form.lineColour(4), TfrmBaseBillForm::kEvenRowColour);
        EXPECT_EQ(form.lineColour(5), TfrmBaseBillForm::kOddRowColour);

        // Lines can be deleted in add and edit mode; clearing is possible only in add mode.
        EXPECT_EQ(form.mmDel->isEnabled(), c.mode != otView);
        EXPECT_EQ(form.mmClean->isEnabled(), c.mode == otAdd);
        form.close();
    }
}

// ---- Line commands of the pop-up menu.

TEST_F(BaseBillFormTest, DeletingALineMovesTheLinesBelowUpWithTheirNumbers)
{
    auto form = openNew();
    for (int row = 1; row <= 5; ++row) {
        form->strGrid->SetCells(1, row, QStringLiteral("S%1").arg(row));
        form->strGrid->SetCells(8, row, QString::number(row * 10));
    }
    form->strGrid->SelectCell(8, 3);
    // Deleting grid row 3 moves rows 4 and 5 up with their numbers rather than renumbering, so the
    // numbers read 1, 2, 4, 5, 6. No row is added at the bottom, which leaves 199 rows, and 4 of
    // them hold goods.
    form->DeleteDetailInfo(QStringLiteral("BUSBILL_2"), QStringLiteral("XS.20260101-00001"), 3);
    EXPECT_EQ(form->strGrid->RowCount() - 1, 199);
    EXPECT_EQ(form->GetGridRowCount(), 4);
    const QStringList numbers = {"1", "2", "4", "5", "6"};
    const QStringList codes = {"S1", "S2", "S4", "S5", ""};
    for (int row = 1; row <= 5; ++row) {
        EXPECT_EQ(form->strGrid->Cells(0, row), numbers[row - 1]) << row;
        EXPECT_EQ(form->strGrid->Cells(1, row), codes[row - 1]) << row;
    }
    EXPECT_EQ(form->strGrid->Cells(8, 3), QStringLiteral("40"));

    form->strGrid->SelectCell(1, 1);
    // Without a table or bill code the line is still removed from the grid.
    form->DeleteDetailInfo(QString(), QString(), 1);
    EXPECT_EQ(form->strGrid->RowCount() - 1, 198);
    EXPECT_EQ(form->strGrid->Cells(1, 1), QStringLiteral("S2"));

    // Without a current row nothing is deleted.
    form->strGrid->setCurrentIndex(QModelIndex());
    // A row argument of 0 is passed as well, so neither an invalid current index nor row 0 removes
    // anything.
    form->DeleteDetailInfo(QString(), QString(), 0);
    EXPECT_EQ(form->strGrid->RowCount() - 1, 198);
}

TEST_F(BaseBillFormTest, ClearingAsksThenEmptiesAndRenumbersEveryRow)
{
    auto form = openNew();
    form->strGrid->SetCells(1, 1, QStringLiteral("S1"));
    form->strGrid->SetCells(1, 2, QStringLiteral("S2"));
    form->strGrid->SetCells(13, 4, QStringLiteral("备注"));
    form->strGrid->SelectCell(1, 1);
    form->DeleteDetailInfo(QString(), QString(), 1); // numbers now 2, 3, ...
    // No is answered first and keeps everything, then Yes clears. The grid keeps the 199 rows left
    // after the deletion.
    for (bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        ScriptedResponder responder;
        yes ? responder.answerYes() : responder.answerNo();
        form->mmClean->trigger();
        ASSERT_EQ(responder.shown().size(), 1u);
        EXPECT_EQ(responder.shown()[0].text, q("确定要清除表格中的数据吗？"));
        EXPECT_EQ(responder.shown()[0].title, q("系统询问"));
        // Yes empties every cell, including the note moved up to row 3, and renumbers the rows 1
        // to 199.
        EXPECT_EQ(form->strGrid->Cells(1, 1), yes ? QString() : QStringLiteral("S2"));
        EXPECT_EQ(form->strGrid->Cells(13, 3), yes ? QString() : q("备注"));
        EXPECT_EQ(form->strGrid->Cells(0, 1), yes ? QStringLiteral("1") : QStringLiteral("2"));
        EXPECT_EQ(form->strGrid->Cells(0, 199), yes ? QStringLiteral("199") : QStringLiteral("200"));
    }
    EXPECT_EQ(form->GetGridRowCount(), 0);
    EXPECT_EQ(form->strGrid->RowCount() - 1, 199);
}

TEST_F(BaseBillFormTest, CopyingPutsTheHeaderAndTheLinesOnTheClipboard)
{
    auto form = openNew(QStringLiteral("frmSXTHBill"), 12);
    form->N2->trigger();
    // For the 12-column form the header lists the titles of columns 1 to 11, each followed by a
    // tab, and ends with a CR LF; column 0 is left out.
    const QString header = q("商品编码\t商品名称\t规格型号\t单位\t条形码\t品牌\t颜色\t数量\t单价\t折扣\t折后价\t\r\n");
    EXPECT_EQ(QApplication::clipboard()->text(), header);

    // Cell text is trimmed, and a row whose code is blank is skipped even when other cells of it
    // are filled.
    form->strGrid->SetCells(1, 1, QStringLiteral(" S1 "));
    form->strGrid->SetCells(2, 1, q(" 苹果 "));
    form->strGrid->SetCells(8, 1, QStringLiteral("2"));
    form->strGrid->SetCells(11, 1, QStringLiteral("note "));
    form->strGrid->SetCells(1, 2, QStringLiteral("   ")); // blank code: not a line
    form->strGrid->SetCells(2, 2, QStringLiteral("ignored"));
    form->strGrid->SetCells(1, 3, QStringLiteral("S3"));
    form->strGrid->setColWidth(11, BillGrid::kHiddenWidth); // hidden columns are copied too
    form->N2->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(),
              header + q("S1\t苹果\t\t\t\t\t\t2\t\t\tnote\t\r\n") + QStringLiteral("S3\t\t\t\t\t\t\t\t\t\t\t\r\n"));
}

TEST_F(BaseBillFormTest, ColumnDialogOpensOnTheGrid)
{
    auto form = openNew();
    ScriptedResponder responder;
    // No closes the column dialog, which opens on the grid.
    responder.answerNo();
    form->N3->trigger();
    ASSERT_EQ(responder.shown().size(), 1u);
    EXPECT_EQ(responder.shown()[0].className, QStringLiteral("TfrmstrGridColSet"));
}

// ---- Header services: warehouse drop-down, handler picker, goods code check.

TEST_F(BaseBillFormTest, WarehouseDropDownListsActiveWarehousesAndItsAddEntryOpensTheDialog)
{
    execSql(q("INSERT INTO ZLCKINFO (CKNAME, CKSTATE) VALUES ('主仓库', TRUE)"));
    execSql(q("INSERT INTO ZLCKINFO (CKNAME, CKSTATE) VALUES ('停用仓', FALSE)"));
    execSql(q("INSERT INTO ZLCKINFO (CKNAME, CKSTATE) VALUES ('二号仓', TRUE)"));
    auto form = openNew();
    QComboBox box(form.get());
    box.addItem(q("二号仓"));
    box.setCurrentIndex(0);

    // Only active warehouses are listed, after an add entry at index 0, and the choice already in
    // the box is kept.
    form->FillCkInfo(&box);
    QStringList items;
    for (int i = 0; i < box.count(); ++i)
        items << box.itemText(i);
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items.takeFirst(), q("==新增仓库=="));
    items.sort();
    QStringList expected = {q("主仓库"), q("二号仓")};
    expected.sort();
    EXPECT_EQ(items, expected);
    EXPECT_EQ(box.currentText(), q("二号仓")); // refilling keeps the choice

    // A second fill must not connect the add entry twice, or one choice would open two dialogs.
    form->FillCkInfo(&box); // attached once: one dialog per choice
    ScriptedResponder responder;
    responder.answerBy([](QDialog &dialog) {
        auto *close = dialog.findChild<QAbstractButton *>(QStringLiteral("btnClose"));
        ASSERT_NE(close, nullptr);
        close->click();
    });
    box.setCurrentIndex(0);
    emit box.activated(0);
    ASSERT_EQ(responder.shown().size(), 1u);
    EXPECT_EQ(responder.shown()[0].className, QStringLiteral("TfrmEditCkInfo"));
    EXPECT_EQ(box.count(), 0);
    EXPECT_EQ(box.currentText(), QString());
}

TEST_F(BaseBillFormTest, HandlerPickerFillsTheTrimmedNameOnlyWhenChosen)
{
    // The employee name is stored with surrounding spaces.
    execSql(q("INSERT INTO ZLEMPLOYEE (EMPCODE, EMPNAME, EMPSTATE) VALUES ('E00001', ' 王五 ', TRUE)"));
    auto form = openNew();
    form->edtEmp->setText(q("张三"));
    for (bool choose : {false, true}) {
        SCOPED_TRACE(choose ? "chosen" : "closed");
        ScriptedResponder responder;
        // Closing the picker keeps the old name; choosing puts the trimmed name into edtEmp.
        responder.answerBy([choose](QDialog &dialog) {
            auto &picker = dynamic_cast<TfrmSelectEmp &>(dialog);
            if (!choose) {
                picker.btnClose->click();
                return;
            }
            QTableView *view = picker.gdGrid->view();
            ASSERT_GT(view->model()->rowCount(), 0);
            // NoUpdate moves the current row to the first employee without changing the selection
            // before btnSelect is clicked.
            view->selectionModel()->setCurrentIndex(view->model()->index(0, 1), QItemSelectionModel::NoUpdate);
            picker.btnSelect->click();
        });
        form->edtEmpButton->trigger();
        EXPECT_EQ(form->edtEmp->text(), choose ? q("王五") : q("张三"));
    }
}

TEST_F(BaseBillFormTest, UnknownGoodsCodesAreFoundAmongTheLines)
{
    execSql(QStringLiteral("INSERT INTO ZLSPINFO (SPCODE, SPNAME) VALUES ('S1', 'a')"));
    execSql(QStringLiteral("INSERT INTO ZLSPINFO (SPCODE, SPNAME) VALUES ('S2', 'b')"));
    const struct {
        const char *name;
        QStringList lines;
        QStringList unknown;
    } cases[] = {
        {"all known", {"S1", " S2 ", "S1"}, {}},
        {"search text left in the code column", {"S1", "iphone", "S2", "iphone", "s1"}, {"iphone", "s1"}},
        {"quote in the text", {"O'Neil"}, {"O'Neil"}},
        {"no lines", {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto form = openNew();
        for (int i = 0; i < c.lines.size(); ++i)
            form->strGrid->SetCells(1, i + 1, c.lines[i]);
        // The stale entry shows that the list is replaced, not appended to.
        QStringList codes = {QStringLiteral("stale")};
        EXPECT_EQ(form->unknownGoodsCodes(&codes), !c.unknown.isEmpty());
        EXPECT_EQ(codes, c.unknown);
    }
}

// ---- Window layout.

TEST_F(BaseBillFormTest, LayoutFileRoundTripsAndSkipsWhatItCannotUse)
{
    const QString path = layoutPath(QStringLiteral("frmSXCHDBill"));
    BillFormLayout layout(path);
    // read takes the grid's column count, here 16; column keys outside 1 to 15 are ignored.
    EXPECT_FALSE(layout.read(16).has_value()); // no file (the folder does not exist either)

    // Widths are written for columns 1 to 3 in list order, and -1 is kept as it stands.
    layout.save(QSize(1000, 700), {90, -1, 120});
    auto saved = layout.read(16);
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->outerSize, QSize(1000, 700));
    EXPECT_EQ(saved->columnWidths, (QList<QPair<int, int>>{{1, 90}, {2, -1}, {3, 120}}));
    IniFile ini(path);
    // Section and key names are read without regard to case; the size is written under X.
    EXPECT_EQ(ini.readString(QStringLiteral("formxy"), QStringLiteral("X"), QString()), QStringLiteral("1000"));
    EXPECT_EQ(ini.readString(QStringLiteral("FORMGRID"), QStringLiteral("2"), QString()), QStringLiteral("-1"));

    // A hand-edited file: keys that are no column numbers are skipped, a value that is no number gives 80.
    const struct {
        const char *content;
        QSize size;
        QList<QPair<int, int>> widths;
    } files[] = {
        {"[FormXY]\nx=950\nY=620\n", {950, 620}, {}},
        {"[formxy]\n", {916, 599}, {}},
        {"[FORMXY]\nX=810\ny=510\n[formgrid]\n2=44\n", {810, 510}, {{2, 44}}},
        {"[FormXY]\nX=800\nY=500\n[FormGrid]\n3=wide\n0=50\nabc=60\n16=70\n15=33\n-1=5\n1=-1\n",
         {800, 500},
         {{3, 80}, {15, 33}, {1, -1}}},
    };
    for (const auto &f : files) {
        SCOPED_TRACE(f.content);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(f.content);
        file.close();
        saved = layout.read(16);
        ASSERT_TRUE(saved.has_value());
        EXPECT_EQ(saved->outerSize, f.size);
        EXPECT_EQ(saved->columnWidths, f.widths);
    }

    // A file that cannot be written is not kept, and the save says why.
    EXPECT_FALSE(
        BillFormLayout(folder() + QStringLiteral("/GridDB/frmSXCHDBill.ini/x.ini")).save(QSize(1, 1), {1}).isEmpty());
}

TEST_F(BaseBillFormTest, ALayoutThatCannotBeSavedIsSaidOnceAFile)
{
    const QString path = layoutPath(QStringLiteral("frmSXTHBill"));
    // A folder at the file's path makes every save of this window's layout fail.
    ASSERT_TRUE(QDir().mkpath(path)); // a folder where the file belongs
    ScriptedResponder responder;
    responder.answerYes();
    for (int opening = 0; opening < 2; ++opening) {
        auto form = openNew(QStringLiteral("frmSXTHBill"), 12);
        showActive(*form);
        QTest::mouseClick(form->btnClose, Qt::LeftButton);
        EXPECT_FALSE(form->isVisible());
    }
    // The warning appears once for the file, although both openings were closed.
    ASSERT_EQ(responder.shown().size(), 1u);
    EXPECT_EQ(responder.shown()[0].kind, MsgKind::Warning);
    EXPECT_EQ(responder.shown()[0].title, q("系统警告"));
    EXPECT_EQ(
        responder.shown()[0].text,
        q("窗口的大小和列宽没有保存，下次打开时仍按原来的显示。\n配置文件 %1 不是普通文件，不能读取。").arg(path));
}

TEST_F(BaseBillFormTest, WindowKeepsItsSizeAndColumnWidthsBetweenOpenings)
{
    {
        auto form = openNew(QStringLiteral("frmSXTHBill"), 12);
        showActive(*form);
        EXPECT_EQ(form->size(), QSize(TfrmBaseBillForm::kClientWidth, TfrmBaseBillForm::kClientHeight));
        // Defaults before any file exists: 81 for column 3 and 40 for column 11.
        EXPECT_EQ(form->strGrid->colWidth(3), 81);
        EXPECT_EQ(form->strGrid->colWidth(11), 40);
        form->resize(1000, 650);
        form->strGrid->setColWidth(3, 120);
        form->strGrid->setColWidth(11, BillGrid::kHiddenWidth);
        QTest::mouseClick(form->btnClose, Qt::LeftButton);
        EXPECT_FALSE(form->isVisible());
    }
    IniFile ini(layoutPath(QStringLiteral("frmSXTHBill")));
    // The file keeps the outer size: a client size of 1000 by 650 is stored as 1016 by 689, a
    // frame of 16 by 39.
    EXPECT_EQ(ini.readInteger(QStringLiteral("FormXY"), QStringLiteral("x"), 0), 1016);
    EXPECT_EQ(ini.readInteger(QStringLiteral("FormXY"), QStringLiteral("Y"), 0), 689);
    // Column 0 is not stored, but a hidden column is, so it comes back hidden.
    EXPECT_FALSE(ini.valueExists(QStringLiteral("FormGrid"), QStringLiteral("0")));
    EXPECT_TRUE(ini.valueExists(QStringLiteral("FormGrid"), QStringLiteral("11")));

    auto again = openNew(QStringLiteral("frmSXTHBill"), 12);
    showActive(*again);
    EXPECT_EQ(again->size(), QSize(1000, 650));
    EXPECT_EQ(again->strGrid->colWidth(3), 120);
    EXPECT_EQ(again->strGrid->colWidth(11), BillGrid::kHiddenWidth);
    // Column 0 keeps its width of 32, since it is never read from the file.
    EXPECT_EQ(again->strGrid->colWidth(0), 32);
    again->close();

    // Without "FormGrid" only the size comes back.
    QFile::remove(layoutPath(QStringLiteral("frmSXTHBill")));
    IniFile sizeOnly(layoutPath(QStringLiteral("frmSXTHBill")));
    sizeOnly.writeInteger(QStringLiteral("FormXY"), QStringLiteral("x"), 966);
    sizeOnly.writeInteger(QStringLiteral("FormXY"), QStringLiteral("y"), 639);
    auto third = openNew(QStringLiteral("frmSXTHBill"), 12);
    showActive(*third);
    // Read back, 966 by 639 minus the 16 by 39 frame gives 950 by 600, and the columns keep their
    // defaults.
    EXPECT_EQ(third->size(), QSize(950, 600));
    EXPECT_EQ(third->strGrid->colWidth(3), 81);
    EXPECT_EQ(third->strGrid->colWidth(11), 40);
}

} // namespace
