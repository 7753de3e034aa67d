/*
 * Checks an HTML manual folder by a breadth-first walk from index.html. Each page is scanned for
 * scripts, external addresses and href/src targets, and linked style sheets are scanned for url()
 * and @import. Every problem found becomes one line of text. One test runs the walk on the
 * installed manual. The other builds small broken manuals in temporary folders and shows that each
 * kind of fault is reported, so an empty result cannot come from a walk that read nothing.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString readText(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty text, so it shows no links, scripts or anchors;
    // missing files are caught by the isFile check in manualProblems instead.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// The targets of the page's href and src attributes, in order.
QStringList references(const QString &html)
{
    // Only quoted values are captured, in either quote style; an unquoted href=x is not seen at
    // all.
    static const QRegularExpression attribute(QStringLiteral(R"((?:href|src)\s*=\s*["']([^"']*)["'])"),
                                              QRegularExpression::CaseInsensitiveOption);
    QStringList targets;
    for (auto it = attribute.globalMatch(html); it.hasNext();)
        targets << it.next().captured(1);
    return targets;
}

bool hasAnchor(const QString &html, const QString &anchor)
{
    // The anchor is escaped so that characters such as '.' match literally, and either an id or a
    // name attribute with exactly that value counts.
    const QRegularExpression id(
        QStringLiteral(R"((?:id|name)\s*=\s*["']%1["'])").arg(QRegularExpression::escape(anchor)));
    return html.contains(id);
}

// Everything wrong with the manual in folder: the contents page and the pages it links must
// exist, every href and src of every page (and every url() of the style sheet) must name a
// file inside the folder (and an anchor that is there), nothing may run a script or reach
// outside the folder, and every page must be reachable from the contents page.
QStringList manualProblems(const QString &folder)
{
    QStringList problems;
    const QDir root(folder);
    // Without a contents page nothing else is walked, so this stands as the only problem.
    if (!root.exists(QStringLiteral("index.html")))
        return {QStringLiteral("no index.html in ") + folder};

    static const QRegularExpression script(QStringLiteral("<\\s*script"), QRegularExpression::CaseInsensitiveOption);
    // Matches http, https or ftp addresses anywhere in the text, and protocol-relative "//" right
    // after a quote or opening parenthesis.
    static const QRegularExpression outside(QStringLiteral(R"(\b(?:https?|ftp)://|["'(]\s*//)"),
                                            QRegularExpression::CaseInsensitiveOption);
    // Any leading "word:" marks a target with a scheme, so "mailto:me" is rejected before any path
    // handling.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    // The @import alternative leaves capture 1 empty, so each @import is reported as unresolved by
    // the url.isEmpty() test below.
    static const QRegularExpression cssUrl(QStringLiteral(R"(url\(\s*["']?([^"')]*)["']?\s*\)|@import)"),
                                           QRegularExpression::CaseInsensitiveOption);

    // Seeding reached with the contents page keeps links back to it, like a.html's "back", from
    // queueing it again.
    QSet<QString> reached{QStringLiteral("index.html")};
    QStringList queue{QStringLiteral("index.html")};
    // takeFirst makes the walk breadth-first, and because a page enters queue only when first
    // added to reached, each page is read once.
    while (!queue.isEmpty()) {
        const QString page = queue.takeFirst();
        const QString html = readText(root.filePath(page));
        if (html.contains(script))
            problems << page + QStringLiteral(": has a script");
        if (html.contains(outside))
            problems << page + QStringLiteral(": names an outside address");
        for (const QString &target : references(html)) {
            const QString where = page + QStringLiteral(" -> ") + target;
            if (target.contains(scheme)) {
                problems << where + QStringLiteral(": not a local file");
                continue;
            }
            // Splits at the first '#'. With page "guide/a.html" and target "../b.html#s1", path is
            // "../b.html", anchor is "s1" and relative is cleanPath("guide/../b.html") = "b.html".
            // An empty path such as "#s1" refers to the current page.
            const qsizetype hash = target.indexOf(u'#');
            const QString path = hash < 0 ? target : target.left(hash);
            const QString anchor = hash < 0 ? QString() : target.mid(hash + 1);
            const QString relative = path.isEmpty() ? page : QDir::cleanPath(QFileInfo(page).path() + u'/' + path);
            // A cleaned path that still starts with ".." leaves the root, as "../x.html" does from
            // index.html.
            if (path.startsWith(u'/') || relative.startsWith(QStringLiteral(".."))) {
                problems << where + QStringLiteral(": outside the manual folder");
                continue;
            }
            // A missing target ends its checks here, so it gets no anchor report on top.
            if (!QFileInfo(root.filePath(relative)).isFile()) {
                problems << where + QStringLiteral(": missing");
                continue;
            }
            if (relative.endsWith(QStringLiteral(".html"))) {
                // The target page is read again for each anchored link, whether or not it is
                // already reached.
                if (!anchor.isEmpty() && !hasAnchor(readText(root.filePath(relative)), anchor))
                    problems << where + QStringLiteral(": no such anchor");
                if (!reached.contains(relative)) {
                    reached.insert(relative);
                    queue << relative;
                }
            } else if (relative.endsWith(QStringLiteral(".css"))) {
                const QString css = readText(root.filePath(relative));
                for (auto it = cssUrl.globalMatch(css); it.hasNext();) {
                    const auto match = it.next();
                    const QString url = match.captured(1);
                    // url() paths resolve against the style sheet's own folder, not the linking
                    // page's.
                    if (url.isEmpty() || url.contains(scheme) || url.startsWith(u'/') ||
                        !QFileInfo(QFileInfo(root.filePath(relative)).dir().filePath(url)).isFile())
                        problems << relative + QStringLiteral(": unresolved ") + match.captured(0);
                }
            }
        }
    }
    // entryList is not recursive, so only top-level pages must be reachable; pages in subfolders
    // are checked only when linked.
    for (const QString &page : root.entryList({QStringLiteral("*.html")}, QDir::Files))
        if (!reached.contains(page))
            problems << page + QStringLiteral(": not reachable from the contents page");
    return problems;
}

