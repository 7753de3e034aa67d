#pragma once

#include "windows/widgets/UnitBaseBaseInfoInputForm.h"

#include <QPointer>

class DataGrid;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
struct GoodsItem;

// The goods edit dialog: adds goods items, edits one, draws automatic codes and gives an item a
// new code in every table that holds it. The caller creates it, calls AddRecord or EditRecord
// (each returns when the modal dialog closes) and frees it.
//
// EditRecord edits the current row of a goods grid: the one given to setListGrid, else the open
// goods list's. What it saves shows in the open lists at once, as the store announces it.
class TfrmEditSp : public TfrmBaseBaseInfoInput {
    Q_OBJECT
public:
    static constexpr const char *kStateActive = "启用";
    static constexpr const char *kStateStopped = "停用";

    explicit TfrmEditSp(QWidget *parent = nullptr);

    bool SaveNewRecord() override;
    bool SaveEditRecord() override;
    bool CheckInput() override;
    QString NewAutoCode() override;
    void AddRecord() override;
    // Edits the current row of the grid (ACode is not used); shows nothing when the grid is empty.
    void EditRecord(const QString &ACode) override;

    void setListGrid(DataGrid *grid) { FGrid = grid; }
    DataGrid *listGrid() const;

    QLineEdit *edtName;
    QLineEdit *edtSn;
    QLineEdit *cbbCls;
    // Shows the chosen class (its id; "7)一车间" as the class picker gives it); id 0 names none.
    void chooseClass(int id, const QString &shown);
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
    QPushButton *btnEditCode;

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
    void cbbClsButtonClick();
    void lookupButtonClick(QLineEdit *edit, int listNo);
    void btnAutoCodeClick(bool checked);
    void btnEditCodeClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The class chosen (0: none); the box shows it.
    int m_classId = 0;
    // Takes each label's caption from the goods list's grid titles; failures leave the design.
    void ApplyListCaptions();
    GoodsItem gather(const QString &code) const;

    QPointer<DataGrid> FGrid;
};
