/*
 * Edits a report template on screen and sets up its page. TfrmReportDesigner owns the edited
 * ReportTemplate (m_model), its saved baseline, an undo stack and the selected band and object
 * indices. ReportDesignCanvas reads the model to paint it through ReportRenderer and turns mouse
 * and keys back into designer calls. Every edit passes through change(), which snapshots the model
 * for undo and merges runs of edits that share a key; modelChanged then refreshes the canvas,
 * property page and buttons. Property widgets write through editObject and editBand, which stay
 * muted by m_loading while loadProperties fills them.
 */
#include "windows/printing/ReportDesigner.h"

#include "engine/core/SqlError.h"
#include "engine/core/WholeFileWriter.h"
#include "engine/printing/ReportExpression.h"
#include "engine/printing/ReportLayout.h"
#include "engine/printing/ReportRenderer.h"
#include "windows/printing/ReportPreview.h"
#include "windows/widgets/CommonDialogs.h"
#include "windows/widgets/FileChoice.h"
#include "windows/widgets/ModalSeam.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Pixels per inch at zoom 1; pixelsPerMm divides it by 25.4 mm per inch.
constexpr double kScreenDpi = 96;
constexpr int kHandle = 6;        // handle squares, pixels
constexpr int kHitSlack = 4;      // pixels around thin objects and handles that still hit them
constexpr int kDragThreshold = 3; // pixels a press moves before it drags
// The most undo snapshots kept; change drops the oldest once there are more.
constexpr int kMaxUndo = 100;
constexpr double kMinSize = 1; // mm: the smallest width and height of a resized box

// The data set names serve as field prefixes in expressions, as group titles in the field tree and
// as a band's dataset value.
const QString kMaster = QStringLiteral("主表");
const QString kDetail = QStringLiteral("从表");

// Both kind combos list the band kinds in this order, each carrying its int value as item data.
constexpr TemplateBand::Kind kBandKinds[] = {
    TemplateBand::Kind::Title,        TemplateBand::Kind::PageHeader, TemplateBand::Kind::Master,
    TemplateBand::Kind::ColumnHeader, TemplateBand::Kind::Detail,     TemplateBand::Kind::Summary,
    TemplateBand::Kind::PageFooter,
};

// These are the barcode types offered; loadProperties looks up an object's type, upper-cased,
// among them.
const char *const kBarcodeTypes[] = {"EAN13", "EAN8", "UPCA", "UPCE", "CODE128", "CODE39"};

struct Paper {
    const char *name;
    QSizeF size; // 0 x 0: custom
};
// matchPreset treats the last entry as the custom one, so "自定义" must stay last; every other entry
// needs a non-zero size to be matched.
const Paper kPapers[] = {
    {"A4 (210×297)", {210, 297}}, {"A5 (148×210)", {148, 210}}, {"标签 (60×40)", {60, 40}},
    {"标签 (40×30)", {40, 30}},   {"自定义", {0, 0}},
};

// Rounds to the nearest multiple of step: snap(7.3, 0.5) = round(14.6) × 0.5 = 7.5. std::round
// takes halves away from zero.
double snap(double mm, double step)
{
    return std::round(mm / step) * step;
}

