/*
 * Tests barcode drawing by painting onto a white 400x150 image with the symbol placed in kBox,
 * then reading pixels back. Dark/light transitions along a scan line count the bars, and a sweep
 * of the whole image checks that nothing was painted outside the box. Accepted data must return an
 * empty reason and the expected bar count at any painter scale. Refused data must return a reason
 * and draw a framed box with a cross. Unusable rects draw nothing but still judge the data, and
 * type names round-trip without regard to case.
 */
#include "engine/printing/BarcodeDrawing.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <limits>

namespace {

// Every drawing goes onto a white 400x150 image inside this rect (device pixels).
const QRectF kBox(20, 15, 360, 120);

// The painted image and the reason drawBarcode returned; an empty reason means the data was
// accepted.
struct Drawing {
    QImage image;
    QString reason;
};

// Draws with the painter scaled by unitScale, the rect given in those units, as a report page
// in millimetres or points would.
Drawing draw(BarcodeType type, const QString &data, bool showText = true, qreal unitScale = 1)
{
    // Format_RGB32 filled white makes every unpainted pixel exactly qRgb(255, 255, 255), which
    // inkOutside depends on, since it counts any other colour, anti-aliased grey included.
    Drawing d{QImage(400, 150, QImage::Format_RGB32), {}};
    d.image.fill(Qt::white);
    QPainter painter(&d.image);
    // The painter is scaled and the box divided by the same factor, so the symbol still lands on
    // kBox in device pixels. For example, unitScale 4 gives the rect (5, 3.75, 90, 30); any unit
    // mistake in drawBarcode then shows up as ink outside the box or a wrong bar count.
    painter.scale(unitScale, unitScale);
    const QRectF rect(kBox.topLeft() / unitScale, kBox.size() / unitScale);
    d.reason = drawBarcode(painter, rect, type, data, showText);
    return d;
}

bool isDark(const QImage &image, int x, int y)
{
    // A mid-grey threshold makes a partly covered edge pixel count as dark only when it is mostly
    // ink.
    return qGray(image.pixel(x, y)) < 128;
}

int inkOutside(const QImage &image, const QRectF &box)
{
    // kBox rounds to (20, 15, 360, 120); an empty box, as the unusable-rect test passes, contains
    // no pixel, so every non-white pixel counts.
    const QRect inside = box.toRect();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!inside.contains(x, y) && image.pixel(x, y) != qRgb(255, 255, 255))
                ++count;
    return count;
}

// Dark/light changes along row y across the rect, white assumed beyond its edges: twice the
// number of bars the row crosses.
int transitions(const QImage &image, int y)
{
    int count = 0;
    bool previous = false;
    for (int x = int(kBox.left()); x < int(kBox.right()); ++x) {
        const bool dark = isDark(image, x, y);
        count += dark != previous ? 1 : 0;
        previous = dark;
    }
    // A bar touching the right edge leaves the row dark, and this extra count closes it so each
    // bar adds exactly two. For example, light, dark, light, dark to the edge gives 3 + 1 = 4 for
    // two bars.
    return count + (previous ? 1 : 0);
}

bool darkNear(const QImage &image, QPointF at, int radius = 2)
{
    const QPoint c = at.toPoint();
    for (int y = c.y() - radius; y <= c.y() + radius; ++y)
        for (int x = c.x() - radius; x <= c.x() + radius; ++x)
            if (image.rect().contains(x, y) && isDark(image, x, y))
                return true;
    return false;
}

int rowY(qreal fraction)
{
    // The fraction is measured down from the box top, so rowY(0.3) is int(15 + 36) = 51.
    return int(kBox.top() + kBox.height() * fraction);
}

} // namespace

