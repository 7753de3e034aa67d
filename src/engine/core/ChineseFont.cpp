/*
 * Decides which font families draw a given family's text so that Chinese comes from the program's
 * face, maps written family names to installed ones, flags scripts that no installed font can
 * shape, and builds a radical-to-ideograph table from the program's face. Each lookup keeps its
 * own function-local cache behind its own mutex, so answers are computed once per key and can be
 * asked for from several threads. install feeds the fallback lists of familiesFor into Qt's font
 * substitutions.
 */
#include "engine/core/ChineseFont.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QMutex>
#include <QRawFont>

namespace ChineseFont {

namespace {

bool hasChinese(const QString &family)
{
    return QFontDatabase::writingSystems(family).contains(QFontDatabase::SimplifiedChinese);
}

} // namespace

QStringList familiesFor(const QString &family)
{
    // Every text object of a report asks; the answer depends only on the installed fonts.
    static QMutex mutex;
    static QHash<QString, QStringList> known;
    // The cache is read and filled under the lock, so threads asking for a new family compute it
    // one at a time and never see a half-inserted entry.
    const QMutexLocker lock(&mutex);
    if (const auto it = known.constFind(family); it != known.constEnd())
        return *it;
    QStringList families{family};
    if (!hasChinese(family)) {
        // A missing family ("Tahoma") is drawn in what fontconfig puts in its place; naming that
        // one keeps its Latin, where the program's face alone would take over every character.
        const QString resolved = QFontInfo(QFont(family)).family();
        // The resolved family is skipped when it is the family itself (it is installed) or when it
        // has Chinese, because it would then draw the Chinese instead of the program's face.
        if (resolved.compare(family, Qt::CaseInsensitive) != 0 && !hasChinese(resolved))
            families << resolved;
        families << QLatin1String(kSans);
    }
    known.insert(family, families);
    return families;
}

QFont withChinese(QFont font)
{
    const QStringList families = familiesFor(font.family());
    if (families.size() > 1)
        font.setFamilies(families);
    return font;
}

QString installedFamily(const QString &family)
{
    static QMutex mutex;
    static QHash<QString, QString> installed; // case-folded name, with and without its foundry
    static QHash<QString, QString> known;     // as written
    const QMutexLocker lock(&mutex);
    if (const auto it = known.constFind(family); it != known.constEnd())
        return *it;
    // The installed list is read once, on the first call, so fonts installed later are not seen by
    // this lookup.
    if (installed.isEmpty()) {
        for (const QString &name : QFontDatabase::families()) {
            installed.insert(name.toCaseFolded(), name);
            // "Nimbus Sans [urw]" is also "Nimbus Sans", as Qt matches it.
            const qsizetype foundry = name.indexOf(QLatin1String(" ["));
            // An installed family that already has the shorter name keeps it; the alias without
            // the foundry only fills a gap.
            if (foundry > 0 && !installed.contains(name.left(foundry).toCaseFolded()))
                installed.insert(name.left(foundry).toCaseFolded(), name.left(foundry));
        }
    }
    // The lookup trims and folds case, while the cache key is the name as written, so each
    // distinct spelling is resolved once.
    QString resolved = installed.value(family.trimmed().toCaseFolded());
    if (resolved.isEmpty())
        resolved = QFontInfo(QFont(family)).family();
    // Every distinct name of every template printed stays: thousands are a few hundred kilobytes.
    constexpr qsizetype kMaxKnown = 10000;
    // Clearing the whole cache at the limit bounds its memory; names seen before are simply
    // resolved again.
    if (known.size() >= kMaxKnown)
        known.clear();
    known.insert(family, resolved);
    return resolved;
}

bool searchedInVain(QChar::Script script)
{
    static const std::pair<QChar::Script, QFontDatabase::WritingSystem> shapedByTheirFont[] = {
        {QChar::Script_Syriac, QFontDatabase::Syriac},         {QChar::Script_Thaana, QFontDatabase::Thaana},
        {QChar::Script_Devanagari, QFontDatabase::Devanagari}, {QChar::Script_Bengali, QFontDatabase::Bengali},
        {QChar::Script_Gurmukhi, QFontDatabase::Gurmukhi},     {QChar::Script_Gujarati, QFontDatabase::Gujarati},
        {QChar::Script_Oriya, QFontDatabase::Oriya},           {QChar::Script_Tamil, QFontDatabase::Tamil},
        {QChar::Script_Telugu, QFontDatabase::Telugu},         {QChar::Script_Kannada, QFontDatabase::Kannada},
        {QChar::Script_Malayalam, QFontDatabase::Malayalam},   {QChar::Script_Sinhala, QFontDatabase::Sinhala},
        {QChar::Script_Khmer, QFontDatabase::Khmer},           {QChar::Script_Nko, QFontDatabase::Nko},
    };
    static QMutex mutex;
    static QHash<int, bool> known;
    const QMutexLocker lock(&mutex);
    // Scripts not in the table stay false, since only the listed scripts are checked for an
    // installed font.
    if (const auto it = known.constFind(script); it != known.constEnd())
        return *it;
    bool inVain = false;
    for (const auto &[shaped, writingSystem] : shapedByTheirFont)
        if (shaped == script)
            inVain = QFontDatabase::families(writingSystem).isEmpty();
    known.insert(script, inVain);
    return inVain;
}

void install(const QStringList &families)
{
    QStringList names = QFontDatabase::families();
    for (const QString &family : families)
        if (!family.isEmpty() && !names.contains(family))
            names << family;
    for (const QString &name : names) {
        // The first family is the name itself; only the fallbacks after it become substitutions,
        // and a family with Chinese gets none.
        const QStringList drawnWith = familiesFor(name);
        if (drawnWith.size() > 1)
            QFont::insertSubstitutions(name, drawnWith.mid(1));
    }
}

const QHash<char16_t, char16_t> &radicalIdeographs()
{
    // Built once, on first use; if the raw font is invalid, the map stays empty for the rest of
    // the process.
    static const QHash<char16_t, char16_t> map = [] {
        QHash<char16_t, char16_t> radicals;
        QFont font{QLatin1String(kSans)};
        const QRawFont raw = QRawFont::fromFont(font, QFontDatabase::SimplifiedChinese);
        if (!raw.isValid())
            return radicals;
        // The common ideographs first, so that a glyph shared with one of extension A still
        // names the common one.
        QString ideographs;
        for (char16_t c = 0x4E00; c <= 0x9FFF; ++c)
            ideographs += QChar(c);
        for (char16_t c = 0x3400; c <= 0x4DBF; ++c)
            ideographs += QChar(c);
        const QList<quint32> ideographGlyphs = raw.glyphIndexesForString(ideographs);
        QHash<quint32, char16_t> byGlyph;
        for (qsizetype i = 0; i < ideographGlyphs.size() && i < ideographs.size(); ++i)
            if (ideographGlyphs[i] != 0 && !byGlyph.contains(ideographGlyphs[i]))
                byGlyph.insert(ideographGlyphs[i], ideographs[i].unicode());
        QString radicalText;
        for (char16_t c = 0x2E80; c <= 0x2FDF; ++c)
            radicalText += QChar(c);
        const QList<quint32> radicalGlyphs = raw.glyphIndexesForString(radicalText);
        for (qsizetype i = 0; i < radicalGlyphs.size() && i < radicalText.size(); ++i)
            if (const auto it = byGlyph.constFind(radicalGlyphs[i]); radicalGlyphs[i] != 0 && it != byGlyph.constEnd())
                radicals.insert(radicalText[i].unicode(), *it);
        return radicals;
    }();
    return map;
}

} // namespace ChineseFont