// The name as an expression writes it: quoted unless it reads as a plain name.
QString fieldName(const QString &name)
{
    // A name is plain when it starts with a letter or underscore and holds only letters, digits
    // and underscores. "Qty_1" stays bare, "Bill Code" becomes "\"Bill Code\"", and inner quotes
    // double, so a"b becomes "a""b".
    bool plain = !name.isEmpty() && (name[0].isLetter() || name[0] == u'_');
    for (const QChar c : name)
        plain = plain && (c.isLetterOrNumber() || c == u'_');
    static const QStringList keywords = {QStringLiteral("TRUE"), QStringLiteral("FALSE"), QStringLiteral("NOT"),
                                         QStringLiteral("AND"), QStringLiteral("OR")};
    // The keyword check ignores case, so a column named "and" is quoted too.
    if (plain && !keywords.contains(name.toUpper()))
        return name;
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// Keyboard tracking sends valueChanged on each keystroke, so typing a number edits the model as it
// goes; edits with the same key merge into one undo step.
QDoubleSpinBox *mmBox(QWidget *parent, const char *name, double min, double max, int decimals = 2)
{
    auto *box = new QDoubleSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setRange(min, max);
    box->setDecimals(decimals);
    box->setSingleStep(0.5);
    box->setKeyboardTracking(true);
    return box;
}

QCheckBox *checkBox(QWidget *parent, const char *name, const QString &text)
{
    auto *box = new QCheckBox(text, parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Canvas

ReportDesignCanvas::ReportDesignCanvas(TfrmReportDesigner &designer, QWidget *parent)
    : QWidget(parent), m_designer(designer)
{
    setObjectName(QStringLiteral("canvas"));
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent fills the whole rect itself, which the opaque-paint attribute relies on.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The designer builds m_model before the canvas, so sizing here already sees the template.
    refresh();
}

void ReportDesignCanvas::setZoom(double zoom)
{
    // Zoom stays between 0.25 and 4; refresh resizes the widget because sizeHint scales with the
    // zoom.
    m_zoom = qBound(0.25, zoom, 4.0);
    refresh();
}

double ReportDesignCanvas::pixelsPerMm() const
{
    // At zoom 1 this gives 96 / 25.4, about 3.78 pixels per mm.
    return m_zoom * kScreenDpi / 25.4;
}

QPointF ReportDesignCanvas::pageOrigin() const
{
    // The page starts kStrip pixels from the left, after the band name strip, and kPadding pixels
    // from the top.
    return QPointF(kStrip, kPadding);
}

// This is the top margin plus the heights of the bands before band. With a 10 mm margin and bands
// of 20 and 15 mm, bandTop(2) = 45; an index past the end gives the bottom of the last band.
double ReportDesignCanvas::bandTop(int band) const
{
    const ReportTemplate &model = m_designer.m_model;
    double top = model.page.margins.top();
    for (int i = 0; i < band && i < model.bands.size(); ++i)
        top += model.bands[i].height;
    return top;
}

QPoint ReportDesignCanvas::pointOf(int band, QPointF mm) const
{
    const double k = pixelsPerMm();
    const QPointF origin = pageOrigin();
    // Object positions are in mm relative to the left margin and the band's top; this adds the
    // margin, the band offset and the page origin and scales to pixels.
    return QPoint(qRound(origin.x() + (m_designer.m_model.page.margins.left() + mm.x()) * k),
                  qRound(origin.y() + (bandTop(band) + mm.y()) * k));
}

QRectF ReportDesignCanvas::pixelRect(int band, const QRectF &mm) const
{
    const double k = pixelsPerMm();
    const QPointF origin = pageOrigin();
    const double left = m_designer.m_model.page.margins.left();
    return QRectF(origin.x() + (left + mm.x()) * k, origin.y() + (bandTop(band) + mm.y()) * k, mm.width() * k,
                  mm.height() * k);
}

int ReportDesignCanvas::bandAt(QPoint pixel, QPointF *inBand) const
{
    const ReportTemplate &model = m_designer.m_model;
    const double k = pixelsPerMm();
    const QPointF origin = pageOrigin();
    const double pageWidth = model.page.size().width() * k;
    // The strip of band names counts as the band too.
    if (pixel.x() < 0 || pixel.x() > origin.x() + pageWidth)
        return -1;
    // y is in mm from the top of the paper; the bands are matched on half-open ranges, so a
    // boundary belongs to the lower band.
    const double y = (pixel.y() - origin.y()) / k;
    double top = model.page.margins.top();
    for (int i = 0; i < model.bands.size(); ++i) {
        const double bottom = top + model.bands[i].height;
        if (y >= top && y < bottom) {
            // The in-band point is in mm relative to the left margin and the band's top; it can be
            // negative in the strip or in the margin.
            if (inBand)
                *inBand = QPointF((pixel.x() - origin.x()) / k - model.page.margins.left(), y - top);
            return i;
        }
        top = bottom;
    }
    return -1;
}

QSize ReportDesignCanvas::sizeHint() const
{
    const ReportTemplate &model = m_designer.m_model;
    const double k = pixelsPerMm();
    const QSizeF page = model.page.size();
    // used is the bottom of the last band plus the bottom margin; the height takes the larger of
    // this and the paper, so bands reaching past the paper stay on the canvas.
    const double used = bandTop(int(model.bands.size())) + model.page.margins.bottom();
    return QSize(qCeil(kStrip + page.width() * k + kPadding), qCeil(2 * kPadding + qMax(page.height(), used) * k));
}

void ReportDesignCanvas::refresh()
{
    resize(sizeHint());
    update();
}

QList<QPointF> ReportDesignCanvas::handleCorners(const TemplateObject &object) const
{
    const QRectF r = object.rect;
    // A line has only its start (0) and end (3) handles; slots 1 and 2 keep the corner indices
    // meaning the same for every kind when resizing.
    if (object.kind == TemplateObject::Kind::Line)
        return {r.topLeft(), QPointF(), QPointF(), r.bottomRight()};
    return {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()};
}

int ReportDesignCanvas::handleAt(QPoint pixel) const
{
    const TemplateObject *object = m_designer.currentObject();
    if (!object)
        return -1;
    const QList<QPointF> corners = handleCorners(*object);
    for (int i = 0; i < corners.size(); ++i) {
        // Lines skip the two empty slots, so only their ends can be grabbed.
        if (object->kind == TemplateObject::Kind::Line && (i == 1 || i == 2))
            continue;
        const QPoint p = pointOf(m_designer.m_band, corners[i]);
        // A press hits a handle when it lies within kHandle / 2 + kHitSlack = 7 pixels of the
        // handle's centre on both axes.
        if (qAbs(p.x() - pixel.x()) <= kHandle / 2 + kHitSlack && qAbs(p.y() - pixel.y()) <= kHandle / 2 + kHitSlack)
            return i;
    }
    return -1;
}

void ReportDesignCanvas::paintEvent(QPaintEvent *)
{
    const ReportTemplate &model = m_designer.m_model;
    const double k = pixelsPerMm();
    const QPointF origin = pageOrigin();
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0x9a, 0x9a, 0x9a));

    // The objects as the renderer paints them, with their raw texts.
    PreparedReport page;
    // Each object is placed at the left margin and its band's top, in mm, so the renderer draws
    // them all on one page.
    page.pageSize = model.page.size();
    PreparedPage items;
    for (int b = 0; b < model.bands.size(); ++b) {
        const double top = bandTop(b);
        for (const TemplateObject &o : model.bands[b].objects) {
            items.items << PageItem::of(o, QPointF(model.page.margins.left(), top));
        }
    }
    page.pages << items;
    const double bandsBottom = bandTop(int(model.bands.size()));
    // Rendering at kScreenDpi × zoom makes the image's pixels per mm equal pixelsPerMm, so the
    // outlines and handles drawn below line up with it.
    const QImage paper = ReportRenderer::pageImage(page, 0, kScreenDpi * m_zoom);
    painter.drawImage(origin, paper);
    const QRectF paperRect(origin, QSizeF(paper.size()));
    // Bands reaching below the paper still show, on grey paper.
    if (bandsBottom + model.page.margins.bottom() > page.pageSize.height())
        painter.fillRect(QRectF(origin.x(), paperRect.bottom(), paperRect.width(),
                                (bandsBottom + model.page.margins.bottom() - page.pageSize.height()) * k),
                         QColor(0xe8, 0xe8, 0xe8));
    painter.setPen(QPen(Qt::black, 1));
    // The -1 adjustment keeps the one-pixel outline inside the image.
    painter.drawRect(paperRect.adjusted(0, 0, -1, -1));

    // Margins.
    const QMarginsF &m = model.page.margins;
    // The printable area is the paper less its four margins, drawn as a dotted rectangle.
    const QRectF printable(origin.x() + m.left() * k, origin.y() + m.top() * k,
                           (page.pageSize.width() - m.left() - m.right()) * k,
                           (page.pageSize.height() - m.top() - m.bottom()) * k);
    painter.setPen(QPen(QColor(0x80, 0x80, 0xc0), 0, Qt::DotLine));
    painter.drawRect(printable);

    // Bands: their extent, names and heights.
    QFont labelFont = font();
    labelFont.setPointSizeF(8);
    painter.setFont(labelFont);
    for (int b = 0; b < model.bands.size(); ++b) {
        const TemplateBand &band = model.bands[b];
        const QRectF area(printable.left(), origin.y() + bandTop(b) * k, printable.width(), band.height * k);
        const bool selected = b == m_designer.m_band;
        if (selected)
            painter.fillRect(area, QColor(0x30, 0x80, 0xff, m_designer.m_object < 0 ? 40 : 18));
        painter.setPen(QPen(QColor(0x40, 0x70, 0xc0), 0, Qt::DashDotLine));
        painter.drawLine(QPointF(origin.x(), area.bottom()), QPointF(paperRect.right(), area.bottom()));
        // The label is at least 12 pixels tall, so a band of zero height still shows its name.
        const QRectF label(4, area.top(), kStrip - 8, qMax(area.height(), 12.0));
        painter.fillRect(QRectF(0, area.top(), kStrip - 2, area.height()),
                         selected ? QColor(0xc8, 0xdc, 0xff) : QColor(0xd8, 0xd8, 0xd8));
        painter.setPen(Qt::black);
        painter.drawText(label, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                         QStringLiteral("%1 %2 mm").arg(bandKindName(band.kind)).arg(band.height));
    }

    // Every object's outline; the selected one with its handles.
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (int b = 0; b < model.bands.size(); ++b)
        for (int i = 0; i < model.bands[b].objects.size(); ++i) {
            const TemplateObject &o = model.bands[b].objects[i];
            const bool selected = b == m_designer.m_band && i == m_designer.m_object;
            painter.setPen(selected ? QPen(QColor(0x20, 0x60, 0xff), 0, Qt::SolidLine)
                                    : QPen(QColor(0x70, 0x70, 0x70), 0, Qt::DashLine));
            painter.setBrush(Qt::NoBrush);
            // Rects are normalized because lines and handle drags can leave a negative width or
            // height.
            painter.drawRect(pixelRect(b, o.rect.normalized()));
        }
    // Handles are drawn after every outline, so they sit on top.
    if (const TemplateObject *o = m_designer.currentObject()) {
        const QList<QPointF> corners = handleCorners(*o);
        painter.setPen(QPen(Qt::black, 0));
        painter.setBrush(QColor(0x20, 0x60, 0xff));
        for (int i = 0; i < corners.size(); ++i) {
            if (o->kind == TemplateObject::Kind::Line && (i == 1 || i == 2))
                continue;
            const QPoint p = pointOf(m_designer.m_band, corners[i]);
            painter.drawRect(QRect(p.x() - kHandle / 2, p.y() - kHandle / 2, kHandle, kHandle));
        }
    }
}

void ReportDesignCanvas::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    const QPoint pixel = event->position().toPoint();
    // A press resets the drag. m_dragSerial gives each press its own merge key, so one drag is one
    // undo step and two drags are two.
    m_drag = Drag::None;
    m_dragging = false;
    m_pressPixel = pixel;
    ++m_dragSerial;

    // A handle of the selected object first, then the topmost object, then the band.
    const int corner = handleAt(pixel);
    if (corner >= 0) {
        m_drag = Drag::Resize;
        m_corner = corner;
        // The rect at the press is kept: every move recomputes from it and the total offset, so
        // snapping never adds up from step to step.
        m_pressRect = m_designer.currentObject()->rect;
        return;
    }
    const ReportTemplate &model = m_designer.m_model;
    // The scan runs from the last band and the last object backwards, so the object painted last
    // wins. The hit area grows by kHitSlack so that lines of zero height can be clicked.
    for (int b = int(model.bands.size()) - 1; b >= 0; --b) {
        const QList<TemplateObject> &objects = model.bands[b].objects;
        for (int i = int(objects.size()) - 1; i >= 0; --i) {
            const QRectF area =
                pixelRect(b, objects[i].rect.normalized()).adjusted(-kHitSlack, -kHitSlack, kHitSlack, kHitSlack);
            if (area.contains(pixel)) {
                m_designer.select(b, i);
                m_drag = Drag::Move;
                m_pressRect = objects[i].rect;
                return;
            }
        }
    }
    QPointF inBand;
    const int band = bandAt(pixel, &inBand);
    // A press on empty band space remembers a snapped, non-negative point for the next insert.
    // select(-1) clears the selection when the press is outside every band.
    if (band >= 0)
        m_designer.m_insertAt = QPointF(qMax(0.0, snap(inBand.x(), kDragStep)), qMax(0.0, snap(inBand.y(), kDragStep)));
    m_designer.select(band);
}

