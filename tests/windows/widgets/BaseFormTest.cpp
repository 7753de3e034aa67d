/*
 * Tests the base record-entry dialog through a subclass whose input check, save result and save
 * failure are set by each test. The tests cover Enter moving focus between controls, the hand
 * cursor on the buttons, the add, edit and view modes setting the caption and the enabled
 * controls, and a table of save flows. For each flow, the table checks which message box appears
 * and whether the dialog closes. A ScriptedResponder is created before the click that raises a box
 * and is given one queued answer for each box the case expects. Saves are counted, so a test can
 * tell whether a refused check ever reached the save.
 */
#include "engine/core/Common.h"
#include "engine/core/UnitDm.h"
#include "support/DmTest.h"
#include "support/ScriptedResponder.h"
#include "windows/widgets/CommonDialogs.h"
#include "windows/widgets/UnitBaseBaseInfoInputForm.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// An edit dialog with two inputs and a memo whose save steps a test decides.
class SampleEditDialog : public TfrmBaseBaseInfoInput {
public:
    // The two extra controls are added to body(), and the tab order is chained from edtCode to
    // edtName to memNote, so the Enter test has a defined next control at each step.
    SampleEditDialog()
    {
        auto *layout = new QVBoxLayout(body());
        edtName = new QLineEdit(body());
        edtName->setObjectName(QStringLiteral("edtName"));
        memNote = new QPlainTextEdit(body());
        memNote->setObjectName(QStringLiteral("memNote"));
        layout->addWidget(edtName);
        layout->addWidget(memNote);
        setTabOrder(edtCode, edtName);
        setTabOrder(edtName, memNote);
    }
    // Returns checkPasses, so a test can make the check fail and see that no save runs.
    bool CheckInput() override { return checkPasses; }
    // Counts the call before deciding. A set failWith throws with that text, which the case table
    // expects to appear after the colon of the failure message; otherwise saveResult is returned.
    bool SaveNewRecord() override
    {
        ++saves;
        if (failWith)
            throw std::runtime_error(failWith);
        return saveResult;
    }
    // Edits run through the same path, so the counter and the failure settings apply in both
    // modes.
    bool SaveEditRecord() override { return SaveNewRecord(); }

    QLineEdit *edtName;
    QPlainTextEdit *memNote;
    bool checkPasses = true;
    bool saveResult = true;
    // Null means no throw. It points at string literals from the case table, which outlive the
    // dialog.
    const char *failWith = nullptr;
    int saves = 0;
};

// Accepts a window that is merely exposed as well as one that becomes active. An ASSERT inside a
// void helper returns only from the helper, not from the calling test.
void showAndWait(QWidget &w)
{
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w) || QTest::qWaitForWindowExposed(&w));
}

// Return and Enter both advance focus. In the memo, Return neither adds a line break nor keeps the
// focus there.
TEST(BaseForm, EnterMovesToTheNextControlAndNeverReachesAControl)
{
    SampleEditDialog dialog;
    dialog.AddRecord();
    showAndWait(dialog);
    // Focus is set explicitly because showing the dialog does not fix which control starts with
    // it.
    dialog.edtCode->setFocus();
    QTest::keyClick(dialog.edtCode, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), dialog.edtName);
    QTest::keyClick(dialog.edtName, Qt::Key_Enter);
    EXPECT_EQ(QApplication::focusWidget(), dialog.memNote);
    QTest::keyClicks(dialog.memNote, QStringLiteral("ab"));
    dialog.memNote->setFocus();
    QTest::keyClick(dialog.memNote, Qt::Key_Return);
    EXPECT_EQ(dialog.memNote->toPlainText(), QStringLiteral("ab")); // no line break
    EXPECT_NE(QApplication::focusWidget(), dialog.memNote);
}

TEST(BaseForm, ButtonsShowTheHandCursor)
{
    SampleEditDialog dialog;
    showAndWait(dialog);
    for (QPushButton *b : {dialog.btnSave, dialog.btnAdd, dialog.btnClose})
        EXPECT_EQ(b->cursor().shape(), Qt::PointingHandCursor) << b->objectName().toStdString();
}

TEST(BaseForm, ModesSetCaptionAndButtons)
{
    SampleEditDialog dialog;
    // Before any mode call the add button is disabled.
    EXPECT_FALSE(dialog.btnAdd->isEnabled());
    dialog.edtName->setText(QStringLiteral("old"));
    // AddRecord empties the inputs, so the "old" text must be gone afterwards.
    dialog.AddRecord();
    EXPECT_EQ(dialog.FOpt, otAdd);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("新增记录"));
    EXPECT_EQ(dialog.edtName->text(), QString());
    dialog.EditRecord(QStringLiteral("S1"));
    EXPECT_EQ(dialog.FOpt, otEdit);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("修改记录"));
    dialog.ViewRecord(QStringLiteral("S1"));
    EXPECT_EQ(dialog.FOpt, otView);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("查看记录"));
    // View mode disables saving and input but still allows closing.
    EXPECT_FALSE(dialog.btnSave->isEnabled());
    EXPECT_FALSE(dialog.edtName->isEnabled());
    EXPECT_TRUE(dialog.btnClose->isEnabled());
}

