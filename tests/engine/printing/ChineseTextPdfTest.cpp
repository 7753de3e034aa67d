#include "engine/printing/PdfToUnicode.h"
#include "engine/printing/ReportLayout.h"
#include "engine/printing/ReportRenderer.h"
#include "engine/printing/ReportTemplate.h"
#include "engine/printing/ReportValue.h"
#include "support/DeliveryPrint.h"

#include <QDate>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Chinese in a PDF is set in the Simplified Chinese face and copies out as the characters written.

namespace {

QString q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Each of these shares its glyph with a CJK radical in the Noto CJK faces, several of them only in
// the Simplified Chinese one (门, 户).
const char *const kGoodsName = "长马车门风飞页见贝鱼鸟龙齐黄";

// A poppler tool's standard output on the file; fails the test when the tool is missing (the
// build's dependencies install it) or fails.
QString popplerOutput(const char *tool, const QStringList &arguments)
{
    const QString program = QStandardPaths::findExecutable(QLatin1String(tool));
    if (program.isEmpty()) {
        ADD_FAILURE() << tool << " not found (poppler-utils)";
        return {};
    }
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        ADD_FAILURE() << tool << " failed: " << process.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString withoutBlanks(QString text)
{
    return text.remove(QRegularExpression(QStringLiteral("\\s")));
}

TEST(ChineseTextPdf, TheDefaultDeliveryTemplateCopiesOutEveryCharacterFromTheSimplifiedChineseFace)
{
    const ReportTemplate report = DeliveryPrint::defaultTemplate();
    const ReportData data = DeliveryPrint::data(
        {QStringLiteral("XS.20240315-00001"), q("黄河门业"), q("长风路1号"), QStringLiteral("021-2"), q("总仓"),
         q("张三"), QDate(2024, 3, 15), 1234.5, 3.0, 0.0, q("见货付款"), q("王经理"), QString()},
        {{QStringLiteral("S001"), q(kGoodsName), q("大号"), q("个"), 3.0, 411.5, 1234.5, QString()}});
    ReportEnvironment environment;
    environment.texts.insert(QStringLiteral("COMPANYNAME"), q("飞龙贸易有限公司"));
    environment.texts.insert(QStringLiteral("COMPANYADDRESS"), q("黄鱼路8号"));
    environment.texts.insert(QStringLiteral("COMPANYPHONE"), QStringLiteral("021-1"));
    environment.smallToBig = [](const ReportValue &) { return q("壹仟贰佰叁拾肆元伍角"); };
    environment.depotName = [](int) { return QString(); };
    const PreparedReport prepared = layoutReport(report, data, environment);
    ASSERT_EQ(prepared.pages.size(), 1);

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("delivery.pdf"));
    ReportRenderer::writePdf(prepared, pdf);

    // In the page's layout, so that the texts of one row do not interleave.
    const QString copied = popplerOutput("pdftotext", {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    const QString joined = withoutBlanks(copied);
    for (const QChar c : q(kGoodsName))
        EXPECT_TRUE(copied.contains(c)) << QString(c).toStdString() << " missing from:\n" << copied.toStdString();
    EXPECT_TRUE(joined.contains(q(kGoodsName))) << copied.toStdString();
    for (const QChar c : copied)
        EXPECT_FALSE(c.unicode() >= 0x2E80 && c.unicode() <= 0x2FDF)
            << "radical U+" << QString::number(c.unicode(), 16).toStdString() << " in the copied text";
    // Every other text of the page too: the template's captions and the values in it.
    int texts = 0;
    for (const PageItem &item : prepared.pages[0].items)
        if (item.kind == TemplateObject::Kind::Text && !withoutBlanks(item.text).isEmpty()) {
            ++texts;
            EXPECT_TRUE(joined.contains(withoutBlanks(item.text))) << item.text.toStdString() << "\n"
                                                                   << copied.toStdString();
        }
    EXPECT_GT(texts, 20);

    const QString fonts = popplerOutput("pdffonts", {pdf});
    EXPECT_TRUE(fonts.contains(QStringLiteral("CJKsc"))) << fonts.toStdString();
    for (const char *other : {"CJKjp", "CJKtc", "CJKkr", "CJKhk"})
        EXPECT_FALSE(fonts.contains(QLatin1String(other))) << fonts.toStdString();
}

// The map entries Qt writes, and what the repair makes of each; every byte else stays.
TEST(PdfToUnicode, RewritesTheRadicalOfASharedGlyphToItsIdeographAndNothingElse)
{
    struct Case {
        const char *what;
        const char *entries; // the lines between begincodespacerange's end and endcmap
        const char *repaired;
    };
    const Case cases[] = {
        {"glyphs listed one by one", "1 beginbfrange\n<0001> <0003> [<2ED3> <0041> <2EF0> ]\nendbfrange\n",
         "1 beginbfrange\n<0001> <0003> [<957F> <0041> <9F99> ]\nendbfrange\n"},
        {"one glyph alone", "1 beginbfrange\n<0004> <0004> <2ED3>\nendbfrange\n",
         "1 beginbfrange\n<0004> <0004> <957F>\nendbfrange\n"},
        {"a run of glyphs counting up", "1 beginbfrange\n<0004> <000D> <2F00>\nendbfrange\n",
         "1 beginbfrange\n<0004> <000D> <2F00>\nendbfrange\n"},
        {"a character entry", "1 beginbfchar\n<0002> <2EF0>\nendbfchar\n", "1 beginbfchar\n<0002> <9F99>\nendbfchar\n"},
        {"glyph numbers that read as radicals", "1 beginbfrange\n<2ED3> <2ED3> <0041>\nendbfrange\n",
         "1 beginbfrange\n<2ED3> <2ED3> <0041>\nendbfrange\n"},
    };
    // Object 6 holds the same lines as a stream that no font names as its map.
    const auto pdfWith = [](const QByteArray &dictionary, const QByteArray &map, const QByteArray &other) {
        return "%PDF-1.4\n4 0 obj\n<< /Type /Font /ToUnicode 5 0 R >>\nendobj\n5 0 obj\n<< " + dictionary +
               " >>\nstream\n/CIDInit /ProcSet findresource begin\nbegincmap\n" + map +
               "endcmap\nend\nendstream\nendobj\n6 0 obj\n<< /Length 99 >>\nstream\n" + other +
               "endstream\nendobj\ntrailer\n";
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray pdf = pdfWith("/Length 99", c.entries, c.entries);
        PdfToUnicode::repair(pdf);
        EXPECT_EQ(pdf, pdfWith("/Length 99", c.repaired, c.entries));
    }
    // A compressed map is not read.
    const QByteArray compressed = pdfWith("/Length 99 /Filter /FlateDecode", cases[0].entries, QByteArray());
    QByteArray pdf = compressed;
    EXPECT_EQ(PdfToUnicode::repair(pdf), 0);
    EXPECT_EQ(pdf, compressed);
}

} // namespace