void ReportDesignCanvas::mouseMoveEvent(QMouseEvent *event)
{
    // Only a press that landed on a handle or an object drags; any other move goes to QWidget.
    if (m_drag == Drag::None || !m_designer.currentObject()) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const QPoint pixel = event->position().toPoint();
    // Until the press has moved kDragThreshold pixels (Manhattan distance) nothing changes; after
    // that, every move applies.
    if (!m_dragging && (pixel - m_pressPixel).manhattanLength() < kDragThreshold)
        return;
    m_dragging = true;
    const double k = pixelsPerMm();
    // The offset from the press point is converted to mm and snapped to kDragStep.
    const QPointF delta(snap((pixel.x() - m_pressPixel.x()) / k, kDragStep),
                        snap((pixel.y() - m_pressPixel.y()) / k, kDragStep));
    const bool line = m_designer.currentObject()->kind == TemplateObject::Kind::Line;
    QRectF r = m_pressRect;
    if (m_drag == Drag::Move) {
        // A move keeps the top-left corner at 0 or more, so an object cannot leave its band's left
        // or top edge.
        r.moveTopLeft(QPointF(qMax(0.0, r.left() + delta.x()), qMax(0.0, r.top() + delta.y())));
    } else {
        // Corners follow handleCorners: 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right.
        // For boxes the dragged edge stops kMinSize before the opposite edge; with left 10 and
        // right 40, dragging the left edge by +35 gives min(45, 39) = 39. Lines may cross over,
        // which reverses their direction.
        const bool left = m_corner == 0 || m_corner == 2;
        const bool top = m_corner == 0 || m_corner == 1;
        if (left)
            r.setLeft(line ? r.left() + delta.x() : qMin(r.left() + delta.x(), r.right() - kMinSize));
        else
            r.setRight(line ? r.right() + delta.x() : qMax(r.right() + delta.x(), r.left() + kMinSize));
        if (top)
            r.setTop(line ? r.top() + delta.y() : qMin(r.top() + delta.y(), r.bottom() - kMinSize));
        else
            r.setBottom(line ? r.bottom() + delta.y() : qMax(r.bottom() + delta.y(), r.top() + kMinSize));
    }
    // Every move of this press shares the key "drag<serial>", so change keeps only the snapshot
    // taken before the first move.
    m_designer.setObjectRect(r, QStringLiteral("drag%1").arg(m_dragSerial));
}

void ReportDesignCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        // Release ends the drag; the next press starts a new serial.
        m_drag = Drag::None;
        m_dragging = false;
    }
    QWidget::mouseReleaseEvent(event);
}

