#include "engine/printing/BarcodeDrawing.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <zint.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

struct TypeEntry {
    BarcodeType type;
    const char *name;
    int symbology;
};

// EAN-13 and EAN-8 share libzint's EAN symbology, which picks the variant from the data's length;
// the length is checked here so each type draws only its own variant (see eanLengthProblem and
// symbologyFor).
constexpr TypeEntry kTypes[] = {
    {BarcodeType::Ean13, "EAN13", BARCODE_EANX},        {BarcodeType::Ean8, "EAN8", BARCODE_EANX},
    {BarcodeType::UpcA, "UPCA", BARCODE_UPCA},          {BarcodeType::UpcE, "UPCE", BARCODE_UPCE},
    {BarcodeType::Code128, "CODE128", BARCODE_CODE128}, {BarcodeType::Code39, "CODE39", BARCODE_CODE39},
};

const TypeEntry *entryOf(BarcodeType type)
{
    for (const TypeEntry &e : kTypes)
        if (e.type == type)
            return &e;
    return nullptr;
}

bool isEan(BarcodeType type)
{
    return type == BarcodeType::Ean13 || type == BarcodeType::Ean8;
}

// The digits of an EAN before its optional "+" add-on.
QString eanMainPart(const QString &data)
{
    return data.section(QLatin1Char('+'), 0, 0);
}

// Far beyond what any linear symbology holds; longer data is refused before it reaches libzint.
constexpr qsizetype kMaxDataBytes = 4096;

// The reason an EAN's digits have the wrong count, or an empty text. Only an all-digit main part
// (the part before an optional "+" add-on) is judged here; anything else is left to libzint, whose
// message then names the bad character.
QString eanLengthProblem(BarcodeType type, const QString &data)
{
    if (!isEan(type))
        return {};
    const QString main = eanMainPart(data);
    if (main.isEmpty())
        return {};
    for (QChar c : main)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return {};
    if (type == BarcodeType::Ean13 && main.size() != 12 && main.size() != 13)
        return QStringLiteral("EAN-13 needs 12 digits, or 13 with the check digit (%1 given)").arg(main.size());
    if (type == BarcodeType::Ean8 && main.size() != 7 && main.size() != 8)
        return QStringLiteral("EAN-8 needs 7 digits, or 8 with the check digit (%1 given)").arg(main.size());
    return {};
}

// Plain EAN computes the check digit of 12 (or 7) digits, but reads 8 digits as an EAN-13 short of
// leading zeros; digits that carry their check digit go to the variant that verifies it instead.
int symbologyFor(const TypeEntry &entry, const QString &data)
{
    if (!isEan(entry.type))
        return entry.symbology;
    const qsizetype withCheckDigit = entry.type == BarcodeType::Ean13 ? 13 : 8;
    return eanMainPart(data).size() == withCheckDigit ? BARCODE_EANX_CHK : BARCODE_EANX;
}

struct SymbolDeleter {
    void operator()(zint_symbol *symbol) const { ZBarcode_Delete(symbol); }
};
using SymbolPtr = std::unique_ptr<zint_symbol, SymbolDeleter>;

// libzint's rectangle colours: -1 the foreground, 1 to 8 fixed colours.
QColor zintColour(int colour)
{
    switch (colour) {
    case 1:
        return Qt::cyan;
    case 2:
        return Qt::blue;
    case 3:
        return Qt::magenta;
    case 4:
        return Qt::red;
    case 5:
        return Qt::yellow;
    case 6:
        return Qt::green;
    case 8:
        return Qt::white;
    default:
        return Qt::black;
    }
}

// Text is laid out with a font of this pixel size and scaled by the painter, so glyph sizes are
// exact in any unit (millimetres, printer dots) where an integral pixel size would not be.
constexpr qreal kReferencePixels = 100.0;

enum class Anchor { Centre, Left, Right };

// Draws text with its baseline through at, em-height high, horizontally placed per anchor and
// squeezed (never stretched) to maxWidth when that is positive.
void drawFittedText(QPainter &painter, const QString &text, QPointF at, qreal emHeight, Anchor anchor, qreal maxWidth)
{
    if (text.isEmpty() || !(emHeight > 0))
        return;
    QFont font = painter.font();
    font.setPixelSize(int(kReferencePixels));
    font.setHintingPreference(QFont::PreferNoHinting);
    const qreal natural = QFontMetricsF(font).horizontalAdvance(text);
    if (!(natural > 0))
        return;
    const qreal scaleY = emHeight / kReferencePixels;
    qreal scaleX = scaleY;
    if (maxWidth > 0 && natural * scaleX > maxWidth)
        scaleX = maxWidth / natural;
    const qreal width = natural * scaleX;
    qreal left = at.x() - width / 2;
    if (anchor == Anchor::Left)
        left = at.x();
    else if (anchor == Anchor::Right)
        left = at.x() - width;

    painter.save();
    painter.translate(left, at.y());
    painter.scale(scaleX, scaleY);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPointF(0, 0), text);
    painter.restore();
}

