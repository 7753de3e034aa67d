#pragma once

#include <QRectF>
#include <QString>

#include <optional>

class QPainter;

// The linear symbologies a report's barcode object can draw.
enum class BarcodeType { Ean13, Ean8, UpcA, UpcE, Code128, Code39 };

// The type a template names: "EAN13", "EAN8", "UPCA", "UPCE", "CODE128", "CODE39", in any case;
// nothing for any other name.
std::optional<BarcodeType> barcodeTypeFromName(const QString &name);
// The template name of a type (upper case, as above).
QString barcodeTypeName(BarcodeType type);

// Draws the barcode of data into rect, given in the painter's current units. The symbol, its quiet
// zones and, when showText, the human-readable text below it are stretched to fill the rect's
// width and height; bars are black and drawn as vector shapes, so they stay sharp on any device.
// Data the symbology refuses (wrong length, bad characters, wrong check digit, empty) draws a
// marked box instead, the rect framed and crossed with the refused text in it, and the reason is
// returned; a drawn barcode returns an empty text. Nothing is drawn outside rect.
QString drawBarcode(QPainter &painter, const QRectF &rect, BarcodeType type, const QString &data, bool showText = true);