void ReportDesignCanvas::keyPressEvent(QKeyEvent *event)
{
    if (!m_designer.currentObject()) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Arrows move the object by 1 mm, Shift with an arrow resizes it by 1 mm, and Delete removes
    // it; without a current object every key goes to QWidget.
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    QPointF step;
    switch (event->key()) {
    case Qt::Key_Left:
        step = {-1, 0};
        break;
    case Qt::Key_Right:
        step = {1, 0};
        break;
    case Qt::Key_Up:
        step = {0, -1};
        break;
    case Qt::Key_Down:
        step = {0, 1};
        break;
    case Qt::Key_Delete:
        m_designer.deleteObject();
        return;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    if (shift)
        m_designer.resizeObject(QSizeF(step.x(), step.y()));
    else
        m_designer.moveObject(step);
}

// ---------------------------------------------------------------------------------------------
// Designer

TfrmReportDesigner::TfrmReportDesigner(ReportTemplate report, ReportData data, QString filePath, QWidget *parent)
    : QDialog(parent), m_model(std::move(report)), m_baseline(m_model), m_data(std::move(data)),
      m_filePath(std::move(filePath))
{
    setObjectName(QStringLiteral("frmReportDesigner"));
    setWindowTitle(QStringLiteral("报表设计"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(1200, 800);
    auto *layout = new QVBoxLayout(this);

    auto *bar = new QHBoxLayout;
    layout->addLayout(bar);
    auto button = [&](const char *name, const QString &text) {
        auto *b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        bar->addWidget(b);
        return b;
    };
    btnSave = button("btnSave", QStringLiteral("保存"));
    btnUndo = button("btnUndo", QStringLiteral("撤销"));
    btnUndo->setShortcut(QKeySequence::Undo);
    btnAddText = button("btnAddText", QStringLiteral("文本"));
    btnAddLine = button("btnAddLine", QStringLiteral("直线"));
    btnAddRect = button("btnAddRect", QStringLiteral("矩形"));
    btnAddPicture = button("btnAddPicture", QStringLiteral("图片"));
    btnAddBarcode = button("btnAddBarcode", QStringLiteral("条码"));
    btnDelete = button("btnDelete", QStringLiteral("删除对象"));
    cbBandKind = new QComboBox(this);
    cbBandKind->setObjectName(QStringLiteral("cbBandKind"));
    for (const TemplateBand::Kind kind : kBandKinds)
        cbBandKind->addItem(bandKindName(kind), int(kind));
    // Detail is preselected as the kind of band to add.
    cbBandKind->setCurrentIndex(int(TemplateBand::Kind::Detail));
    bar->addWidget(cbBandKind);
    btnAddBand = button("btnAddBand", QStringLiteral("添加区域"));
    btnDeleteBand = button("btnDeleteBand", QStringLiteral("删除区域"));
    btnPageSetup = button("btnPageSetup", QStringLiteral("页面设置"));
    btnPreview = button("btnPreview", QStringLiteral("预览"));
    btnZoomIn = button("btnZoomIn", QStringLiteral("放大"));
    btnZoomOut = button("btnZoomOut", QStringLiteral("缩小"));
    bar->addStretch(1);
    btnClose = button("btnClose", QStringLiteral("关闭"));

    // What the layout would refuse for the page and the heights as they are set, said while they are set.
    lblRoom = new QLabel(this);
    lblRoom->setObjectName(QStringLiteral("lblRoom"));
    lblRoom->setWordWrap(true);
    lblRoom->setStyleSheet(QStringLiteral("color: #c00000;"));
    lblRoom->hide();
    layout->addWidget(lblRoom);

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    layout->addWidget(splitter, 1);

    tvFields = new QTreeWidget(splitter);
    tvFields->setObjectName(QStringLiteral("tvFields"));
    tvFields->setHeaderLabel(QStringLiteral("数据与函数"));
    // The field tree is built from m_data, which the initializer list has already filled.
    buildFieldTree();

    auto *scroll = new QScrollArea(splitter);
    scroll->setBackgroundRole(QPalette::Dark);
    // The canvas reads m_model in its constructor, so it is created only after the model exists.
    canvas = new ReportDesignCanvas(*this);
    scroll->setWidget(canvas);

    properties = new QStackedWidget(splitter);
    properties->setObjectName(QStringLiteral("properties"));
    // The stack holds three pages (empty, object in a scroll area, band), and loadProperties
    // switches among them by selection.
    m_emptyPage = new QLabel(QStringLiteral("请选择对象或区域"), properties);
    static_cast<QLabel *>(m_emptyPage)->setAlignment(Qt::AlignCenter);
    properties->addWidget(m_emptyPage);
    auto *objectScroll = new QScrollArea(properties);
    objectScroll->setWidgetResizable(true);
    objectScroll->setWidget(buildObjectPage());
    m_objectPage = objectScroll;
    properties->addWidget(objectScroll);
    m_bandPage = buildBandPage();
    properties->addWidget(m_bandPage);

    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setStretchFactor(2, 0);
    splitter->setSizes({190, 650, 360});

    connect(btnSave, &QToolButton::clicked, this, [this] { save(); });
    connect(btnUndo, &QToolButton::clicked, this, &TfrmReportDesigner::undo);
    connect(btnAddText, &QToolButton::clicked, this, [this] { addObject(TemplateObject::Kind::Text); });
    connect(btnAddLine, &QToolButton::clicked, this, [this] { addObject(TemplateObject::Kind::Line); });
    connect(btnAddRect, &QToolButton::clicked, this, [this] { addObject(TemplateObject::Kind::Rect); });
    connect(btnAddPicture, &QToolButton::clicked, this, &TfrmReportDesigner::addPicture);
    connect(btnAddBarcode, &QToolButton::clicked, this, [this] { addObject(TemplateObject::Kind::Barcode); });
    connect(btnDelete, &QToolButton::clicked, this, &TfrmReportDesigner::deleteObject);
    connect(btnAddBand, &QToolButton::clicked, this,
            [this] { addBand(TemplateBand::Kind(cbBandKind->currentData().toInt())); });
    connect(btnDeleteBand, &QToolButton::clicked, this, &TfrmReportDesigner::deleteBand);
    connect(btnPageSetup, &QToolButton::clicked, this, &TfrmReportDesigner::pageSetup);
    connect(btnPreview, &QToolButton::clicked, this, &TfrmReportDesigner::preview);
    // Each zoom step multiplies or divides by 1.25; setZoom clamps the result.
    connect(btnZoomIn, &QToolButton::clicked, this, [this] { canvas->setZoom(canvas->zoom() * 1.25); });
    connect(btnZoomOut, &QToolButton::clicked, this, [this] { canvas->setZoom(canvas->zoom() / 1.25); });
    // Close goes through reject, which offers to save changes.
    connect(btnClose, &QToolButton::clicked, this, &TfrmReportDesigner::reject);
    connect(tvFields, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        // Group items carry no expression data, so a double-click on a group inserts nothing.
        const QString expression = item->data(0, Qt::UserRole).toString();
        if (!expression.isEmpty())
            insertExpression(expression);
    });

    // The property page and the buttons are set once for the initial state, with nothing selected.
    loadProperties();
    updateActions();
    canvas->setFocus();
}

// These names are the prefixes uniqueName numbers.
QString TfrmReportDesigner::objectKindName(TemplateObject::Kind kind)
{
    switch (kind) {
    case TemplateObject::Kind::Text:
        return QStringLiteral("Text");
    case TemplateObject::Kind::Line:
        return QStringLiteral("Line");
    case TemplateObject::Kind::Rect:
        return QStringLiteral("Rect");
    case TemplateObject::Kind::Picture:
        return QStringLiteral("Picture");
    case TemplateObject::Kind::Barcode:
        return QStringLiteral("Barcode");
    }
    return QString();
}

void TfrmReportDesigner::buildFieldTree()
{
    auto group = [this](const QString &title) {
        auto *item = new QTreeWidgetItem(tvFields, {title});
        // Group items are enabled but not selectable.
        item->setFlags(Qt::ItemIsEnabled);
        return item;
    };
    auto entry = [](QTreeWidgetItem *parent, const QString &text, const QString &expression) {
        auto *item = new QTreeWidgetItem(parent, {text});
        item->setData(0, Qt::UserRole, expression);
        item->setToolTip(0, expression);
    };
    const std::pair<QString, const DataSet *> datasets[] = {{kMaster, &m_data.master}, {kDetail, &m_data.detail}};
    for (const auto &[name, dataset] : datasets) {
        QTreeWidgetItem *parent = group(name);
        for (const QString &column : dataset->columns())
            entry(parent, column, QStringLiteral("[%1.%2]").arg(name, fieldName(column)));
    }
    QTreeWidgetItem *variables = group(QStringLiteral("变量"));
    for (const char *name :
         {"SumRow", "RecordCount", "dBeginDate", "dEndDate", "CompanyName", "CompanyAddress", "CompanyPhone",
          "CompanyFax", "CompanyMan", "CompanyEmail", "CompanyURL", "ComPanyYB", "CompanyNote"})
        entry(variables, QLatin1String(name), QStringLiteral("[%1]").arg(QLatin1String(name)));
    QTreeWidgetItem *functions = group(QStringLiteral("函数"));
    // The function templates leave empty argument slots for the user to fill.
    const std::pair<const char *, const char *> calls[] = {
        {"IIF", "[IIF(, , )]"},
        {"FORMAT", "[FORMAT(, '0.00')]"},
        {"SUM", "[SUM()]"},
        {"COUNT", "[COUNT()]"},
        {"ROUND", "[ROUND(, 2)]"},
        {"SmallToBig", "[SmallToBig()]"},
        {"GetDepotName", "[GetDepotName()]"},
        {"Line#", "[Line#]"},
        {"Page#", "[Page#]"},
        {"TotalPages#", "[TotalPages#]"},
    };
    for (const auto &[name, expression] : calls)
        entry(functions, QLatin1String(name), QLatin1String(expression));
    tvFields->expandAll();
}

QWidget *TfrmReportDesigner::buildObjectPage()
{
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    objectForm = new QFormLayout;
    column->addLayout(objectForm);
    column->addStretch(1);
    edName = new QLineEdit(page);
    edName->setObjectName(QStringLiteral("edName"));
    // Positions allow -1000 to 2000 mm and sizes -2000 to 2000 mm, so the negative extents a line
    // can get still load into the boxes.
    edX = mmBox(page, "edX", -1000, 2000);
    edY = mmBox(page, "edY", -1000, 2000);
    edW = mmBox(page, "edW", -2000, 2000);
    edH = mmBox(page, "edH", -2000, 2000);
    edText = new QPlainTextEdit(page);
    edText->setObjectName(QStringLiteral("edText"));
    // Tab moves focus instead of typing a tab into the text.
    edText->setTabChangesFocus(true);
    edText->setFixedHeight(70);
    cbFontFamily = new QComboBox(page);
    cbFontFamily->setObjectName(QStringLiteral("cbFontFamily"));
    cbFontFamily->setEditable(true);
    cbFontFamily->addItems(QFontDatabase::families());
    // Typed family names are not added to the list, but currentTextChanged still sends them to the
    // object.
    cbFontFamily->setInsertPolicy(QComboBox::NoInsert);
    cbFontFamily->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cbFontFamily->setMinimumContentsLength(12);
    edFontSize = mmBox(page, "edFontSize", 1, 200, 1);
    chkBold = checkBox(page, "chkBold", QStringLiteral("粗体"));
    chkItalic = checkBox(page, "chkItalic", QStringLiteral("斜体"));
    chkUnderline = checkBox(page, "chkUnderline", QStringLiteral("下划线"));
    auto *styles = m_styleRow = new QWidget(page);
    styles->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *stylesLayout = new QHBoxLayout(styles);
    stylesLayout->setContentsMargins(0, 0, 0, 0);
    stylesLayout->addWidget(chkBold);
    stylesLayout->addWidget(chkItalic);
    stylesLayout->addWidget(chkUnderline);
    cbAlignment = new QComboBox(page);
    cbAlignment->setObjectName(QStringLiteral("cbAlignment"));
    cbAlignment->addItem(QStringLiteral("左对齐"), int(Qt::AlignLeft));
    cbAlignment->addItem(QStringLiteral("居中"), int(Qt::AlignHCenter));
    cbAlignment->addItem(QStringLiteral("右对齐"), int(Qt::AlignRight));
    chkWrap = checkBox(page, "chkWrap", QStringLiteral("自动换行"));
    chkGrow = checkBox(page, "chkGrow", QStringLiteral("自动伸展"));
    chkFrameLeft = checkBox(page, "chkFrameLeft", QStringLiteral("左"));
    chkFrameTop = checkBox(page, "chkFrameTop", QStringLiteral("上"));
    chkFrameRight = checkBox(page, "chkFrameRight", QStringLiteral("右"));
    chkFrameBottom = checkBox(page, "chkFrameBottom", QStringLiteral("下"));
    auto *frames = m_frameRow = new QWidget(page);
    frames->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *framesLayout = new QHBoxLayout(frames);
    framesLayout->setContentsMargins(0, 0, 0, 0);
    for (QCheckBox *box : {chkFrameLeft, chkFrameTop, chkFrameRight, chkFrameBottom})
        framesLayout->addWidget(box);
    edLineWidth = mmBox(page, "edLineWidth", 0, 10);
    edLineWidth->setSingleStep(0.1);
    edFormat = new QLineEdit(page);
    edFormat->setObjectName(QStringLiteral("edFormat"));
    edFormat->setMaxLength(ReportExpression::kMaxFormat); // what the reader takes back
    cbBarcodeType = new QComboBox(page);
    cbBarcodeType->setObjectName(QStringLiteral("cbBarcodeType"));
    for (const char *type : kBarcodeTypes)
        cbBarcodeType->addItem(QLatin1String(type));
    chkBarcodeText = checkBox(page, "chkBarcodeText", QStringLiteral("显示文字"));

    objectForm->addRow(QStringLiteral("名称"), edName);
    objectForm->addRow(QStringLiteral("左 (mm)"), edX);
    objectForm->addRow(QStringLiteral("上 (mm)"), edY);
    objectForm->addRow(QStringLiteral("宽 (mm)"), edW);
    objectForm->addRow(QStringLiteral("高 (mm)"), edH);
    objectForm->addRow(QStringLiteral("文本"), edText);
    objectForm->addRow(QStringLiteral("字体"), cbFontFamily);
    objectForm->addRow(QStringLiteral("字号"), edFontSize);
    objectForm->addRow(QStringLiteral("字形"), styles);
    objectForm->addRow(QStringLiteral("对齐"), cbAlignment);
    objectForm->addRow(QString(), chkWrap);
    objectForm->addRow(QString(), chkGrow);
    objectForm->addRow(QStringLiteral("边框"), frames);
    objectForm->addRow(QStringLiteral("线宽 (mm)"), edLineWidth);
    objectForm->addRow(QStringLiteral("格式"), edFormat);
    objectForm->addRow(QStringLiteral("条码类型"), cbBarcodeType);
    objectForm->addRow(QString(), chkBarcodeText);

    // Every property widget writes through editObject with its own key; the key includes the band
    // and object, so repeated changes of one field on one object merge into a single undo step.
    connect(edName, &QLineEdit::textEdited, this,
            [this](const QString &text) { editObject("name", [&](TemplateObject &o) { o.name = text; }); });
    // moveLeft and moveTop keep the size, and setWidth and setHeight keep the top-left corner.
    connect(edX, &QDoubleSpinBox::valueChanged, this,
            [this](double v) { editObject("x", [&](TemplateObject &o) { o.rect.moveLeft(v); }); });
    connect(edY, &QDoubleSpinBox::valueChanged, this,
            [this](double v) { editObject("y", [&](TemplateObject &o) { o.rect.moveTop(v); }); });
    connect(edW, &QDoubleSpinBox::valueChanged, this,
            [this](double v) { editObject("w", [&](TemplateObject &o) { o.rect.setWidth(v); }); });
    connect(edH, &QDoubleSpinBox::valueChanged, this,
            [this](double v) { editObject("h", [&](TemplateObject &o) { o.rect.setHeight(v); }); });
    // textChanged also fires on setPlainText; editObject ignores it while m_loading is set.
    connect(edText, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = edText->toPlainText();
        editObject("text", [&](TemplateObject &o) { o.text = text; });
    });
    // A blank family name is not written.
    connect(cbFontFamily, &QComboBox::currentTextChanged, this, [this](const QString &family) {
        if (!family.trimmed().isEmpty())
            editObject("family", [&](TemplateObject &o) { o.font.family = family.trimmed(); });
    });
    connect(edFontSize, &QDoubleSpinBox::valueChanged, this,
            [this](double v) { editObject("size", [&](TemplateObject &o) { o.font.pointSize = v; }); });
    connect(chkBold, &QCheckBox::toggled, this,
            [this](bool on) { editObject("bold", [&](TemplateObject &o) { o.font.bold = on; }); });
    connect(chkItalic, &QCheckBox::toggled, this,
            [this](bool on) { editObject("italic", [&](TemplateObject &o) { o.font.italic = on; }); });
    connect(chkUnderline, &QCheckBox::toggled, this,
            [this](bool on) { editObject("underline", [&](TemplateObject &o) { o.font.underline = on; }); });
    connect(cbAlignment, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index < 0)
            return;
        const int horizontal = cbAlignment->itemData(index).toInt();
        editObject("alignment", [&](TemplateObject &o) {
            // Only the horizontal bits are replaced, so vertical alignment survives: AlignRight |
            // AlignVCenter becomes AlignHCenter | AlignVCenter when "居中" is chosen.
            o.alignment = (o.alignment & ~int(Qt::AlignHorizontal_Mask)) | horizontal;
        });
    });
    connect(chkWrap, &QCheckBox::toggled, this,
            [this](bool on) { editObject("wrap", [&](TemplateObject &o) { o.wordWrap = on; }); });
    connect(chkGrow, &QCheckBox::toggled, this,
            [this](bool on) { editObject("grow", [&](TemplateObject &o) { o.canGrow = on; }); });
    const std::pair<QCheckBox *, int> sides[] = {
        {chkFrameLeft, FrameLeft}, {chkFrameTop, FrameTop}, {chkFrameRight, FrameRight}, {chkFrameBottom, FrameBottom}};
    for (const auto &[box, side] : sides)
        // An init-capture: clang 14 cannot capture a structured binding by name.
        connect(box, &QCheckBox::toggled, this, [this, side = side](bool on) {
            // Each box sets or clears its own side bit and leaves the other sides as they are.
            editObject("frame", [&](TemplateObject &o) { o.frame = on ? (o.frame | side) : (o.frame & ~side); });
        });
    connect(edLineWidth, &QDoubleSpinBox::valueChanged, this,
            [this](double v) { editObject("lineWidth", [&](TemplateObject &o) { o.lineWidth = v; }); });
    connect(edFormat, &QLineEdit::textEdited, this,
            [this](const QString &text) { editObject("format", [&](TemplateObject &o) { o.format = text; }); });
    connect(cbBarcodeType, &QComboBox::currentTextChanged, this, [this](const QString &type) {
        if (!type.isEmpty())
            editObject("barcodeType", [&](TemplateObject &o) { o.barcodeType = type; });
    });
    connect(chkBarcodeText, &QCheckBox::toggled, this,
            [this](bool on) { editObject("barcodeText", [&](TemplateObject &o) { o.barcodeText = on; }); });
    return page;
}

