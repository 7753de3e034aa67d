#include "windows/widgets/StartupWindows.h"
#include "engine/core/ChineseFont.h"
#include "windows/widgets/Unit_MsgDialog.h"

#include <QApplication>
#include <QGlyphRun>
#include <QLabel>
#include <QRawFont>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace {

// The face each character of the text is drawn from in the font.
QStringList facesOf(const QString &text, QFont font)
{
    // A size no other test uses: Qt keeps the fonts it loaded, with the fallbacks of that moment.
    font.setPixelSize(37);
    QStringList faces;
    for (const QChar c : text) {
        QTextLayout layout(QString(c), font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        const QList<QGlyphRun> runs = layout.glyphRuns();
        faces << (runs.size() == 1 ? runs[0].rawFont().familyName() : QString());
    }
    return faces;
}

// Whatever the locale, the windows draw Chinese in the Simplified Chinese face, and Latin in the
// family they name (or what the system puts in its place when it is missing).
TEST(StartupWindows, TheWindowsDrawChineseInTheSimplifiedChineseFace)
{
    Startup::initApplication(*qApp);
    TfrmMsgDialog dialog;
    const QLabel *message = dialog.findChild<QLabel *>(QStringLiteral("lblMsg"));
    ASSERT_TRUE(message);
    const QLabel plain;
    const std::pair<const char *, QFont> fonts[] = {
        {"the message box (Tahoma, missing here)", message->font()},
        {"a window's default font", plain.font()},
        {"the bill title (宋体, missing here)", QFont(QString::fromUtf8("宋体"))},
    };
    const QString text = QString::fromUtf8("龙A黄门");
    for (const auto &[what, font] : fonts) {
        SCOPED_TRACE(what);
        const QStringList faces = facesOf(text, font);
        for (const qsizetype i : {0, 2, 3})
            EXPECT_EQ(faces[i].toLower().toStdString(), QString::fromLatin1(ChineseFont::kSans).toLower().toStdString())
                << faces.join(u'|').toStdString();
        EXPECT_FALSE(faces[1].contains(QStringLiteral("CJK"), Qt::CaseInsensitive)) << faces.join(u'|').toStdString();
    }
}

} // namespace
