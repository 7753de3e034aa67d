#pragma once

#include "engine/core/DataSet.h"
#include "windows/widgets/UnitBaseForm.h"

class DataGrid;
class QDateEdit;
class QPushButton;
struct Settlement;

// "单据选择（双击选择）": the documents of one partner that a receipt or payment may still settle,
// dated within the days shown (the current month at first). The user ticks rows (a click ticks
// or unticks one) and presses "选择" or double-clicks; with none ticked, the double-clicked row is
// the choice. The caller sets FCusCode, calls ShowMe and, when FisSelect, reads chosenRows().
class TfrmSelectBill : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmSelectBill(QWidget *parent = nullptr);

    // Lists the partner's open documents of the settlement's kinds and shows the picker
    // modally; strBillType "XS" lists sales documents, "JH" purchase documents.
    void ShowMe(const QString &strBillType);
    // Lists again for the days shown.
    void QueryBills();
    // Ticks the current row when none is ticked, and chooses.
    void DBGridDblClick();
    // The ticked rows in the order shown: BILLCODE, DDATE, BILLMAN, CUSCODE, CUSNAME,
    // BILLMONEY, YHMONEY, YSMONEY, GETEDMONEY, NOMONEY.
    DataSet chosenRows() const;

    QString FCusCode;
    bool FisSelect = false;

    QDateEdit *dDate1;
    QDateEdit *dDate2;
    QPushButton *btnSearch;
    QPushButton *btnSelect;
    DataGrid *DBGrid;

    // The field of the grid that shows a row's tick.
    static const QString &tickField(); // "选择"

private:
    const Settlement *m_settlement = nullptr;
};
