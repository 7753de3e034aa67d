/*
 * Checks the wait window TfrmProcess. beginWait shows it at its fixed size and title and puts the
 * given text into Label1, or keeps the default text when the text is empty or only spaces. EndWait
 * hides it. Called with no text, beginWait leaves a label the caller set beforehand.
 */
#include "widgets/Unit_Process.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <ostream>

namespace {

QString q(const char *utf8) { return QString::fromUtf8(utf8); }

struct WaitCase {
    const char *text;
    const char *shown;
};

// gtest calls this to name each parameterised case by its input text in failure output instead of
// a byte dump of the struct.
void PrintTo(const WaitCase &c, std::ostream *os) { *os << '"' << c.text << '"'; }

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

INSTANTIATE_TEST_SUITE_P(Texts, WaitWindowTest, ::testing::Values(
    WaitCase{"", "正在处理，请稍后......"},
    WaitCase{"   ", "正在处理，请稍后......"},
    WaitCase{"正在计算库存，请稍后...", "正在计算库存，请稍后..."}));

TEST(WaitWindow, CallerMaySetTheLabelAndShowItself)
{
    TfrmProcess wait;
    wait.Label1->setText(q("正在载入库存数据..."));
    wait.beginWait();
    EXPECT_EQ(wait.Label1->text(), q("正在载入库存数据..."));
}

} // namespace
