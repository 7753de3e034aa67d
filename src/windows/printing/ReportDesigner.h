#pragma once

#include "engine/printing/ReportJob.h"
#include "engine/printing/ReportTemplate.h"

#include <QByteArray>
#include <QDialog>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QStackedWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

class TfrmReportDesigner;

// The page being designed, at a zoom: the paper with its margins, the bands stacked from the top
// margin (their names and heights in a strip at the left), every object painted as it prints but
// with its raw text and a thin dashed outline, the selected object with its corner handles.
// Clicks select, drags move, a drag of a corner handle resizes; arrow keys move the selected
// object by 1 mm, Shift+arrow resizes it, Delete removes it. Drags go in steps of 0.5 mm.
class ReportDesignCanvas : public QWidget {
    Q_OBJECT
public:
    static constexpr int kStrip = 100;  // pixels left of the paper for the band names
    static constexpr int kPadding = 12; // pixels around the paper
    static constexpr double kDragStep = 0.5;

    explicit ReportDesignCanvas(TfrmReportDesigner &designer, QWidget *parent = nullptr);

    // 1 is the paper at 96 dots an inch.
    double zoom() const { return m_zoom; }
    void setZoom(double zoom);
    double pixelsPerMm() const;

    // The top of a band, millimetres from the paper's top edge.
    double bandTop(int band) const;
    // The canvas pixel of a point given in millimetres from a band's top left corner.
    QPoint pointOf(int band, QPointF mm) const;
    // The band at a canvas pixel (-1 for none) and the point in millimetres from its top left corner.
    int bandAt(QPoint pixel, QPointF *inBand = nullptr) const;

    // Follows the model: new size, repainted.
    void refresh();
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    enum class Drag { None, Move, Resize };
    QPointF pageOrigin() const;
    QRectF pixelRect(int band, const QRectF &mm) const;
    // The corner handle of the selected object under the pixel: 0 top left, 1 top right,
    // 2 bottom left, 3 bottom right; -1 for none.
    int handleAt(QPoint pixel) const;
    QList<QPointF> handleCorners(const TemplateObject &object) const;

    TfrmReportDesigner &m_designer;
    double m_zoom = 1.0;
    Drag m_drag = Drag::None;
    bool m_dragging = false;
    int m_corner = -1;
    QPoint m_pressPixel;
    QRectF m_pressRect;
    int m_dragSerial = 0;
};

// The template designer ("报表设计"): the canvas, a toolbar to add objects and bands, the
// properties of the selected object or band (edits apply at once), the tree of what expressions
// may use (a double-click inserts it into the selected text), page setup, a preview on the
// report's data, an undo of the last changes, and the save to its file.
class TfrmReportDesigner : public QDialog {
    Q_OBJECT
public:
    // data: what the report will print (the field tree and the preview); filePath: where "保存" writes.
    TfrmReportDesigner(ReportTemplate report, ReportData data, QString filePath, QWidget *parent = nullptr);

    const ReportTemplate &model() const { return m_model; }
    const QString &filePath() const { return m_filePath; }
    // The model differs from the one loaded or last saved.
    bool isModified() const { return !(m_model == m_baseline); }
    // A save happened; the bytes last saved (empty when never saved).
    bool saved() const { return m_saved; }
    QByteArray savedBytes() const { return m_savedBytes; }

    // The selection: a band (object -1) or an object of a band; band -1 for nothing.
    int selectedBand() const { return m_band; }
    int selectedObject() const { return m_object; }
    void select(int band, int object = -1);
    const TemplateObject *currentObject() const;

    // Editing, each one step of undo. New objects go into the selected band (the first detail
    // band, else the first band, when none is selected) and are selected.
    void addObject(TemplateObject::Kind kind);
    // Asks for an image file; nothing happens when it is cancelled.
    void addPicture();
    // Inserted after the bands of the same or an earlier kind.
    void addBand(TemplateBand::Kind kind);
    void deleteObject();
    void deleteBand();
    void moveObject(QPointF byMm);
    void resizeObject(QSizeF byMm);
    void setObjectRect(const QRectF &rect, const QString &mergeKey);
    void undo();
    bool canUndo() const { return !m_undo.isEmpty(); }
    // Inserts an [expression] text into the selected text (or barcode data) at the cursor of its editor.
    void insertExpression(const QString &expression);
    // Writes the template to the file (its folder made when missing); false, with an error box, when it cannot.
    bool save();
    void pageSetup();
    // Lays the template out on the data and shows the preview; layout errors show in an error box.
    void preview();