// Describes one save flow. message is the exact text of the single expected box, and closes says
// whether the dialog is hidden afterwards.
struct SaveCase {
    const char *name;
    TOpType mode;
    const char *failWith;
    bool saveResult;
    const char *message; // nullptr: nothing shown
    bool closes;
};

// Lets gtest print a failing case by its name.
void PrintTo(const SaveCase &c, std::ostream *os)
{
    *os << c.name;
}

class BaseFormSave : public ::testing::TestWithParam<SaveCase> {};

TEST_P(BaseFormSave, ReportsAndClosesAsTheModeSays)
{
    const SaveCase &c = GetParam();
    SampleEditDialog dialog;
    // The mode is set before the text is typed, because AddRecord empties the inputs and would
    // otherwise erase "typed".
    if (c.mode == otAdd)
        dialog.AddRecord();
    else if (c.mode == otEdit)
        dialog.EditRecord(QStringLiteral("S1"));
    else
        dialog.ViewRecord(QStringLiteral("S1"));
    dialog.failWith = c.failWith;
    dialog.saveResult = c.saveResult;
    showAndWait(dialog);
    dialog.edtName->setText(QStringLiteral("typed"));

    ScriptedResponder responder;
    // An answer is queued only when a box is expected, so an unexpected box is not silently
    // dismissed.
    if (c.message)
        responder.answerYes();
    dialog.btnSaveClick();

    if (c.message) {
        ASSERT_EQ(responder.shown().size(), 1u);
        EXPECT_EQ(responder.shown()[0].text.toStdString(), c.message);
    } else {
        EXPECT_TRUE(responder.shown().empty());
    }
    EXPECT_EQ(dialog.isVisible(), !c.closes);
    // Only a successful add clears the inputs for the next record, keeps saving enabled and leaves
    // add disabled. Failed adds and all edits keep the typed text, and view mode's text is not
    // checked.
    if (c.mode == otAdd && c.saveResult && !c.failWith) {
        EXPECT_EQ(dialog.edtName->text(), QString()); // emptied for the next record
        EXPECT_TRUE(dialog.btnSave->isEnabled());
        EXPECT_FALSE(dialog.btnAdd->isEnabled());
    } else if (c.mode != otView) {
        EXPECT_EQ(dialog.edtName->text(), QStringLiteral("typed"));
    }
}

// In add_false the save returns false without throwing, so no box appears and the dialog stays
// open. Only edit_ok closes the dialog.
INSTANTIATE_TEST_SUITE_P(
    Flows, BaseFormSave,
    ::testing::Values(SaveCase{"add_ok", otAdd, nullptr, true, "保存成功，可继续录入下笔记录。", false},
                      SaveCase{"add_error", otAdd, "磁盘已满", true, "保存失败，错误信息：磁盘已满", false},
                      SaveCase{"add_false", otAdd, nullptr, false, nullptr, false},
                      SaveCase{"edit_ok", otEdit, nullptr, true, "保存成功，即将关闭该窗口。", true},
                      SaveCase{"edit_error", otEdit, "锁冲突", true, "修改失败，错误信息：锁冲突", false},
                      SaveCase{"view", otView, nullptr, true, "保存失败，不是新增或修改状态。", false}),
    [](const auto &info) { return std::string(info.param.name); });

// A failed check stops before SaveNewRecord, so the save count stays 0 and no box is shown.
TEST(BaseFormSaveCheck, FailedCheckStopsSilently)
{
    SampleEditDialog dialog;
    dialog.AddRecord();
    dialog.checkPasses = false;
    ScriptedResponder responder;
    dialog.btnSaveClick();
    EXPECT_EQ(dialog.saves, 0);
    EXPECT_TRUE(responder.shown().empty());
}

class BaseFormAutoCode : public DmTest {};

// A dialog that draws its codes from a counter of its own.
class CountingCodeDialog : public SampleEditDialog {
public:
    // While drawing, each call yields "C" followed by the incremented counter (C1, C2, ...);
    // otherwise it yields an empty string.
    QString NewAutoCode() override { return drawing ? QStringLiteral("C%1").arg(++drawn) : QString(); }
    bool drawing = true;
    int drawn = 0;
};

TEST_F(BaseFormAutoCode, AfterASavedNewRecordTheNextRecordStartsWithTheDialogsNextCode)
{
    // After a successful add, the code field holds the latest code drawn, "C" plus drawn,
    // replacing the typed X1. When nothing is drawn, the field is left empty.
    for (const bool drawing : {true, false}) {
        CountingCodeDialog dialog;
        dialog.drawing = drawing;
        dialog.AddRecord();
        dialog.edtCode->setText(QStringLiteral("X1"));
        ScriptedResponder responder;
        responder.answerYes();
        dialog.btnSaveClick();
        EXPECT_EQ(dialog.saves, 1);
        EXPECT_EQ(dialog.edtCode->text(), drawing ? QStringLiteral("C%1").arg(dialog.drawn) : QString()) << drawing;
    }
}

} // namespace
