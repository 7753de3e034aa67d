/*
 * Checks the message box behind ShowInfo, ShowWarning, ShowError, ShowQuestion and ShowPrompt, and
 * the ModalSeam and ScriptedResponder pair that every window test relies on. Most tests queue an
 * answerBy callback that receives the live dialog, reads its named children (btnYes, btnNo, btnX,
 * lblTitle, lblMsg, pnlTitle) and closes it by key or click. Values are copied into locals inside
 * the callback and checked after the Show routine returns. Parameterized suites cover the look of
 * each kind and the answer each key or button gives. The last group checks answer order, recording
 * of nested dialogs, failure on unscripted or unused answers, nesting of responders and the plain
 * modal path when no responder is set.
 */
#include "engine/core/Common.h"
#include "windows/widgets/CommonDialogs.h"
#include "windows/widgets/ModalSeam.h"
#include "windows/widgets/Unit_MsgDialog.h"

#include "support/ScriptedResponder.h"

#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <ostream>

namespace {

QString q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

template<typename T>
T *child(QDialog &dialog, const char *name)
{
    // Looks the child up by object name; when none is found it records a non-fatal failure naming
    // it and returns nullptr.
    T *widget = dialog.findChild<T *>(QLatin1String(name));
    if (!widget)
        ADD_FAILURE() << "no child " << name;
    return widget;
}

const char *kindName(MsgKind kind)
{
    // Indexed by the enumerator's integer value, so the order must follow MsgKind's declaration
    // order.
    static const char *const names[] = {"Info", "Warning", "Error", "Question", "Prompt"};
    return names[static_cast<int>(kind)];
}

// Runs one box routine of Common; returns its answer (false for the kinds without one).
bool showKind(MsgKind kind, const QString &message, const QString &title)
{
    // Only ShowQuestion gives an answer; the return after the switch covers values outside the
    // listed enumerators.
    switch (kind) {
    case MsgKind::Info:
        ShowInfo(message, title);
        return false;
    case MsgKind::Warning:
        ShowWarning(message, title);
        return false;
    case MsgKind::Error:
        ShowError(message, title);
        return false;
    case MsgKind::Question:
        return ShowQuestion(message, title);
    case MsgKind::Prompt:
        ShowPrompt(message, title);
        return false;
    }
    return false;
}

// ---- look of each kind ----

struct KindCase {
    MsgKind kind;
    const char *title;
    bool twoButtons;
    const char *firstCaption;
    QColor titleBar;
    QColor titleText;
};

// Lets gtest name each parameter by its kind in test output instead of dumping the raw struct.
void PrintTo(const KindCase &c, std::ostream *os)
{
    *os << kindName(c.kind);
}

class MsgKindTest : public ::testing::TestWithParam<KindCase> {};

TEST_P(MsgKindTest, ShowsTitleMessageAndTheKindsButtons)
{
    const KindCase &c = GetParam();
    struct Seen {
        QString titleLabel;
        bool noVisible = true;
        QString yesCaption;
        // The gaps start at -1, so they fail the comparisons if the callback never ran.
        int yesRightGap = -1;
        int noRightGap = -1;
        bool yesLeftOfNo = false;
        QColor bar, barText;
    } seen;

    ScriptedResponder responder;
    responder.answerBy([&](QDialog &d) {
        auto *yes = child<QPushButton>(d, "btnYes");
        auto *no = child<QPushButton>(d, "btnNo");
        seen.titleLabel = child<QLabel>(d, "lblTitle")->text();
        seen.noVisible = no->isVisible();
        seen.yesCaption = yes->text();
        // QRect::right() is left + width - 1, so this is the distance from the button's right edge
        // to the dialog's: a dialog 300 wide with the button's right() at 279 gives a gap of 20.
        seen.yesRightGap = d.width() - yes->geometry().right() - 1;
        seen.noRightGap = d.width() - no->geometry().right() - 1;
        seen.yesLeftOfNo = yes->geometry().right() < no->geometry().left();
        seen.bar = child<QWidget>(d, "pnlTitle")->palette().color(QPalette::Window);
        seen.barText = child<QLabel>(d, "lblTitle")->palette().color(QPalette::WindowText);
        // Escape closes every kind, so one callback serves the whole suite.
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    showKind(c.kind, q("库存不足，是否继续？"), q(c.title));

    EXPECT_EQ(seen.titleLabel, q(c.title));
    EXPECT_EQ(seen.noVisible, c.twoButtons);
    EXPECT_EQ(seen.yesCaption, q(c.firstCaption));
    // With two buttons, No sits at the right margin with Yes to its left; with one, Yes takes the
    // margin.
    if (c.twoButtons) {
        EXPECT_EQ(seen.noRightGap, TfrmMsgDialog::kButtonRightMargin);
        EXPECT_TRUE(seen.yesLeftOfNo);
    } else {
        EXPECT_EQ(seen.yesRightGap, TfrmMsgDialog::kButtonRightMargin);
    }
    EXPECT_EQ(seen.bar, c.titleBar);
    EXPECT_EQ(seen.barText, c.titleText);

    ASSERT_EQ(responder.shown().size(), 1u);
    const ShownDialog &shown = responder.shown().front();
    EXPECT_EQ(shown.className, QStringLiteral("TfrmMsgDialog"));
    EXPECT_EQ(shown.title, q(c.title));
    EXPECT_EQ(shown.kind, c.kind);
    EXPECT_EQ(shown.text, q("库存不足，是否继续？"));
}

const QColor kGreyBar(0xE1, 0xE1, 0xE1), kDarkText(0x28, 0x28, 0x28);
const QColor kRedBar(0xFF, 0x1C, 0x1C), kLightText(0xFD, 0xFD, 0xFD);

// Question and Prompt show two buttons captioned with a Yes; Error alone has the red bar with
// light text.
INSTANTIATE_TEST_SUITE_P(Kinds, MsgKindTest,
                         ::testing::Values(KindCase{MsgKind::Info, "友情提示", false, "关闭", kGreyBar, kDarkText},
                                           KindCase{MsgKind::Warning, "系统警告", false, "关闭", kGreyBar, kDarkText},
                                           KindCase{MsgKind::Error, "错误提示", false, "关闭", kRedBar, kLightText},
                                           KindCase{MsgKind::Question, "系统询问", true, "是", kGreyBar, kDarkText},
                                           KindCase{MsgKind::Prompt, "友情提示", true, "是", kGreyBar, kDarkText}));

// ---- size ----

TEST(MsgDialogSize, OneLineGivesTheMinimumLongerMessagesGrowTheWindow)
{
    struct Case {
        QString message;
        bool wider;
        bool taller;
    };
    // A short single line, one long line repeated eight times, and eight short lines.
    const Case cases[] = {
        {q("保存成功。"), false, false},
        {q("这是一条非常长的提示信息，").repeated(8), true, false},
        {q("第一行\n第二行\n第三行\n第四行\n第五行\n第六行\n第七行\n第八行"), false, true},
    };
    for (const Case &c : cases) {
        QSize size, label;
        int labelBottom = 0;
        int buttonsTop = 0;
        ScriptedResponder responder;
        responder.answerBy([&](QDialog &d) {
            size = d.size();
            const QLabel *message = child<QLabel>(d, "lblMsg");
            label = message->size();
            labelBottom = message->geometry().bottom();
            buttonsTop = child<QPushButton>(d, "btnYes")->geometry().top();
        });
        ShowInfo(c.message, q("友情提示"));

        // A wider window is the label's width plus 120, for example 620 for a label 500 wide;
        // otherwise the width stays at kMinWidth.
        EXPECT_EQ(size.width(), c.wider ? label.width() + 120 : TfrmMsgDialog::kMinWidth) << c.message.toStdString();
        if (!c.taller) {
            EXPECT_EQ(size.height(), TfrmMsgDialog::kMinHeight) << c.message.toStdString();
        }
        // However many lines, the message ends above the buttons.
        EXPECT_LT(labelBottom + 8, buttonsTop) << c.message.toStdString();
        if (c.wider) {
            EXPECT_GT(size.width(), TfrmMsgDialog::kMinWidth);
        }
        if (c.taller) {
            EXPECT_GT(size.height(), TfrmMsgDialog::kMinHeight);
        }
    }
}

// ---- keys and buttons ----

enum class Act { Enter, KeypadEnter, Escape, ClickYes, ClickNo, ClickX };

struct AnswerCase {
    MsgKind kind;
    Act act;
    bool answer; // ShowQuestion's result (question kind only)
};

void PrintTo(const AnswerCase &c, std::ostream *os)
{
    static const char *const acts[] = {"Enter", "KeypadEnter", "Escape", "ClickYes", "ClickNo", "ClickX"};
    *os << kindName(c.kind) << ' ' << acts[static_cast<int>(c.act)];
}

class MsgAnswerTest : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(MsgAnswerTest, KeyOrButtonClosesWithItsAnswer)
{
    const AnswerCase &c = GetParam();
    bool stillVisible = true;
    ScriptedResponder responder;
    responder.answerBy([&](QDialog &d) {
        switch (c.act) {
        case Act::Enter:
            QTest::keyClick(&d, Qt::Key_Return);
            break;
        case Act::KeypadEnter:
            QTest::keyClick(&d, Qt::Key_Enter, Qt::KeypadModifier);
            break;
        case Act::Escape:
            QTest::keyClick(&d, Qt::Key_Escape);
            break;
        case Act::ClickYes:
            QTest::mouseClick(child<QPushButton>(d, "btnYes"), Qt::LeftButton);
            break;
        case Act::ClickNo:
            QTest::mouseClick(child<QPushButton>(d, "btnNo"), Qt::LeftButton);
            break;
        case Act::ClickX:
            QTest::mouseClick(child<QPushButton>(d, "btnX"), Qt::LeftButton);
            break;
        }
        // Read inside the callback, right after the key or click, so it shows the dialog closed at
        // once and not only when the Show routine returned.
        stillVisible = d.isVisible();
    });
    const bool answer = showKind(c.kind, q("确定要删除该单据吗？"), q("系统询问"));

    EXPECT_FALSE(stillVisible);
    // Only the question kind's answer is checked; the other kinds always give false from showKind.
    if (c.kind == MsgKind::Question) {
        EXPECT_EQ(answer, c.answer);
    }
}

// Enter, keypad Enter and Yes give true; Escape, No and the X button give false; Info and Error
// boxes also close on these keys and buttons.
INSTANTIATE_TEST_SUITE_P(Answers, MsgAnswerTest,
                         ::testing::Values(AnswerCase{MsgKind::Question, Act::Enter, true},
                                           AnswerCase{MsgKind::Question, Act::KeypadEnter, true},
                                           AnswerCase{MsgKind::Question, Act::ClickYes, true},
                                           AnswerCase{MsgKind::Question, Act::Escape, false},
                                           AnswerCase{MsgKind::Question, Act::ClickNo, false},
                                           AnswerCase{MsgKind::Question, Act::ClickX, false},
                                           AnswerCase{MsgKind::Info, Act::Enter, false},
                                           AnswerCase{MsgKind::Info, Act::Escape, false},
                                           AnswerCase{MsgKind::Info, Act::ClickYes, false},
                                           AnswerCase{MsgKind::Error, Act::ClickX, false}));

TEST(MsgDialog, DraggingTheTitleBarMovesTheWindow)
{
    QPoint moved;
    ScriptedResponder responder;
    responder.answerBy([&](QDialog &d) {
        auto *bar = child<QWidget>(d, "pnlTitle");
        const QPoint before = d.pos();
        // Pressing at (120, 10) and releasing at (160, 40) is a drag of (40, 30), and the window
        // must move by the same offset.
        QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(120, 10));
        QTest::mouseMove(bar, QPoint(160, 40));
        QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(160, 40));
        moved = d.pos() - before;
        QTest::keyClick(&d, Qt::Key_Return);
    });
    ShowInfo(q("拖动标题栏"), q("友情提示"));
    EXPECT_EQ(moved, QPoint(40, 30));
}

// ---- the modal seam and the scripted responder ----

TEST(ModalSeam, ResponderAnswersInOrderAndRecordsEveryDialog)
{
    ScriptedResponder responder;
    // Answers are consumed in the order the boxes open: yes, no, then the error box, whose answer
    // is only recorded.
    responder.answerYes().answerNo().answerYes();

    EXPECT_TRUE(ShowQuestion(q("确定要审核该单据吗？"), q("系统询问")));
    EXPECT_FALSE(ShowQuestion(q("确定要删除该单据吗？"), q("系统询问")));
    ShowError(q("删除失败，请重试。"), q("错误提示"));

    ASSERT_EQ(responder.shown().size(), 3u);
    EXPECT_EQ(responder.shown()[0].text, q("确定要审核该单据吗？"));
    EXPECT_EQ(responder.shown()[0].result, QDialog::Accepted);
    EXPECT_EQ(responder.shown()[1].text, q("确定要删除该单据吗？"));
    EXPECT_EQ(responder.shown()[1].result, QDialog::Rejected);
    EXPECT_EQ(responder.shown()[2].kind, MsgKind::Error);
    EXPECT_EQ(responder.shown()[2].title, q("错误提示"));
    EXPECT_TRUE(responder.unexpected().empty());
    // pending() counts the queued answers not yet used.
    EXPECT_EQ(responder.pending(), 0);
}

TEST(ModalSeam, DialogsOpenedWhileAnsweringAreRecordedInOrder)
{
    ScriptedResponder responder;
    responder
        .answerBy([](QDialog &d) {
            // The answer itself leads to a further box, as a save flow does.
            ShowInfo(q("保存成功，即将关闭该窗口。"), q("友情提示"));
            d.accept();
        })
        .answerYes();

    QInputDialog input;
    input.setWindowTitle(q("修改分类"));
    input.setLabelText(q("请输入新的分类名称"));
    EXPECT_EQ(ModalSeam::exec(input), QDialog::Accepted);
    EXPECT_EQ(input.result(), QDialog::Accepted);

    ASSERT_EQ(responder.shown().size(), 2u);
    EXPECT_EQ(responder.shown()[0].className, QStringLiteral("QInputDialog"));
    EXPECT_EQ(responder.shown()[0].text, q("请输入新的分类名称"));
    EXPECT_EQ(responder.shown()[0].result, QDialog::Accepted);
    // The input dialog is not a message box, so its record has no kind, and its text comes from
    // the label text.
    EXPECT_FALSE(responder.shown()[0].kind.has_value());
    EXPECT_EQ(responder.shown()[1].kind, MsgKind::Info);
}

TEST(ModalSeam, UnscriptedDialogIsRejectedAndFailsTheTest)
{
    ScriptedResponder responder;
    // answer starts true, so the later false proves the unscripted box was rejected.
    bool answer = true;
    // EXPECT_NONFATAL_FAILURE captures the failure the responder reports, so the test passes only
    // if that failure occurred.
    EXPECT_NONFATAL_FAILURE(answer = ShowQuestion(q("确定要退出系统吗？"), q("系统询问")), "unexpected dialog");
    EXPECT_FALSE(answer);
    ASSERT_EQ(responder.unexpected().size(), 1u);
    EXPECT_EQ(responder.unexpected().front().text, q("确定要退出系统吗？"));
}

TEST(ModalSeam, UnusedScriptedAnswerFailsTheTest)
{
    // The block ends the responder inside the macro, so the failure raised when the unused answer
    // is found is captured there.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedResponder responder;
            responder.answerYes();
        },
        "never used");
}

