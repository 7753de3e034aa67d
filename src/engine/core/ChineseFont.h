#pragma once

#include <QChar>
#include <QFont>
#include <QHash>
#include <QString>
#include <QStringList>

// The program's Chinese font: the Simplified Chinese faces of fonts-noto-cjk. Left to the system,
// a family without Chinese (the templates' "DejaVu Sans", the windows' fonts) takes its Chinese
// from fontconfig's choice for the locale, which outside a Chinese locale is the Japanese face:
// other glyph shapes, and in a PDF other characters when the text is copied out.
namespace ChineseFont {

inline constexpr const char *kSans = "Noto Sans CJK SC";

// What a font of the family is drawn with: the family itself when it has Chinese; otherwise the
// family, the family the system draws in its place when that one is missing (Latin keeps its
// look), and the program's face for the Chinese.
QStringList familiesFor(const QString &family);

// The font with its Chinese in the program's face.
QFont withChinese(QFont font);

// The installed family a family name stands for: the installed family of that name in any letter
// case ("dejavu sans": "DejaVu Sans"), else the one the system draws in place of the missing one
// ("Arial": "Nimbus Sans [urw]"; an unknown name: the system's default family). Qt caches fonts
// and searches for missing characters once per family name as written, so the names of a template
// made elsewhere come down to the few families actually installed. Known names are kept for the
// process.
QString installedFamily(const QString &family);

// Whether the characters of the script have no installed font to draw them with, while Qt tries
// every installed font for them again for each new size and style of a font showing them: the
// scripts shaped only with a font's own tables for them (the Indic ones, Sinhala, Khmer, Syriac,
// Thaana, N'Ko), when no installed font has those tables. Drawing them costs a search through all
// the fonts per size and style.
bool searchedInVain(QChar::Script script);

// The windows' fallback: every installed family without Chinese, and the named ones (installed or
// not), draw their Chinese in the program's face wherever a QFont names them. Qt keeps the fonts
// it has loaded, so this runs before any window lays out text.
void install(const QStringList &families);

// The ideograph that the program's face draws with the same glyph as a CJK radical (U+2E80 to
// U+2FDF), for each such radical.
const QHash<char16_t, char16_t> &radicalIdeographs();

} // namespace ChineseFont
