#pragma once

#include <QByteArray>
#include <QString>

// Pinyin search codes: the initials (or whole syllables) of the pinyin of a name, kept in the
// IMCODE columns and searched with LIKE.

// Bits of GetIMCode's flags.
namespace IMCodeFlags {
constexpr int WholeSyllables = 1; // whole syllables instead of initials
constexpr int MarkUnknown = 2;    // "?" for each Chinese character without a syllable
constexpr int KeepAll = 4;        // keep every single-byte character and full-width symbol
} // namespace IMCodeFlags

// The code of a text in code page 936 (GBK), cut to maxLength characters. Letters are upper
// case except full-width small letters, which keep their case. Negative flags give "".
// Callers pass flags IMCodeFlags::MarkUnknown and maxLength 255.
QString GetIMCode(const QByteArray &text, int flags, int maxLength);

// The text in code page 936 (GBK); a character that has no GBK form becomes "?".
QByteArray ToCodePage936(const QString &text);
