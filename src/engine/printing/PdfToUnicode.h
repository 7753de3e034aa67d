#pragma once

#include <QByteArray>
#include <QString>

// Qt's PDF writer maps each embedded glyph back to the lowest code point that the font gives it.
// The CJK faces draw 长 and the radical ⻓ (U+2ED3) with one glyph, so text copied out of our PDFs
// came back as radicals, and searching a PDF for 龙 found nothing. This rewrites those entries of
// the PDF's ToUnicode maps to the ideograph that the program's Chinese face draws with the same
// glyph, in place and at equal length, so that every offset the file records stays valid.
namespace PdfToUnicode {

// The number of entries rewritten. Only uncompressed maps (as Qt writes them) are read; an entry
// for a run of glyphs (a destination that counts up) is left as it is.
int repair(QByteArray &pdf);

} // namespace PdfToUnicode