QWidget *TfrmReportDesigner::buildBandPage()
{
    auto *page = new QWidget;
    bandForm = new QFormLayout(page);
    cbKind = new QComboBox(page);
    cbKind->setObjectName(QStringLiteral("cbKind"));
    for (const TemplateBand::Kind kind : kBandKinds)
        cbKind->addItem(bandKindName(kind), int(kind));
    edBandHeight = mmBox(page, "edBandHeight", 0, 2000);
    cbDataset = new QComboBox(page);
    cbDataset->setObjectName(QStringLiteral("cbDataset"));
    // The dataset combo offers none, 主表 and 从表; loadProperties adds any other name a band holds.
    cbDataset->addItems({QString(), kMaster, kDetail});
    edPadTo = new QLineEdit(page);
    edPadTo->setObjectName(QStringLiteral("edPadTo"));
    edRowsPerPage = new QSpinBox(page);
    edRowsPerPage->setObjectName(QStringLiteral("edRowsPerPage"));
    edRowsPerPage->setRange(0, 10000);
    // A value of 0 shows as "不限".
    edRowsPerPage->setSpecialValueText(QStringLiteral("不限"));
    edColumns = new QSpinBox(page);
    edColumns->setObjectName(QStringLiteral("edColumns"));
    edColumns->setRange(1, 100);

    bandForm->addRow(QStringLiteral("区域"), cbKind);
    bandForm->addRow(QStringLiteral("高度 (mm)"), edBandHeight);
    bandForm->addRow(QStringLiteral("数据集"), cbDataset);
    bandForm->addRow(QStringLiteral("补足行数"), edPadTo);
    bandForm->addRow(QStringLiteral("每页行数"), edRowsPerPage);
    bandForm->addRow(QStringLiteral("列数"), edColumns);

    connect(cbKind, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            editBand("kind", [&](TemplateBand &b) { b.kind = TemplateBand::Kind(cbKind->itemData(index).toInt()); });
    });
    connect(edBandHeight, &QDoubleSpinBox::valueChanged, this,
            [this](double v) { editBand("height", [&](TemplateBand &b) { b.height = v; }); });
    connect(cbDataset, &QComboBox::currentTextChanged, this,
            [this](const QString &text) { editBand("dataset", [&](TemplateBand &b) { b.dataset = text; }); });
    connect(edPadTo, &QLineEdit::textEdited, this,
            [this](const QString &text) { editBand("padTo", [&](TemplateBand &b) { b.padTo = text; }); });
    connect(edRowsPerPage, &QSpinBox::valueChanged, this,
            [this](int v) { editBand("rowsPerPage", [&](TemplateBand &b) { b.rowsPerPage = v; }); });
    connect(edColumns, &QSpinBox::valueChanged, this,
            [this](int v) { editBand("columns", [&](TemplateBand &b) { b.columns = v; }); });
    return page;
}