    static QString objectKindName(TemplateObject::Kind kind);
    // Shows why the margins leave nothing to print on, or else why the bands printed on every page
    // leave no room for the others, while they do.
    void updateRoom();

    ReportDesignCanvas *canvas;
    QLabel *lblRoom; // why the page or the bands on every page leave no room; hidden when they leave some
    QToolButton *btnSave;
    QToolButton *btnUndo;
    QToolButton *btnAddText;
    QToolButton *btnAddLine;
    QToolButton *btnAddRect;
    QToolButton *btnAddPicture;
    QToolButton *btnAddBarcode;
    QComboBox *cbBandKind; // the kind btnAddBand adds
    QToolButton *btnAddBand;
    QToolButton *btnDeleteBand;
    QToolButton *btnDelete;
    QToolButton *btnPageSetup;
    QToolButton *btnPreview;
    QToolButton *btnZoomIn;
    QToolButton *btnZoomOut;
    QToolButton *btnClose;
    QTreeWidget *tvFields;
    QStackedWidget *properties;

    // Object properties (lengths in mm).
    QFormLayout *objectForm;
    QLineEdit *edName;
    QDoubleSpinBox *edX;
    QDoubleSpinBox *edY;
    QDoubleSpinBox *edW;
    QDoubleSpinBox *edH;
    QPlainTextEdit *edText;
    QComboBox *cbFontFamily;
    QDoubleSpinBox *edFontSize;
    QCheckBox *chkBold;
    QCheckBox *chkItalic;
    QCheckBox *chkUnderline;
    QComboBox *cbAlignment; // left, centre, right
    QCheckBox *chkWrap;
    QCheckBox *chkGrow;
    QCheckBox *chkFrameLeft;
    QCheckBox *chkFrameTop;
    QCheckBox *chkFrameRight;
    QCheckBox *chkFrameBottom;
    QDoubleSpinBox *edLineWidth;
    QLineEdit *edFormat;
    QComboBox *cbBarcodeType;
    QCheckBox *chkBarcodeText;

    // Band properties.
    QFormLayout *bandForm;
    QComboBox *cbKind;
    QDoubleSpinBox *edBandHeight;
    QComboBox *cbDataset;
    QLineEdit *edPadTo;
    QSpinBox *edRowsPerPage;
    QSpinBox *edColumns;

protected:
    // Closing with unsaved changes asks whether to save them first.
    void reject() override;

private:
    // Applies an edit to the model as one step of undo; edits in a row with the same non-empty
    // key are one step. reload: the property editors show the model again.
    void change(const QString &key, const std::function<void(ReportTemplate &)> &edit, bool reload = true);
    void editObject(const char *key, const std::function<void(TemplateObject &)> &edit);
    void editBand(const char *key, const std::function<void(TemplateBand &)> &edit);
    void modelChanged(bool reload);
    void loadProperties();
    void updateActions();
    int targetBand() const;
    QString uniqueName(TemplateObject::Kind kind) const;
    void insertObject(TemplateObject object);
    void buildFieldTree();
    QWidget *buildObjectPage();
    QWidget *buildBandPage();

    friend class ReportDesignCanvas;
    ReportTemplate m_model;
    ReportTemplate m_baseline;
    ReportData m_data;
    QString m_filePath;
    QList<ReportTemplate> m_undo;
    QString m_lastKey;
    int m_band = -1;
    int m_object = -1;
    QPointF m_insertAt; // where the band was last clicked (new objects go there)
    bool m_loading = false;
    bool m_saved = false;
    QByteArray m_savedBytes;
    QWidget *m_emptyPage = nullptr;
    QWidget *m_objectPage = nullptr; // the object form in its scroll area
    QWidget *m_bandPage = nullptr;
    QWidget *m_styleRow = nullptr;
    QWidget *m_frameRow = nullptr;
};

// Paper, orientation and margins of a template, with presets.
class TfrmDesignPageSetup : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDesignPageSetup(const TemplatePage &page, QWidget *parent = nullptr);

    TemplatePage page() const;

    QComboBox *cbPaper; // A4, A5, labels, custom
    QDoubleSpinBox *edWidth;
    QDoubleSpinBox *edHeight;
    QComboBox *cbOrientation; // portrait, landscape
    QDoubleSpinBox *edLeft;
    QDoubleSpinBox *edTop;
    QDoubleSpinBox *edRight;
    QDoubleSpinBox *edBottom;

private:
    void matchPreset();
    bool m_loading = false;
};
