#pragma once

#include "windows/masterdata/ClassChoice.h"
#include "windows/masterdata/RecordEditor.h"

#include <QPointer>

class DataGrid;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
struct GoodsItem;

// The goods edit dialog: adds goods items, edits one, draws automatic codes and gives an item a
// new code in every table that holds it. The caller creates it, calls AddRecord or EditRecord
// (each returns when the modal dialog closes) and frees it.
//
// EditRecord edits the current row of a goods grid (its code is not used): the one given to
// setListGrid, else the open goods list's; nothing is shown when the grid is empty. What it saves
// shows in the open lists at once, as the store announces it.
class TfrmEditSp : public RecordEditor {
    Q_OBJECT
public:
    explicit TfrmEditSp(QWidget *parent = nullptr);

    bool CheckInput() override;

    void setListGrid(DataGrid *grid) { FGrid = grid; }
    DataGrid *listGrid() const;

    QLineEdit *edtName;
    QLineEdit *edtSn;
    QLineEdit *cbbCls;
    // Shows the chosen class (its id; "7)一车间" as the class picker gives it); id 0 names none.
    void chooseClass(int id, const QString &shown) { m_class.choose(id, shown); }
    QComboBox *cbbState;
    QLineEdit *edtKG;
    QLineEdit *edtPinPai;
    QLineEdit *edtColor;
    QLineEdit *edtDW;
    QLineEdit *edtInPrice;
    QLineEdit *edtOutPrice;
    QLineEdit *edtOutPrice2;
    QLineEdit *edtOutPrice3;
    QLineEdit *edtHi;
    QLineEdit *edtLow;
    QLineEdit *edtRemark;
    QLineEdit *edtIMCode;
    QCheckBox *btnAutoCode;

    QLabel *lblName;
    QLabel *lblSn;
    QLabel *lblCls;
    QLabel *lblState;
    QLabel *lblKG;
    QLabel *lblPinPai;
    QLabel *lblColor;
    QLabel *lblDW;
    QLabel *lblInPrice;
    QLabel *lblOutPrice;
    QLabel *lblOutPrice2;
    QLabel *lblOutPrice3;
    QLabel *lblHi;
    QLabel *lblLow;
    QLabel *lblRemark;
    QLabel *lblIMCode;

    void edtNameChange();
    // No choice empties the box, and the save then asks for a class.
    void cbbClsButtonClick() { m_class.pick(this); }
    void lookupButtonClick(QLineEdit *edit, int listNo);

protected:
    void startNew() override;
    bool readStored(const QString &code) override;
    bool insertRecord() override;
    void updateRecord() override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ClassChoice m_class;
    GoodsItem gather(const QString &code) const;

    QPointer<DataGrid> FGrid;
};