const TemplateObject *TfrmReportDesigner::currentObject() const
{
    // A pointer is returned only when both indices are in range; otherwise nullptr.
    if (m_band < 0 || m_band >= m_model.bands.size())
        return nullptr;
    const TemplateBand &band = m_model.bands[m_band];
    if (m_object < 0 || m_object >= band.objects.size())
        return nullptr;
    return &band.objects[m_object];
}

void TfrmReportDesigner::select(int band, int object)
{
    // An out-of-range band clears both indices, and an object index past the band's list becomes
    // -1.
    if (band < 0 || band >= m_model.bands.size()) {
        band = -1;
        object = -1;
    } else if (object >= m_model.bands[band].objects.size()) {
        object = -1;
    }
    if (band != m_band || object != m_object)
        m_lastKey.clear();
    m_band = band;
    m_object = object < 0 ? -1 : object;
    loadProperties();
    updateActions();
    canvas->update();
}

void TfrmReportDesigner::change(const QString &key, const std::function<void(ReportTemplate &)> &edit, bool reload)
{
    // A full copy is taken before the edit; an edit that leaves the model equal returns here, with
    // no snapshot, no refresh and m_lastKey unchanged.
    ReportTemplate before = m_model;
    edit(m_model);
    if (m_model == before)
        return;
    // An empty key never merges. A repeated key keeps only the first snapshot, so typing "abc"
    // into the name pushes one entry for all three keystrokes.
    if (key.isEmpty() || key != m_lastKey) {
        m_undo.push_back(std::move(before));
        if (m_undo.size() > kMaxUndo)
            m_undo.removeFirst();
    }
    m_lastKey = key;
    // Property edits pass reload as false, so the widget being typed in is not refilled under the
    // cursor.
    modelChanged(reload);
}

void TfrmReportDesigner::editObject(const char *key, const std::function<void(TemplateObject &)> &edit)
{
    // The m_loading guard keeps loadProperties' own setters from writing back into the model.
    if (m_loading || !currentObject())
        return;
    // The indices are fixed when the edit is made; the key for the x of object 0 in band 2 is
    // "x:2:0".
    const int band = m_band;
    const int object = m_object;
    change(
        QStringLiteral("%1:%2:%3").arg(QLatin1String(key)).arg(band).arg(object),
        [&](ReportTemplate &model) { edit(model.bands[band].objects[object]); }, false);
}

void TfrmReportDesigner::editBand(const char *key, const std::function<void(TemplateBand &)> &edit)
{
    if (m_loading || m_band < 0 || m_band >= m_model.bands.size())
        return;
    const int band = m_band;
    // Band keys take the form "band-height:1", which never equals an object key.
    change(
        QStringLiteral("band-%1:%2").arg(QLatin1String(key)).arg(band),
        [&](ReportTemplate &model) { edit(model.bands[band]); }, false);
}

void TfrmReportDesigner::modelChanged(bool reload)
{
    // After an undo or a delete the lists can be shorter, so out-of-range indices are reset to -1
    // before anything reads them.
    if (m_band >= m_model.bands.size())
        m_band = -1;
    if (m_band < 0 || m_object >= m_model.bands[m_band].objects.size())
        m_object = -1;
    canvas->refresh();
    if (reload)
        loadProperties();
    updateActions();
}

void TfrmReportDesigner::updateRoom()
{
    // Margins that leave nothing to print on come first: no band arrangement fits such a page.
    QString problem = pageProblem(m_model.page);
    if (problem.isEmpty())
        problem = fixedBandsProblem(m_model);
    lblRoom->setText(problem);
    // The label is shown only while there is a problem to state.
    lblRoom->setVisible(!problem.isEmpty());
}

void TfrmReportDesigner::updateActions()
{
    updateRoom();
    btnUndo->setEnabled(canUndo());
    btnDelete->setEnabled(currentObject() != nullptr);
    btnDeleteBand->setEnabled(m_band >= 0);
}

void TfrmReportDesigner::loadProperties()
{
    // m_loading stays set while the widgets are filled, so their change signals reach editObject
    // or editBand and are dropped.
    m_loading = true;
    if (const TemplateObject *o = currentObject()) {
        properties->setCurrentWidget(m_objectPage);
        edName->setText(o->name);
        edX->setValue(o->rect.x());
        edY->setValue(o->rect.y());
        edW->setValue(o->rect.width());
        edH->setValue(o->rect.height());
        // The text is replaced only when it differs, so the cursor of someone typing in edText
        // stays put; a replaced text puts the cursor at the end.
        if (edText->toPlainText() != o->text) {
            edText->setPlainText(o->text);
            edText->moveCursor(QTextCursor::End);
        }
        cbFontFamily->setEditText(o->font.family);
        edFontSize->setValue(o->font.pointSize);
        chkBold->setChecked(o->font.bold);
        chkItalic->setChecked(o->font.italic);
        chkUnderline->setChecked(o->font.underline);
        const int horizontal = o->alignment & Qt::AlignHorizontal_Mask;
        const int alignIndex = cbAlignment->findData(horizontal);
        // An alignment with no matching entry shows as left.
        cbAlignment->setCurrentIndex(alignIndex < 0 ? 0 : alignIndex);
        chkWrap->setChecked(o->wordWrap);
        chkGrow->setChecked(o->canGrow);
        chkFrameLeft->setChecked(o->frame & FrameLeft);
        chkFrameTop->setChecked(o->frame & FrameTop);
        chkFrameRight->setChecked(o->frame & FrameRight);
        chkFrameBottom->setChecked(o->frame & FrameBottom);
        edLineWidth->setValue(o->lineWidth);
        edFormat->setText(o->format);
        // An unknown type finds index -1 and leaves the combo with no current entry.
        cbBarcodeType->setCurrentIndex(cbBarcodeType->findText(o->barcodeType.toUpper()));
        chkBarcodeText->setChecked(o->barcodeText);

        using Kind = TemplateObject::Kind;
        const bool text = o->kind == Kind::Text;
        const bool barcode = o->kind == Kind::Barcode;
        // The text row serves text and barcodes, the font, style, alignment, wrap, frame and
        // format rows serve text only, and line width serves text, lines and rects; a picture
        // shows only name and geometry.
        objectForm->setRowVisible(edText, text || barcode);
        const std::initializer_list<QWidget *> textRows = {cbFontFamily, edFontSize, m_styleRow, cbAlignment,
                                                           chkWrap,      chkGrow,    m_frameRow, edFormat};
        for (QWidget *field : textRows)
            objectForm->setRowVisible(field, text);
        objectForm->setRowVisible(edLineWidth, text || o->kind == Kind::Line || o->kind == Kind::Rect);
        objectForm->setRowVisible(cbBarcodeType, barcode);
        objectForm->setRowVisible(chkBarcodeText, barcode);
    } else if (m_band >= 0) {
        properties->setCurrentWidget(m_bandPage);
        const TemplateBand &b = m_model.bands[m_band];
        cbKind->setCurrentIndex(cbKind->findData(int(b.kind)));
        edBandHeight->setValue(b.height);
        // A dataset name that is not yet listed is added, so the band shows its own value.
        if (cbDataset->findText(b.dataset) < 0)
            cbDataset->addItem(b.dataset);
        cbDataset->setCurrentIndex(cbDataset->findText(b.dataset));
        edPadTo->setText(b.padTo);
        edRowsPerPage->setValue(b.rowsPerPage);
        edColumns->setValue(b.columns);
    } else {
        properties->setCurrentWidget(m_emptyPage);
    }
    m_loading = false;
}

