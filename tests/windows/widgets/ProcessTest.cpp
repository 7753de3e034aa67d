/*
 * Checks the wait window TfrmProcess. beginWait shows it at a fixed size with its title, and puts
 * the given text in Label1 or keeps the default text when the given text is empty or blank.
 * EndWait hides it. A further test records, from inside scripted answers to message boxes raised
 * through RunUnderWait, whether any wait window is visible, and expects none to be while a box is
 * up.
 */
#include "windows/widgets/Unit_Process.h"

#include "support/ScriptedResponder.h"
#include "windows/widgets/CommonDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace {

QString q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

struct WaitCase {
    const char *text;
    const char *shown;
};

// Lets gtest print a case as its quoted input text in failure output.
void PrintTo(const WaitCase &c, std::ostream *os)
{
    *os << '"' << c.text << '"';
}

class WaitWindowTest : public ::testing::TestWithParam<WaitCase> {};

TEST_P(WaitWindowTest, ShowsTheTextOrKeepsTheDefaultAndClosesAtTheEnd)
{
    TfrmProcess wait;
    wait.beginWait(q(GetParam().text));

    EXPECT_TRUE(wait.isVisible());
    EXPECT_EQ(wait.size(), QSize(TfrmProcess::kWidth, TfrmProcess::kHeight));
    EXPECT_EQ(wait.windowTitle(), q("下载数据"));
    EXPECT_EQ(wait.Label1->text(), q(GetParam().shown));
    EXPECT_TRUE(wait.Label1->isVisible());

    wait.EndWait();
    EXPECT_FALSE(wait.isVisible());
}

// The empty and the all-blank text both keep the default label; only text with content replaces
// it.
INSTANTIATE_TEST_SUITE_P(Texts, WaitWindowTest,
                         ::testing::Values(WaitCase{"", "正在处理，请稍后......"},
                                           WaitCase{"   ", "正在处理，请稍后......"},
                                           WaitCase{"正在计算库存，请稍后...", "正在计算库存，请稍后..."}));

TEST(WaitWindow, CallerMaySetTheLabelAndShowItself)
{
    TfrmProcess wait;
    wait.Label1->setText(q("正在载入库存数据..."));
    // Called without text, beginWait leaves in place a label the caller set beforehand.
    wait.beginWait();
    EXPECT_EQ(wait.Label1->text(), q("正在载入库存数据..."));
}

// A wait window on screen, if any.
bool waitWindowShown()
{
    // Looks by object name, so a wait window other than this test's own also counts.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QStringLiteral("frmProcess") && w->isVisible())
            return true;
    return false;
}

TEST(WaitWindow, AMessageNeverStandsOverAWaitWindow)
{
    TfrmProcess outer;
    outer.beginWait();
    std::vector<bool> waitShownUnder;
    ScriptedResponder responder;
    // There are two answers, one for the information box and one for the question. Each records
    // whether a wait window was on screen when its box appeared.
    for (int i = 0; i < 2; ++i)
        responder.answerBy([&](QDialog &) { waitShownUnder.push_back(waitWindowShown()); });
    // A message from inside the work of nested waits, and a question after it.
    const QString failure = RunUnderWait([&] {
        ShowInfo(q("审核成功"), q("友情提示"));
        ShowQuestion(q("是否继续？"), q("系统询问"));
    });
    EXPECT_TRUE(failure.isEmpty());
    // Both entries are false, so every wait window was hidden before each box showed. The outer
    // window is also still hidden after the work returns.
    EXPECT_EQ(waitShownUnder, (std::vector<bool>{false, false}));
    EXPECT_FALSE(outer.isVisible());

    // The work that goes on may show its wait window again.
    outer.beginWait(q("正在审核数据，请稍后..."));
    EXPECT_TRUE(outer.isVisible());
}

} // namespace
