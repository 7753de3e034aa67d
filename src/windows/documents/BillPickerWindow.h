#pragma once

#include "engine/core/DataSet.h"
#include "engine/core/ListFilter.h"
#include "engine/documents/BillPickerStore.h"
#include "windows/widgets/UnitBaseForm.h"

#include <QString>

#include <optional>

class DataGrid;
class QDateEdit;
class QPushButton;

// The one design of the document pickers: the documents of a date range in the upper grid, the
// lines of the current document with tick marks in the lower one. The lines always belong to the
// current document, however it became current (click, keyboard, a new query), so the header row
// and the ticked lines a caller takes are one document's. The caller sets the picker's fields,
// shows it through ShowModal() and, when chose() is true, reads chosenHeader() and
// chosenLines().
class BillPickerWindow : public TfrmBase {
    Q_OBJECT
public:
    // The field of the lower grid that shows a line's tick.
    static const QString &tickField(); // "选择"

    ~BillPickerWindow() override;

    // Shows the picker modally (through the modal seam); returns its result code.
    int ShowModal();

    // The kind of documents offered; what it names depends on the picker.
    QString FstrBillType;
    // False at show; true once the user confirmed with at least one ticked line.
    bool chose() const { return m_chose; }

    // The current document: one row with the picker's document fields, none without one.
    const DataSet &chosenHeader() const { return m_header; }
    // The ticked lines of the current document, in line order, with the picker's line fields.
    DataSet chosenLines() const;

    QPushButton *btnSelect; // "确定(&S)"
    QPushButton *BitBtn1;   // "全选"
    QPushButton *BitBtn2;   // "全不选"
    QPushButton *BitBtn3;   // "查询"
    DataGrid *DBGrid;       // documents
    DataGrid *DBGridDetail; // lines of the current document

    // The period of the two date pickers.
    DatePeriod period() const;

    // First showing: the current month, chose() false, then the documents.
    void FormShow();
    // Runs the documents' statement for the dates and shows the lines of the first document.
    void QueryBills();
    // Ticks or unticks every line shown.
    void SelectAllDetail(bool ticked);
    // Confirms: refuses without documents or without a ticked line, else chose() and accept.
    void btnSelectClick();

protected:
    struct Setup {
        QString objectName;
        QString caption;
        const char *fromName; // the date pickers' names and labels
        QString fromLabel;
        const char *toName;
        QString toLabel;
        QString noDocuments; // the refusals of confirming
        QString noLines;
        bool linesTicked; // a document's lines come ticked
    };
    BillPickerWindow(const Setup &setup, QWidget *parent);

    // The statements for the picker's fields; throws for a picker the store does not know.
    virtual BillPickerStore makeStore() const = 0;

    void showEvent(QShowEvent *event) override;

    QDateEdit *m_from;
    QDateEdit *m_to;

private:
    // Shows the lines of the current document; unless reload, only when another became current.
    void showLinesOfCurrent(bool reload);
    void clearDocuments();

    Setup m_setup;
    std::optional<BillPickerStore> m_store;
    DataSet m_header;
    int m_linesRow = -1;    // dataset row of the document whose lines are shown
    bool m_loading = false; // the documents are being replaced
    bool m_shown = false;
    bool m_chose = false;
};