int TfrmReportDesigner::targetBand() const
{
    // The target is the selected band; otherwise the first Detail band; otherwise band 0; with no
    // bands, -1.
    if (m_band >= 0)
        return m_band;
    for (int i = 0; i < m_model.bands.size(); ++i)
        if (m_model.bands[i].kind == TemplateBand::Kind::Detail)
            return i;
    return m_model.bands.isEmpty() ? -1 : 0;
}

QString TfrmReportDesigner::uniqueName(TemplateObject::Kind kind) const
{
    QSet<QString> used;
    for (const TemplateBand &band : m_model.bands)
        for (const TemplateObject &o : band.objects)
            used.insert(o.name.toUpper());
    const QString prefix = objectKindName(kind);
    // The first free number wins: with Text1 and Text2 taken, a new text object gets Text3.
    for (int n = 1;; ++n) {
        const QString name = prefix + QString::number(n);
        if (!used.contains(name.toUpper()))
            return name;
    }
}

void TfrmReportDesigner::insertObject(TemplateObject object)
{
    const int band = targetBand();
    if (band < 0) {
        ShowInfo(QStringLiteral("请先添加区域。"), QStringLiteral("友情提示"));
        return;
    }
    object.name = uniqueName(object.kind);
    // The remembered click point is used only when the object goes into the selected band and no
    // object is selected; otherwise the object starts at 0,0.
    const QPointF at = band == m_band && m_object < 0 ? m_insertAt : QPointF();
    object.rect.moveTopLeft(at);
    int index = 0;
    // An empty key makes each insertion its own undo step; the lambda records the new object's
    // index for select.
    change(QString(), [&](ReportTemplate &model) {
        model.bands[band].objects << object;
        index = int(model.bands[band].objects.size()) - 1;
    });
    select(band, index);
}

void TfrmReportDesigner::addObject(TemplateObject::Kind kind)
{
    const int band = targetBand();
    const double bandHeight = band >= 0 ? m_model.bands[band].height : 10;
    // When the band is taller than 0, fit caps a default height at the band's height: in a 4 mm
    // band a new text is 30 × 4 mm.
    const auto fit = [&](double height) { return bandHeight > 0 ? qMin(height, bandHeight) : height; };
    TemplateObject o;
    o.kind = kind;
    switch (kind) {
    case TemplateObject::Kind::Text:
        o.rect = QRectF(0, 0, 30, fit(6));
        o.text = QStringLiteral("文本");
        break;
    case TemplateObject::Kind::Line:
        // A new line is horizontal, 30 mm long and of zero height.
        o.rect = QRectF(0, 0, 30, 0);
        break;
    case TemplateObject::Kind::Rect:
        o.rect = QRectF(0, 0, 30, fit(10));
        break;
    case TemplateObject::Kind::Picture:
        o.rect = QRectF(0, 0, 20, fit(20));
        break;
    case TemplateObject::Kind::Barcode:
        o.rect = QRectF(0, 0, 40, fit(15));
        o.barcodeType = QStringLiteral("CODE128");
        o.text = QStringLiteral("12345678");
        break;
    }
    insertObject(o);
}

void TfrmReportDesigner::addPicture()
{
    const QString file =
        ChooseOpenFile(this, FileChoice{QStringLiteral("pictureFileDialog"), QStringLiteral("选择图片"), QString(),
                                        QStringLiteral("图片 (*.png *.jpg *.jpeg *.bmp *.gif);;所有文件 (*)")});
    if (file.isEmpty())
        return;
    QFile in(file);
    QByteArray bytes;
    // A file that cannot be opened leaves bytes empty, the reader then returns a null image, and
    // the error below is shown.
    if (in.open(QIODevice::ReadOnly))
        bytes = in.readAll();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The format is taken before read, from the bytes themselves rather than from the file name.
    const QByteArray format = reader.format().toLower();
    const QImage image = reader.read();
    if (image.isNull()) {
        ShowError(QStringLiteral("无法读取图片：") + file, QStringLiteral("错误提示"));
        return;
    }
    // Templates keep PNG or JPEG.
    if (format != "png" && format != "jpeg" && format != "jpg") {
        QByteArray png;
        QBuffer out(&png);
        out.open(QIODevice::WriteOnly);
        image.save(&out, "PNG");
        // Formats other than PNG or JPEG are stored as the PNG written from the decoded image.
        bytes = png;
    }
    const int band = targetBand();
    const double bandHeight = band >= 0 ? m_model.bands[band].height : 0;
    TemplateObject o;
    o.kind = TemplateObject::Kind::Picture;
    o.picture = bytes;
    double width = 30;
    // Width starts at 30 mm and height follows the aspect ratio: a 300 × 150 image gives 30 × 15
    // mm. In a 10 mm band both shrink to 20 × 10 mm.
    double height = width * image.height() / qMax(1, image.width());
    if (bandHeight > 0 && height > bandHeight) {
        width = width * bandHeight / height;
        height = bandHeight;
    }
    o.rect = QRectF(0, 0, width, height);
    insertObject(o);
}

void TfrmReportDesigner::addBand(TemplateBand::Kind kind)
{
    TemplateBand band;
    band.kind = kind;
    band.height = 10;
    if (kind == TemplateBand::Kind::Master)
        band.dataset = kMaster;
    else if (kind == TemplateBand::Kind::Detail)
        band.dataset = kDetail;
    // The new band goes after the last band whose kind value is not above its own, so bands stay
    // in kind order. With Title, Detail and Summary present, a new Detail goes after the existing
    // Detail.
    int at = 0;
    for (int i = 0; i < m_model.bands.size(); ++i)
        if (int(m_model.bands[i].kind) <= int(kind))
            at = i + 1;
    change(QString(), [&](ReportTemplate &model) { model.bands.insert(at, band); });
    // The remembered click point belonged to the old selection, so it is reset.
    m_insertAt = QPointF();
    select(at);
}

void TfrmReportDesigner::deleteObject()
{
    if (!currentObject())
        return;
    const int band = m_band;
    const int object = m_object;
    // m_object is cleared before the change, so modelChanged cannot leave the selection on the
    // object that moves into the freed index.
    m_object = -1;
    change(QString(), [&](ReportTemplate &model) { model.bands[band].objects.removeAt(object); });
    // After the delete the band stays selected and its page is shown.
    select(band);
}

void TfrmReportDesigner::deleteBand()
{
    if (m_band < 0 || m_band >= m_model.bands.size())
        return;
    const int band = m_band;
    // Both indices are cleared before the removal for the same reason as in deleteObject.
    m_band = -1;
    m_object = -1;
    change(QString(), [&](ReportTemplate &model) { model.bands.removeAt(band); });
    select(-1);
}

void TfrmReportDesigner::setObjectRect(const QRectF &rect, const QString &mergeKey)
{
    if (!currentObject())
        return;
    const int band = m_band;
    const int object = m_object;
    // The drag key merges a whole drag into one snapshot, while the empty key from the arrow keys
    // makes each press its own step.
    change(mergeKey, [&](ReportTemplate &model) { model.bands[band].objects[object].rect = rect; });
}

void TfrmReportDesigner::moveObject(QPointF byMm)
{
    const TemplateObject *o = currentObject();
    if (!o)
        return;
    QRectF r = o->rect;
    // Arrow moves keep the top-left corner at 0 or more, as drags do.
    r.moveTopLeft(QPointF(qMax(0.0, r.left() + byMm.x()), qMax(0.0, r.top() + byMm.y())));
    setObjectRect(r, QString());
}

void TfrmReportDesigner::resizeObject(QSizeF byMm)
{
    const TemplateObject *o = currentObject();
    if (!o)
        return;
    // Boxes cannot shrink below kMinSize; lines may reach zero.
    const double least = o->kind == TemplateObject::Kind::Line ? 0 : kMinSize;
    QRectF r = o->rect;
    r.setWidth(qMax(least, r.width() + byMm.width()));
    r.setHeight(qMax(least, r.height() + byMm.height()));
    setObjectRect(r, QString());
}

