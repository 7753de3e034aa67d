// The fuzz corpus's replay only shows that no input crashes; here the inputs that a reader must
// refuse are read again and their reasons checked, so a refusal cannot quietly turn into a read.
#include "engine/printing/ReportExpression.h"
#include "engine/printing/ReportTemplate.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

QByteArray corpusFile(const char *name)
{
    QFile file(QStringLiteral(VELMO_FUZZ_CORPUS "/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "cannot read " << name;
    return file.readAll();
}

// count <line/> objects, split over two bands.
QByteArray linesTemplate(int count)
{
    const int first = count / 2;
    return QStringLiteral("<velmo-report version=\"1\"><band kind=\"title\">%1</band><band kind=\"summary\">%2</band>"
                          "</velmo-report>")
        .arg(QStringLiteral("<line/>").repeated(first), QStringLiteral("<line/>").repeated(count - first))
        .toUtf8();
}

} // namespace

TEST(HostileFiles, CorpusTemplatesAreRefusedWithTheirReason)
{
    const struct {
        const char *file;
        const char *reason;
    } cases[] = {
        {"template/dtd-entity-of-4000-characters-20000-references.fr3", "文档类型定义（DOCTYPE）"},
        {"template/dtd-entity-of-4000-characters-150000-references.fr3", "文档类型定义（DOCTYPE）"},
        {"template/date-format-of-400000-characters.fr3", "的格式超过 256 个字符"},
        {"template/10001-line-objects.fr3", "报表格式的区域和对象共超过 10000 个"},
        {"template/10001-empty-bands.fr3", "报表格式的区域和对象共超过 10000 个"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const QString problem = templateProblem(corpusFile(c.file));
        EXPECT_TRUE(problem.contains(QString::fromUtf8(c.reason))) << problem.toStdString();
        EXPECT_LT(problem.size(), 300) << "a message box shows it";
    }
}

TEST(HostileFiles, CorpusExpressionsAreRefusedWhenRead)
{
    const struct {
        const char *file;
        const char *reason;
    } cases[] = {
        {"expression/format-date-pattern-of-400000-characters.txt", "FORMAT 的格式超过 256 个字符"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        try {
            ReportExpression::parse(QString::fromUtf8(corpusFile(c.file)));
            ADD_FAILURE() << "accepted";
        } catch (const ExpressionTooComplex &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.reason))) << e.message().toStdString();
            EXPECT_LT(e.message().size(), 200) << "a message box shows it";
        }
    }
}

// The limit counts the bands and the objects of every band together.
TEST(TemplateXml, BandsAndObjectsUpToTheLimitAreReadAndOneMoreIsRefused)
{
    const int lines = TemplateXml::kMaxObjects - 2; // and two bands
    const ReportTemplate report = TemplateXml::read(linesTemplate(lines));
    ASSERT_EQ(report.bands.size(), 2);
    EXPECT_EQ(report.bands[0].objects.size() + report.bands[1].objects.size(), lines);
    const QString problem = templateProblem(linesTemplate(lines + 1));
    EXPECT_TRUE(problem.contains(u"区域和对象共超过 10000 个")) << problem.toStdString();
}

// Refused whatever it declares, even with no entity in it.
TEST(TemplateXml, ADocumentTypeDefinitionIsRefused)
{
    for (const char *bytes : {"<!DOCTYPE velmo-report><velmo-report version=\"1\"/>",
                              "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY a \"x\">]><velmo-report version=\"1\"/>"}) {
        SCOPED_TRACE(bytes);
        EXPECT_TRUE(templateProblem(bytes).contains(u"文档类型定义")) << templateProblem(bytes).toStdString();
    }
}
