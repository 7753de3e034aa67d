#pragma once

#include "windows/masterdata/PickerWindow.h"

#include <QString>

// The goods picker: the operator chooses one or several active goods items, shown with the stock
// of one warehouse and the price columns of the document kind. The caller sets the stock
// warehouse, calls ShowSpInfo, and when chose() is true reads selectedRows(): every column of
// ZLSPINFO and SPQTY, SPPRICE, CKNAME. A caller holding a barcode or a line's search text calls
// openPrepared first, so that the picker lists only those goods.
class TfrmSelectSp : public PickerWindow {
    Q_OBJECT
public:
    explicit TfrmSelectSp(QWidget *parent = nullptr);

    // The warehouse whose stock is shown; empty for none.
    void setStockWarehouse(const QString &warehouse) { m_stockWarehouse = warehouse; }
    const QString &stockWarehouse() const { return m_stockWarehouse; }
    // Set by openPrepared: ShowSpInfo keeps the prepared rows instead of loading its list.
    bool bIsSnScan = false;

    // Loads the first page of goods matching the caller's own filter (a barcode or a search text
    // typed into a document line); paging stays on it.
    void openPrepared(const PickerFilter &filter);
    // Loads the tree and the list, shows the stock and price columns of the document kind
    // ("XS", "JH", ...; empty for reports) and shows the picker modally.
    void ShowSpInfo(const QString &AstrBillType);

    // The row the cursor stood on when the choice was confirmed (one row; empty unless chose()).
    const DataSet &currentChoice() const { return m_current; }

    QPushButton *btnSelectAll;
    QPushButton *btnClearAll;

protected:
    void reportLoadFailure(const QString &message) override;
    bool waitOnReload() const override { return true; }
    bool takeChoice() override;
    void addRecord() override;
    bool enterInOtherControl() override { return true; }
    void gridEnter() override;

private:
    void selectCurrentRow();
    void showKindColumns();

    QString FBillType;
    QString m_stockWarehouse;
    DataSet m_current;
};