void TfrmReportDesigner::undo()
{
    if (m_undo.isEmpty())
        return;
    // The last snapshot replaces the model, and the cleared merge key makes the next edit snapshot
    // again. reload true refills the property page from the restored model.
    m_model = m_undo.takeLast();
    m_lastKey.clear();
    modelChanged(true);
}

void TfrmReportDesigner::insertExpression(const QString &expression)
{
    const TemplateObject *o = currentObject();
    if (!o || (o->kind != TemplateObject::Kind::Text && o->kind != TemplateObject::Kind::Barcode))
        return;
    // insertText emits textChanged, so the expression reaches the model through the edText
    // handler.
    edText->textCursor().insertText(expression);
    m_lastKey.clear(); // an insertion is a step of its own
}

bool TfrmReportDesigner::save()
{
    const QByteArray bytes = TemplateXml::write(m_model);
    // The folder is created first; mkpath also succeeds when the folder already exists.
    const QString folder = QFileInfo(m_filePath).absolutePath();
    QString error;
    if (!QDir().mkpath(folder))
        error = QStringLiteral("不能创建文件夹：") + QDir::toNativeSeparators(folder);
    else
        writeWholeFile(m_filePath, bytes, &error);
    // On failure the saved state is left untouched and false is returned, which keeps reject from
    // closing.
    if (!error.isEmpty()) {
        ShowError(QStringLiteral("保存失败：") + error, QStringLiteral("错误提示"));
        return false;
    }
    m_saved = true;
    m_savedBytes = bytes;
    // The baseline becomes the saved model, and m_savedBytes keeps exactly what was written.
    m_baseline = m_model;
    return true;
}

void TfrmReportDesigner::pageSetup()
{
    TfrmDesignPageSetup dialog(m_model.page, this);
    // The dialog's OK already refuses a page that pageProblem rejects, so only an accepted page
    // reaches the model, as a single undo step.
    if (ModalSeam::exec(dialog) != QDialog::Accepted)
        return;
    const TemplatePage page = dialog.page();
    change(QString(), [&](ReportTemplate &model) { model.page = page; });
}

void TfrmReportDesigner::preview()
{
    const ReportEnvironment environment = ReportEnvironment::standard();
    PreparedReport prepared;
    try {
        // A layout error is shown and no preview opens.
        prepared = layoutReport(m_model, m_data, environment);
    } catch (const std::exception &e) {
        ShowError(QStringLiteral("错误信息：") + errorText(e), QStringLiteral("错误提示"));
        return;
    }
    // relayout captures copies of the model, the data and the environment, so the preview can lay
    // the report out again for another page without touching the designer's model.
    const auto relayout = [report = m_model, data = m_data, environment](const TemplatePage &page) {
        ReportTemplate onPaper = report;
        onPaper.page = page;
        return layoutReport(onPaper, data, environment);
    };
    TfrmReportPreview dialog(std::move(prepared), relayout, m_model.page, this);
    ModalSeam::exec(dialog);
}

void TfrmReportDesigner::reject()
{
    // A modified template prompts first: "yes" saves and closes as accepted only when the save
    // works, while a failed save keeps the dialog open. "No", or an unmodified template, simply
    // rejects; Escape comes here too.
    if (isModified() && ShowQuestion(QStringLiteral("是否保存修改？"), QStringLiteral("系统询问"))) {
        if (save())
            QDialog::accept();
        return;
    }
    QDialog::reject();
}

// ---------------------------------------------------------------------------------------------
// Page setup

TfrmDesignPageSetup::TfrmDesignPageSetup(const TemplatePage &page, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDesignPageSetup"));
    setWindowTitle(QStringLiteral("页面设置"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    layout->addLayout(form);
    cbPaper = new QComboBox(this);
    cbPaper->setObjectName(QStringLiteral("cbPaper"));
    for (const Paper &paper : kPapers)
        cbPaper->addItem(QString::fromUtf8(paper.name), paper.size);
    edWidth = mmBox(this, "edWidth", 10, 2000, 1);
    edHeight = mmBox(this, "edHeight", 10, 2000, 1);
    cbOrientation = new QComboBox(this);
    cbOrientation->setObjectName(QStringLiteral("cbOrientation"));
    cbOrientation->addItems({QStringLiteral("纵向"), QStringLiteral("横向")});
    edLeft = mmBox(this, "edLeft", 0, 500, 1);
    edTop = mmBox(this, "edTop", 0, 500, 1);
    edRight = mmBox(this, "edRight", 0, 500, 1);
    edBottom = mmBox(this, "edBottom", 0, 500, 1);
    form->addRow(QStringLiteral("纸张"), cbPaper);
    form->addRow(QStringLiteral("宽 (mm)"), edWidth);
    form->addRow(QStringLiteral("高 (mm)"), edHeight);
    form->addRow(QStringLiteral("方向"), cbOrientation);
    form->addRow(QStringLiteral("左边距 (mm)"), edLeft);
    form->addRow(QStringLiteral("上边距 (mm)"), edTop);
    form->addRow(QStringLiteral("右边距 (mm)"), edRight);
    form->addRow(QStringLiteral("下边距 (mm)"), edBottom);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    layout->addWidget(buttons);
    // Margins that leave nothing to print on would make a template no run can read.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        // pageProblem checks the page as the boxes show it; a problem is shown and the dialog
        // stays open.
        if (const QString problem = pageProblem(this->page()); !problem.isEmpty())
            ShowError(problem, QStringLiteral("错误提示"));
        else
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // The boxes are filled while m_loading is set, and matchPreset then selects the combo entry
    // that fits the loaded size.
    m_loading = true;
    edWidth->setValue(page.paper.width());
    edHeight->setValue(page.paper.height());
    cbOrientation->setCurrentIndex(page.landscape ? 1 : 0);
    edLeft->setValue(page.margins.left());
    edTop->setValue(page.margins.top());
    edRight->setValue(page.margins.right());
    edBottom->setValue(page.margins.bottom());
    m_loading = false;
    matchPreset();

    connect(cbPaper, &QComboBox::currentIndexChanged, this, [this](int index) {
        const QSizeF size = cbPaper->itemData(index).toSizeF();
        // Choosing a preset copies its size into the boxes, while the custom entry (0 × 0, empty)
        // keeps them. m_loading stops matchPreset between the two setters, where a width without
        // its height would match nothing and jump to custom.
        if (m_loading || size.isEmpty())
            return;
        m_loading = true;
        edWidth->setValue(size.width());
        edHeight->setValue(size.height());
        m_loading = false;
    });
    connect(edWidth, &QDoubleSpinBox::valueChanged, this, &TfrmDesignPageSetup::matchPreset);
    connect(edHeight, &QDoubleSpinBox::valueChanged, this, &TfrmDesignPageSetup::matchPreset);
}

void TfrmDesignPageSetup::matchPreset()
{
    if (m_loading)
        return;
    // The last entry is custom; the match is the preset whose width and height equal the boxes
    // under qFuzzyCompare, so 148 × 210 selects A5 and any other size selects custom.
    int custom = cbPaper->count() - 1;
    int match = custom;
    for (int i = 0; i < custom; ++i) {
        const QSizeF size = cbPaper->itemData(i).toSizeF();
        if (qFuzzyCompare(size.width(), edWidth->value()) && qFuzzyCompare(size.height(), edHeight->value()))
            match = i;
    }
    // m_loading keeps the paper handler from copying the matched size back into the boxes.
    m_loading = true;
    cbPaper->setCurrentIndex(match);
    m_loading = false;
}

TemplatePage TfrmDesignPageSetup::page() const
{
    TemplatePage page;
    // The paper is kept as entered, and landscape is stored apart from it as the second
    // orientation entry.
    page.paper = QSizeF(edWidth->value(), edHeight->value());
    page.landscape = cbOrientation->currentIndex() == 1;
    page.margins = QMarginsF(edLeft->value(), edTop->value(), edRight->value(), edBottom->value());
    return page;
}