// The marked box of refused data: the rect framed and crossed, the data on a white patch in the
// middle so it stays legible over the cross.
void drawRefusedBox(QPainter &painter, const QRectF &box, const QString &data)
{
    const qreal penWidth = std::min(box.width(), box.height()) / 40;
    const qreal inset = penWidth / 2;
    const QRectF frame = box.adjusted(inset, inset, -inset, -inset);
    QPen pen(Qt::black, penWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    pen.setCapStyle(Qt::SquareCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(frame);
    painter.drawLine(frame.topLeft(), frame.bottomRight());
    painter.drawLine(frame.bottomLeft(), frame.topRight());

    const QString text = data.simplified();
    if (text.isEmpty())
        return;
    QFont font = painter.font();
    font.setPixelSize(int(kReferencePixels));
    const qreal natural = QFontMetricsF(font).horizontalAdvance(text);
    if (!(natural > 0))
        return;
    const qreal emHeight = std::min(box.height() / 4, box.width() * 0.8 / natural * kReferencePixels);
    const qreal width = natural * emHeight / kReferencePixels;
    const QRectF patch(box.center().x() - width / 2 - emHeight / 4, box.center().y() - emHeight * 0.6,
                       width + emHeight / 2, emHeight * 1.2);
    painter.fillRect(patch, Qt::white);
    drawFittedText(painter, text, QPointF(box.center().x(), box.center().y() + emHeight * 0.35), emHeight,
                   Anchor::Centre, 0);
}

// Paints libzint's vector output stretched onto box.
void drawSymbol(QPainter &painter, const QRectF &box, const zint_vector &vector)
{
    const qreal sx = box.width() / vector.width;
    const qreal sy = box.height() / vector.height;
    const auto mapped = [&](float x, float y) { return QPointF(box.left() + x * sx, box.top() + y * sy); };

    // The bars go into one path so neighbours join without hairline seams when antialiased.
    QPainterPath bars;
    for (const zint_vector_rect *r = vector.rectangles; r; r = r->next) {
        const QRectF area(mapped(r->x, r->y), QSizeF(r->width * sx, r->height * sy));
        if (r->colour == -1)
            bars.addRect(area);
        else
            painter.fillRect(area, zintColour(r->colour));
    }
    painter.fillPath(bars, Qt::black);

    // The linear symbologies drawn here yield rectangles and unrotated strings only.
    for (const zint_vector_string *s = vector.strings; s; s = s->next) {
        if (!s->text)
            continue;
        const Anchor anchor = s->halign == 1 ? Anchor::Left : s->halign == 2 ? Anchor::Right : Anchor::Centre;
        drawFittedText(painter, QString::fromUtf8(reinterpret_cast<const char *>(s->text)), mapped(s->x, s->y),
                       s->fsize * sy, anchor, s->width * sx);
    }
}

bool isDrawable(const QRectF &box)
{
    return std::isfinite(box.x()) && std::isfinite(box.y()) && std::isfinite(box.width()) &&
           std::isfinite(box.height()) && box.width() > 0 && box.height() > 0;
}

} // namespace

std::optional<BarcodeType> barcodeTypeFromName(const QString &name)
{
    for (const TypeEntry &e : kTypes)
        if (name.compare(QLatin1String(e.name), Qt::CaseInsensitive) == 0)
            return e.type;
    return std::nullopt;
}

QString barcodeTypeName(BarcodeType type)
{
    const TypeEntry *e = entryOf(type);
    return e ? QString::fromLatin1(e->name) : QString();
}

QString drawBarcode(QPainter &painter, const QRectF &rect, BarcodeType type, const QString &data, bool showText)
{
    const QRectF box = rect.normalized();
    const bool drawable = isDrawable(box);

    QString reason;
    SymbolPtr symbol;
    const TypeEntry *entry = entryOf(type);
    const QByteArray utf8 = data.toUtf8();
    if (!entry)
        reason = QStringLiteral("Unknown barcode type");
    else if (utf8.size() > kMaxDataBytes)
        reason = QStringLiteral("Barcode data too long (%1 bytes)").arg(utf8.size());
    else
        reason = eanLengthProblem(type, data);

    if (reason.isEmpty()) {
        symbol.reset(ZBarcode_Create());
        if (!symbol) {
            reason = QStringLiteral("Out of memory for the barcode");
        } else {
            symbol->symbology = symbologyFor(*entry, data);
            symbol->input_mode = UNICODE_MODE;
            symbol->show_hrt = showText ? 1 : 0;
            int rc = ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char *>(utf8.constData()),
                                     int(utf8.size()));
            if (rc < ZINT_ERROR && drawable)
                rc = ZBarcode_Buffer_Vector(symbol.get(), 0);
            if (rc >= ZINT_ERROR) {
                reason = QString::fromUtf8(symbol->errtxt, qstrnlen(symbol->errtxt, sizeof symbol->errtxt));
                if (reason.isEmpty())
                    reason = QStringLiteral("The barcode could not be encoded (code %1)").arg(rc);
            } else if (drawable && (!symbol->vector || !(symbol->vector->width > 0) || !(symbol->vector->height > 0))) {
                reason = QStringLiteral("The barcode has no drawable shape");
            }
        }
    }

    if (!drawable)
        return reason;

    painter.save();
    painter.setClipRect(box, Qt::IntersectClip);
    if (reason.isEmpty())
        drawSymbol(painter, box, *symbol->vector);
    else
        drawRefusedBox(painter, box, data);
    painter.restore();
    return reason;
}
