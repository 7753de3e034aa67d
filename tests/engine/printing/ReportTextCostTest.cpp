// What a text costs a run besides its characters: the family it names, the scripts it is written
// in and the expressions it works out. Each is paid for from the run's one budget, so a template
// that would take minutes is refused, and one that names its fonts another way prints alike.
#include "engine/core/ChineseFont.h"
#include "engine/printing/ReportLayout.h"
#include "engine/printing/ReportRenderer.h"
#include "engine/printing/ReportTemplate.h"

#include "support/DeliveryPrint.h"
#include "support/PrintingCorpus.h"

#include <QFontDatabase>
#include <QSet>

#include <gtest/gtest.h>

namespace {

const QString kTooCostly = QStringLiteral("报表的页面内容过多");
const QString kDejaVu = QStringLiteral("DejaVu Sans");

ReportTemplate bandTemplate(const char *band, const QString &objects)
{
    return TemplateXml::read(QStringLiteral("<velmo-report version=\"1\">%1%2</band></velmo-report>")
                                 .arg(QString::fromLatin1(band), objects)
                                 .toUtf8());
}
const char *const kTitle = "<band kind=\"title\" height=\"280\">";
const char *const kDetail = "<band kind=\"detail\" dataset=\"从表\" height=\"6\">";

// A text object of those attributes and that text.
QString object(const QString &attributes, const QString &text)
{
    return QStringLiteral("<text %1>%2</text>").arg(attributes, text.toHtmlEscaped());
}

// A delivery of `lines` lines whose quantities are 2.
ReportData delivery(int lines)
{
    QList<QVariantList> rows;
    for (int i = 0; i < lines; ++i)
        rows.append({QStringLiteral("S%1").arg(i), QStringLiteral("货品"), QString(), QStringLiteral("个"), 2, 3.5, 7,
                     QString()});
    return DeliveryPrint::data({QStringLiteral("XS.1"), QStringLiteral("华东商贸"), QString(), QString(),
                                QStringLiteral("总仓"), QStringLiteral("张三"), QDate(2024, 3, 15), 14, 2, 0, QString(),
                                QString(), QString()},
                               rows);
}

// The families the items of a report are drawn with.
QSet<QString> drawnFamilies(const PreparedReport &report)
{
    QSet<QString> families;
    for (const PreparedPage &page : report.pages)
        for (const PageItem &item : page.items)
            families.insert(qFontOf(item.font).family());
    return families;
}

} // namespace

// A family is found without regard to case; a missing one is drawn in the family the system puts
// in its place, the same for every missing name. The default templates' family stays as named.
TEST(ReportFonts, FamilyNamesComeDownToTheInstalledFamilies)
{
    if (!QFontDatabase::families().contains(kDejaVu))
        GTEST_SKIP() << "DejaVu Sans is not installed";
    for (const char *written : {"DejaVu Sans", "dejavu sans", "DEJAVU SANS", "dEjAvU sAnS"}) {
        SCOPED_TRACE(written);
        TemplateFont font;
        font.family = QString::fromLatin1(written);
        EXPECT_EQ(ChineseFont::installedFamily(font.family), kDejaVu);
        EXPECT_EQ(qFontOf(font).family(), kDejaVu);
    }
    QSet<QString> missing;
    for (const char *written : {"NoSuchFamily00001", "NoSuchFamily00002", "没有这种字体"}) {
        TemplateFont font;
        font.family = QString::fromUtf8(written);
        const QString installed = ChineseFont::installedFamily(font.family);
        EXPECT_TRUE(QFontDatabase::families().contains(installed)) << installed.toStdString();
        EXPECT_EQ(qFontOf(font).family(), installed);
        missing.insert(installed);
    }
    EXPECT_EQ(missing.size(), 1);
}