TEST(ManualTest, TheInstalledManualHasEveryPageLinkAndPicture)
{
    const QString folder = QStringLiteral(VELMO_MANUAL_DIR);
    // The contents page links every family's page.
    const QStringList linked = references(readText(folder + QStringLiteral("/index.html")));
    // Counts bare lowercase page names such as "stock-in.html"; targets with an anchor or a folder
    // part do not count toward the five.
    EXPECT_GE(linked.filter(QRegularExpression(QStringLiteral("^[a-z-]+\\.html$"))).size(), 5)
        << linked.join(u' ').toStdString();
    // The manual shows the real windows.
    EXPECT_FALSE(QDir(folder + QStringLiteral("/images")).entryList({QStringLiteral("*.png")}, QDir::Files).isEmpty());
    const QStringList problems = manualProblems(folder);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
}

// Each broken manual is found by the walk, so the check above cannot pass on a manual it
// does not read.
TEST(ManualTest, TheWalkFindsEveryKindOfBrokenManual)
{
    struct Case {
        const char *name;
        const char *index;   // the contents page
        const char *problem; // part of a problem expected, empty for none
    };
    // Every case shares the same a.html, which has anchor s1 and links back, along with style.css
    // and images/p.png. The "sound" index is therefore fault-free, and each other index differs by
    // one fault.
    const Case cases[] = {
        {"sound", R"(<link rel="stylesheet" href="style.css"><a href="a.html#s1">A</a><img src="images/p.png">)", ""},
        {"missing page", R"(<a href="b.html">B</a><a href="a.html">A</a>)", "b.html: missing"},
        {"missing picture", R"(<a href="a.html">A</a><img src="images/q.png">)", "images/q.png: missing"},
        {"missing anchor", R"(<a href="a.html#s9">A</a>)", "no such anchor"},
        {"script", R"(<a href="a.html">A</a><SCRIPT>x()</SCRIPT>)", "has a script"},
        {"outside address", R"(<a href="a.html">A</a><a href="https://example.org/">W</a>)", "outside address"},
        {"other scheme", R"(<a href="a.html">A</a><a href="mailto:me">M</a>)", "not a local file"},
        {"leaves the folder", R"(<a href="a.html">A</a><a href="../x.html">X</a>)", "outside the manual folder"},
        {"orphan page", R"(no links)", "a.html: not reachable"},
    };
    for (const Case &c : cases) {
        // A fresh folder per case keeps files from one case out of the next.
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        QDir(dir.path()).mkdir(QStringLiteral("images"));
        const auto write = [&](const QString &name, const QByteArray &text) {
            QFile file(dir.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(text);
        };
        write(QStringLiteral("index.html"), c.index);
        write(QStringLiteral("a.html"), R"(<h2 id="s1">A</h2><a href="index.html">back</a>)");
        write(QStringLiteral("style.css"), "body { margin: 0 }");
        write(QStringLiteral("images/p.png"), "png");
        const QStringList problems = manualProblems(dir.path());
        // An empty expected problem means no problems at all; otherwise some reported line must
        // contain the text.
        if (QByteArray(c.problem).isEmpty()) {
            EXPECT_TRUE(problems.isEmpty()) << c.name << ": " << problems.join(u'\n').toStdString();
        } else {
            EXPECT_FALSE(problems.filter(QLatin1String(c.problem)).isEmpty())
                << c.name << ": " << problems.join(u'\n').toStdString();
        }
    }
}

} // namespace