TEST(ModalSeam, ResponderRestoresThePreviousOneWhenItEnds)
{
    ScriptedResponder outer;
    outer.answerYes();
    {
        // The inner responder replaces the outer one while it lives and hands control back when it
        // ends, so the outer records only the box shown afterwards.
        ScriptedResponder inner;
        inner.answerNo();
        EXPECT_FALSE(ShowQuestion(q("内层"), q("系统询问")));
    }
    EXPECT_TRUE(ShowQuestion(q("外层"), q("系统询问")));
    ASSERT_EQ(outer.shown().size(), 1u);
    EXPECT_EQ(outer.shown().front().text, q("外层"));
}

TEST(ModalSeam, WithoutResponderTheDialogRunsModally)
{
    // setResponder returns the responder it replaces, so it can be put back once the dialog has
    // run.
    const ModalSeam::Responder saved = ModalSeam::setResponder({});
    ASSERT_FALSE(ModalSeam::hasResponder());

    QDialog dialog;
    bool wasModal = false;
    // The timer fires only once exec's event loop runs, so it sees the dialog shown and modal, and
    // done(42) makes exec return 42.
    QTimer::singleShot(0, &dialog, [&] {
        wasModal = dialog.isVisible() && QApplication::activeModalWidget() == &dialog;
        dialog.done(42);
    });
    const int result = ModalSeam::exec(dialog);
    // The responder is restored before the checks, so a failing check cannot leave later tests
    // without it.
    ModalSeam::setResponder(saved);

    EXPECT_EQ(result, 42);
    EXPECT_TRUE(wasModal);
}

} // namespace