// Fonts of twenty names of one family, or of twenty names no installed font has, showing a letter
// no installed font draws: each once searched every installed font. Now they print in one family.
// Four texts of 65,000 characters cycling through 16 scripts, and a SUM of 125,000 fields on
// every line, are refused for their cost.
TEST(ReportTextCost, CorpusTemplatesAreRefusedOrPrintedWhole)
{
    const struct {
        const char *file;
        bool refused;
    } cases[] = {
        {"template/fonts-20-missing-families-devanagari.fr3", false},
        {"template/fonts-20-case-variants-of-dejavu-sans-devanagari.fr3", false},
        {"template/chars-mixed-scripts-x4.fr3", true},
        {"template/expr-sum-of-125k-fields-in-detail.fr3", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const DeliveryPrint::Outcome outcome =
            DeliveryPrint::layOut(TemplateXml::read(PrintingCorpus::file(c.file)), delivery(30));
        if (c.refused) {
            EXPECT_TRUE(outcome.problem.contains(kTooCostly)) << outcome.problem.toStdString();
            EXPECT_LT(outcome.problem.size(), 300) << "a message box shows it";
            continue;
        }
        ASSERT_TRUE(outcome.problem.isEmpty()) << outcome.problem.toStdString();
        EXPECT_EQ(drawnFamilies(outcome.report).size(), 1);
        PrintingCorpus::expectPrintedWhole(outcome.report);
    }
}

// A letter of a script that no installed font draws makes each new font showing it search every
// installed font in vain, on every output: paid for once for each font, however many texts show it
// and however the family is spelled.
TEST(ReportTextCost, AScriptNoFontDrawsIsPaidForOnceForEachFontShowingIt)
{
    if (!ChineseFont::searchedInVain(QChar::Script_Devanagari))
        GTEST_SKIP() << "an installed font draws Devanagari";
    const QString letter = QStringLiteral("क");
    const auto texts = [&](const std::function<QString(int)> &attributes) {
        QString xml;
        for (int i = 0; i < 20; ++i)
            xml += object(attributes(i) + QStringLiteral(" y=\"%1\" w=\"40\" h=\"5\"").arg(i * 6), letter);
        return xml;
    };
    const QString spellings[] = {QStringLiteral("DejaVu Sans"), QStringLiteral("dejavu sans"),
                                 QStringLiteral("DEJAVU SANS")};
    const struct {
        const char *name;
        QString objects;
        bool refused;
    } cases[] = {
        {"20 texts in one font", texts([](int) { return QStringLiteral("size=\"9\""); }), false},
        {"20 texts in three spellings of one family",
         texts([&](int i) { return QStringLiteral("size=\"9\" font=\"%1\"").arg(spellings[i % 3]); }), false},
        {"20 texts in 20 sizes", texts([](int i) { return QStringLiteral("size=\"%1\"").arg(9 + i); }), true},
        {"20 texts in plain, bold, italic and both",
         texts([](int i) { return QStringLiteral("size=\"9\" bold=\"%1\" italic=\"%2\"").arg(i % 2).arg(i / 2 % 2); }),
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const DeliveryPrint::Outcome outcome = DeliveryPrint::layOut(bandTemplate(kTitle, c.objects), delivery(30));
        if (c.refused)
            EXPECT_TRUE(outcome.problem.contains(kTooCostly)) << outcome.problem.toStdString();
        else
            EXPECT_TRUE(outcome.problem.isEmpty()) << outcome.problem.toStdString();
    }
}

// Characters of scripts shaped by rules of their own cost more than Latin and Chinese: as many of
// them as of Latin and Chinese that lay out are refused. None of these scripts is one that no
// installed font draws.
TEST(ReportTextCost, CharactersOfOtherScriptsCostMoreThanLatinAndChinese)
{
    const auto fourTexts = [](const QString &cycle) {
        const QString text = cycle.repeated(60000 / cycle.size() + 1).left(60000);
        QString xml;
        for (int i = 0; i < 4; ++i)
            xml += object(QStringLiteral("w=\"190\" h=\"277\" size=\"1\" wrap=\"1\""), text);
        return bandTemplate(kTitle, xml);
    };
    const struct {
        const char *name;
        QString cycle;
        bool refused;
    } cases[] = {
        {"Latin and Chinese", QStringLiteral("a商"), false},
        {"Chinese, kana and Hangul", QStringLiteral("商あア가"), false},
        {"twelve scripts", QStringLiteral("aאاกཀႠሀᎠ商あ가Ա"), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const DeliveryPrint::Outcome outcome = DeliveryPrint::layOut(fourTexts(c.cycle), delivery(30));
        if (c.refused)
            EXPECT_TRUE(outcome.problem.contains(kTooCostly)) << outcome.problem.toStdString();
        else
            EXPECT_TRUE(outcome.problem.isEmpty()) << outcome.problem.toStdString();
    }
}

// An expression pays for the terms it works out, a SUM for its argument on every row, whatever its
// result shows: a long SUM that reads the line it stands on, on every line of a long document, is
// refused; the same text on a short one lays out. A SUM of nothing but its own rows is worked out
// once a run, however many lines show it.
TEST(ReportTextCost, ExpressionsPayForTheTermsTheyWorkOut)
{
    const auto sumOf = [](int fields, const QString &times = QString()) {
        return QStringLiteral("[SUM(") + (QStringLiteral("从表.SPQTY") + times + u'+').repeated(fields).chopped(1) +
               QStringLiteral(")]");
    };
    const struct {
        const char *name;
        ReportTemplate report;
        int lines;
        QString shown; // the first item's text when laid out
    } cases[] = {
        {"a SUM of two fields, 30 lines", bandTemplate(kDetail, object({}, sumOf(2))), 30, QStringLiteral("120")},
        {"a SUM of 10,000 fields, 2 lines", bandTemplate(kDetail, object({}, sumOf(10000))), 2,
         QStringLiteral("40000")},
        {"a SUM of 10,000 fields, 30 lines", bandTemplate(kDetail, object({}, sumOf(10000))), 30,
         QStringLiteral("600000")},
        {"a SUM of 10,000 fields times the line, 2 lines",
         bandTemplate(kDetail, object({}, sumOf(10000, QStringLiteral("*Line#")))), 2, QStringLiteral("40000")},
        {"a SUM of 10,000 fields times the line, 30 lines",
         bandTemplate(kDetail, object({}, sumOf(10000, QStringLiteral("*Line#")))),
         30,
         {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const DeliveryPrint::Outcome outcome = DeliveryPrint::layOut(c.report, delivery(c.lines));
        if (c.shown.isEmpty()) {
            EXPECT_TRUE(outcome.problem.contains(kTooCostly)) << outcome.problem.toStdString();
            continue;
        }
        ASSERT_TRUE(outcome.problem.isEmpty()) << outcome.problem.toStdString();
        ASSERT_FALSE(outcome.report.pages.isEmpty());
        EXPECT_EQ(outcome.report.pages[0].items.value(0).text, c.shown);
    }
}
