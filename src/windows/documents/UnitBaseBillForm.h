#pragma once

#include "engine/core/DataSet.h"
#include "engine/documents/BillKind.h"
#include "engine/documents/BillLineFill.h"
#include "windows/documents/BillGrid.h"
#include "windows/widgets/UnitBaseBaseInfoInputForm.h"
#include "windows/widgets/UnitBaseForm.h"

#include <QColor>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <functional>

class NumericKeypad;
class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;

// The base of every document-entry window: toolbar, title bar with number, date and approval
// stamp, header, scan bar, the line grid with its floating goods and price buttons, the
// on-screen keypad and a footer for totals. It runs the save, approve, new and print flow
// through the overridable steps below; each document form fills in its kind's own steps.
//
// A form's constructor passes its kind, its window name (which names its saved layout) and its
// column count, builds its own controls and ends with FormCreate().
class TfrmBaseBillForm : public TfrmBase {
    Q_OBJECT
public:
    static constexpr int kClientWidth = 900;
    static constexpr int kClientHeight = 560;
    // Outer size minus client size of the designed window; the layout file stores outer sizes.
    static constexpr int kFrameWidth = 16;
    static constexpr int kFrameHeight = 39;
    static constexpr int kBaseColumns = 10;

    // Line colours (the current row, even and odd rows) and the header's.
    static inline const QColor kCurrentRowColour{0xFF, 0xFA, 0xDB};
    static inline const QColor kEvenRowColour{0xFF, 0xFF, 0xFF};
    static inline const QColor kOddRowColour{0xFA, 0xFA, 0xFA};
    static inline const QColor kHeaderColour{0xF3, 0xF3, 0xF3};
    static inline const QColor kCellFrameColour{0xD7, 0xD7, 0xD7};
    // The first item of every warehouse drop-down: choosing it opens the new-warehouse dialog.
    static inline const QString kAddWarehouse = QStringLiteral("==新增仓库==");

    // The kind describes the form's grid behaviour (its Enter path and price button); a form
    // without one (nullptr) has neither.
    TfrmBaseBillForm(const BillKind *kind, const QString &windowName, int colCount = kBaseColumns,
                     QWidget *parent = nullptr);
    ~TfrmBaseBillForm() override;

    // ---- Overridable steps, in their fixed order.
    // Writes the grid header, hides the cost column, numbers the rows; once, from FormCreate.
    virtual void InitGrid();
    // Approves the shown document; the base shows the approved stamp.
    virtual bool AuditBill();
    // Save a new / edited document in one transaction; false (after the form's own message)
    // when it failed.
    virtual bool SaveNewBill();
    virtual bool SaveEditBill();
    virtual void PrintBill();
    // Validates before saving; false stops the save silently (the form showed its warning).
    virtual bool CheckBill();
    // Starts an empty new document; the base shows the unapproved stamp and sets otAdd.
    virtual bool NewBill();
    virtual void AddRecord();
    virtual void EditRecord(const QString &ABillCode);
    virtual void ViewRecord(const QString &ABillCode);

    // ---- Services for the forms.
    // Line rows (goods code not blank) of the grid.
    int GetGridRowCount() const;
    // Fills a warehouse drop-down with "==新增仓库==" and the warehouses in use, and attaches
    // cbbChang to it. Forms call it when the drop-down opens.
    void FillCkInfo(QComboBox *cbbControl);
    // The first entry "==新增仓库==" chosen: empties the drop-down and opens the warehouse dialog.
    void cbbChang(QComboBox *sender);
    // Removes the grid's current line (the stored lines change at the next save). The
    // arguments name the stored line and are not used here.
    void DeleteDetailInfo(const QString &strDetailTableName, const QString &strBillCode, int iSH);
    void SaveFormInfo();
    void GetFormInfo();
    // Lines from the goods picker's choice / from a scanned barcode, priced for FstrCusCode and
    // started as the document kind's fill type asks. A barcode's goods are listed with the stock
    // of the warehouse; when several goods carry it, the goods picker lets the user choose.
    void fillPickedGoods(const QString &fillType, const DataSet &chosen);
    void fillScannedBarcode(const QString &barcode, const QString &fillType, const QString &warehouse);
    // Says what a fill of the lines could not do.
    void tellFill(const LineFillResult &result);
    // True when a line carries a goods code that no goods record has (a search text left in the
    // code column); the codes go to *codes in line order. Forms refuse such a save in CheckBill.
    bool unknownGoodsCodes(QStringList *codes) const;
    // The fill colour of a line row as drawn now.
    QColor lineColour(int row) const;
    // How a grid cell is drawn: the line's colour with black text at the top left, unless a form
    // draws its columns otherwise.
    struct CellStyle {
        QColor background;
        QColor text;
        Qt::Alignment alignment;
    };
    virtual CellStyle cellStyle(int col, int row) const;
    // Bottom right of the goods button when it sits on a cell.
    QPoint selectSpPosition(int col, int row, int extraTop) const;