TEST(BarcodeDrawing, AcceptedDataDrawsItsBarsAcrossTheRectAndNothingOutsideIt)
{
    struct Case {
        BarcodeType type;
        QString data;
        int bars; // guard bars included
        qreal unitScale;
    };
    const Case cases[] = {
        {BarcodeType::Ean13, QStringLiteral("6901234567892"), 30, 1},
        {BarcodeType::Ean13, QStringLiteral("690123456789"), 30, 4}, // check digit added
        {BarcodeType::Ean8, QStringLiteral("96385074"), 22, 1},
        {BarcodeType::Ean8, QStringLiteral("9638507"), 22, 1},
        {BarcodeType::UpcA, QStringLiteral("012345678905"), 30, 1},
        {BarcodeType::UpcE, QStringLiteral("01234565"), 17, 0.25},
        {BarcodeType::Code128, QStringLiteral("b-7 Äx"), 31, 1},
        {BarcodeType::Code39, QStringLiteral("ABC-1 $"), 45, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(barcodeTypeName(c.type).toStdString() + " " + c.data.toStdString());
        const Drawing d = draw(c.type, c.data, true, c.unitScale);
        EXPECT_TRUE(d.reason.isEmpty()) << d.reason.toStdString();
        // A scan line through the upper part of the symbol crosses every bar, and the bars span
        // most of the rect's width (EAN/UPC keep their quiet zones inside it).
        const int y = rowY(0.3);
        // The EAN-13 and UPC-A counts of 30 come from two bars per digit for 12 digits plus two in
        // each of the three guards; EAN-8 gives 16 + 6 = 22.
        EXPECT_EQ(transitions(d.image, y), 2 * c.bars);
        int first = -1, last = -1;
        for (int x = int(kBox.left()); x < int(kBox.right()); ++x)
            if (isDark(d.image, x, y)) {
                if (first < 0)
                    first = x;
                last = x;
            }
        // The bars must span more than 216 of the box's 360 pixels.
        EXPECT_GT(last - first, kBox.width() * 0.6);
        EXPECT_EQ(inkOutside(d.image, kBox), 0);
    }
}

TEST(BarcodeDrawing, TheTextBandGivesWayToBarsWhenTheTextIsHidden)
{
    // Row 134 is the last pixel row inside the box.
    const int bottomRow = int(kBox.bottom()) - 1;
    const Drawing hidden = draw(BarcodeType::Code128, QStringLiteral("ABC123"), false);
    EXPECT_TRUE(hidden.reason.isEmpty());
    // With the text hidden, the bars reach down to the last row of the box.
    EXPECT_EQ(transitions(hidden.image, bottomRow), 2 * 28);

    const Drawing shown = draw(BarcodeType::Code128, QStringLiteral("ABC123"), true);
    EXPECT_TRUE(shown.reason.isEmpty());
    // With the text shown, the bars stop above the text band, so the last row holds no bars, and
    // rows 120 to 130 must carry some ink of the text.
    EXPECT_EQ(transitions(shown.image, bottomRow), 0);
    int textInk = 0;
    for (int y = rowY(0.88); y < rowY(0.97); ++y)
        for (int x = int(kBox.left()); x < int(kBox.right()); ++x)
            textInk += isDark(shown.image, x, y) ? 1 : 0;
    EXPECT_GT(textInk, 50);
}

TEST(BarcodeDrawing, RefusedDataDrawsAMarkedBoxAndSaysWhy)
{
    struct Case {
        BarcodeType type;
        QString data;
    };
    const Case cases[] = {
        {BarcodeType::Ean13, QStringLiteral("12ab")},
        {BarcodeType::Ean13, QStringLiteral("123456789012345678901234567890")},
        {BarcodeType::Ean13, QStringLiteral("6901234567893")}, // wrong check digit
        {BarcodeType::Ean13, QStringLiteral("1234567")},       // EAN-8 digits
        {BarcodeType::Ean8, QStringLiteral("690123456789")},   // EAN-13 digits
        {BarcodeType::UpcA, QStringLiteral("012345678900")},
        {BarcodeType::Code128, QString()},
        {BarcodeType::Code128, QStringLiteral("条码")},
        {BarcodeType::Code39, QStringLiteral("a~b")},
    };
    // The frame is expected 1.5 px inside the box; darkNear's radius of 2 absorbs the rounding.
    const QRectF frame = kBox.adjusted(1.5, 1.5, -1.5, -1.5);
    for (const Case &c : cases) {
        SCOPED_TRACE(barcodeTypeName(c.type).toStdString() + " " + c.data.toStdString());
        const Drawing d = draw(c.type, c.data);
        EXPECT_FALSE(d.reason.isEmpty());
        for (const QPointF &edge :
             {QPointF(frame.left(), frame.center().y()), QPointF(frame.right(), frame.center().y()),
              QPointF(frame.center().x(), frame.top()), QPointF(frame.center().x(), frame.bottom())})
            EXPECT_TRUE(darkNear(d.image, edge)) << "frame at " << edge.x() << "," << edge.y();
        for (qreal t : {0.2, 0.8}) {
            // These are points 20% and 80% along each diagonal of the frame, where the cross must
            // be.
            const QPointF down = frame.topLeft() + t * (frame.bottomRight() - frame.topLeft());
            const QPointF up = frame.bottomLeft() + t * (frame.topRight() - frame.bottomLeft());
            EXPECT_TRUE(darkNear(d.image, down)) << "cross at " << down.x() << "," << down.y();
            EXPECT_TRUE(darkNear(d.image, up)) << "cross at " << up.x() << "," << up.y();
        }
        // A frame, not bars: a scan line near the top crosses only the frame and the cross.
        EXPECT_LE(transitions(d.image, rowY(0.1)), 8);
        EXPECT_EQ(inkOutside(d.image, kBox), 0);
    }
}

TEST(BarcodeDrawing, AnUnusableRectDrawsNothingButStillJudgesTheData)
{
    const qreal nan = std::numeric_limits<qreal>::quiet_NaN();
    // The rects tried are: empty, zero width, NaN width, and negative-zero height.
    for (const QRectF &rect : {QRectF(), QRectF(10, 10, 0, 50), QRectF(10, 10, nan, 50), QRectF(10, 10, 100, -0.0)}) {
        QImage image(400, 150, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        EXPECT_TRUE(drawBarcode(painter, rect, BarcodeType::Ean13, QStringLiteral("6901234567892")).isEmpty());
        EXPECT_FALSE(drawBarcode(painter, rect, BarcodeType::Ean13, QStringLiteral("12ab")).isEmpty());
        painter.end();
        // An empty box makes this count every non-white pixel in the image.
        EXPECT_EQ(inkOutside(image, QRectF()), 0);
    }
}

TEST(BarcodeDrawing, TypeNamesRoundTripWithoutRegardToCase)
{
    for (BarcodeType type : {BarcodeType::Ean13, BarcodeType::Ean8, BarcodeType::UpcA, BarcodeType::UpcE,
                             BarcodeType::Code128, BarcodeType::Code39}) {
        const QString name = barcodeTypeName(type);
        EXPECT_EQ(barcodeTypeFromName(name), type) << name.toStdString();
        EXPECT_EQ(barcodeTypeFromName(name.toLower()), type) << name.toStdString();
    }
    EXPECT_EQ(barcodeTypeName(BarcodeType::Ean13), QStringLiteral("EAN13"));
    EXPECT_EQ(barcodeTypeFromName(QStringLiteral("Code128")), BarcodeType::Code128);
    // An empty name, a hyphenated spelling and unsupported symbologies must all convert to false.
    for (const char *other : {"", "EAN-13", "QR", "CODE93"})
        EXPECT_FALSE(barcodeTypeFromName(QString::fromLatin1(other))) << other;
}