    // ---- Command handlers.
    void btnAddClick();
    void btnSaveClick();
    void btnSHClick();
    void btnPrintClick();
    void btnCloseClick();
    void btnKeyBoradClick();
    void SpeedButton1Click();
    void edtEmpRightButtonClick();
    void mmCleanClick();
    void N2Click();
    void N3Click();
    // Forms override these and call the base first.
    virtual void FormShow();
    virtual void FormClose();
    // Key is set to 0 when the key was used; the rest of the grid then never sees it.
    virtual void strGridKeyDown(int &Key, Qt::KeyboardModifiers Shift);
    virtual void strGridSelectCell(int ACol, int ARow);
    virtual void strGridDblClick();
    // Each form confirms and calls DeleteDetailInfo.
    virtual void mmDelClick();

    // ---- Controls (object names as the member names; rights are applied by name).
    QWidget *ToolBar1;
    QToolButton *btnAdd;
    QToolButton *btnSave;
    QToolButton *btnSH;
    QToolButton *btnPrint;
    QToolButton *btnMore;
    QToolButton *btnClose;
    QMenu *mMenu;
    QAction *N3;
    QAction *N4;

    QFrame *Panel1;
    QLabel *lbTitle;
    QLabel *imgYes;
    QLabel *imgNo;
    QLabel *Label1;
    QLineEdit *edtCode;
    QLabel *Label2;
    QDateEdit *dDate;
    QLabel *Label3;
    QLineEdit *edtMyCode;

    // The forms add their header controls to Panel2Layout.
    QFrame *Panel2;
    QGridLayout *Panel2Layout;
    QLabel *lbEmp;
    QLineEdit *edtEmp;
    QAction *edtEmpButton;
    QLabel *Label4;
    QLineEdit *edtNote;

    QFrame *Panel5;
    QLabel *Label5;
    QLineEdit *edtSN;
    QCheckBox *btnKeyBorad;
    // Why the grid refused what was typed; cleared when the lines next take a value.
    QLabel *lbGridMessage;

    QFrame *Panel4;
    BillGrid *strGrid;
    QToolButton *btnSelectSP;
    QToolButton *btnSelectPrice;
    QFrame *pnlKeyBorad;
    QToolButton *SpeedButton1;
    NumericKeypad *MyKeyBorad;

    // The forms put their totals into Panel3Layout.
    QFrame *Panel3;
    QHBoxLayout *Panel3Layout;

    QMenu *pMenu;
    QAction *mmPrint;
    QAction *mmDel;
    QAction *N2;
    QAction *mmClean;

    // Scratch tables for the forms' approvals.
    DataSet fdMemStock;
    DataSet fdMemTmp;

protected:
    // Runs InitGrid once; a form's constructor ends with it.
    void FormCreate();
    // The grid shows the lines of the form's document editor (before the form sets its widths).
    void showLines(BillLines &lines);
    // The handler of a new document (see defaultBillHandler).
    static QString defaultHandler();
    // Approves the document the form has saved: refused with the warning when none of its lines
    // is stored, else post(number) runs the kind's posting (a failure is shown). Then the
    // approved stamp shows and save and approve stay off.
    bool approveSaved(const BillKind &kind, const std::function<void(const QString &billCode)> &post);
    // Stores the shown document through save (new: it returns the number drawn, which the form
    // then shows); a failure is shown as a warning and gives false.
    bool storeShown(const std::function<QString()> &save);
    // Prints the shown document through print(number), which answers false when it is not
    // stored (not saved yet, or deleted meanwhile); that and a failure are shown.
    void printStored(const std::function<bool(const QString &billCode)> &print);

    // The bill forms use Enter themselves (grid path, scan field, partner field).
    bool FormKeyPress(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // Every way of closing saves the window layout.
    void done(int result) override;

    TOpType FOpt = otAdd;
    // Saved in this window: the approve button requires it.
    bool FIfsave = false;
    // The approve button was enabled at the last save; "新建" gives it back.
    bool FisSh = false;
    // Code of the customer or supplier the header shows (the price policies read it).
    QString FstrCusCode;

private:
    void applyDefaultWidths();
    void buildToolbar();
    void buildTitleBar();
    void buildHeader();
    void buildScanBar();
    void buildGridArea();
    void buildFooter();
    void buildMenus();
    void printAfterSave();
    template<typename Step>
    bool runStep(Step step);
    bool runSave();
    bool isGridKeyReceiver(QWidget *widget) const;
    void commitOpenEditor(QWidget *receiver);
    void placeKeypad();

    const BillKind *m_kind = nullptr;
    bool m_created = false;
    int m_keypadBottomGap = 20;
    QPoint m_keypadDragOffset;
    bool m_keypadDragging = false;
};
