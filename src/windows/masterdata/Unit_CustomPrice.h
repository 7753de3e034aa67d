#pragma once

#include "engine/core/DataSet.h"
#include "windows/widgets/UnitBaseManagerForm.h"

#include <QString>

class DataGrid;
class QToolButton;
class CustomPriceDelegate;

// The customer-price window ("销售价格设置"), a child window of the main window opened by
// "mmCustomPrice": every partner at the left; every goods item with its default sales price and
// the chosen customer's own price, which the user edits, at the right.
class TfrmCustomPrice : public TfrmBaseManager {
    Q_OBJECT
public:
    explicit TfrmCustomPrice(QWidget *parent = nullptr);

    QToolButton *btnRefresh;
    QToolButton *btnSave;
    QToolButton *btnDel;
    QToolButton *btnClose;
    DataGrid *DBGrid1; // partners
    DataGrid *DBGrid2; // goods with their prices (the working table)

    // The customer whose prices the goods grid shows; empty while it shows the default prices.
    const QString &priceCustomer() const { return m_priceCustomer; }

protected:
    void FormShow() override;
    void closeEvent(QCloseEvent *event) override;

private:
    void DBGrid1CellClick();
    void btnRefreshClick();
    void btnSaveClick();
    void btnDelClick();
    void LoadCustoms();
    // Fills the goods grid at the default prices, then with the stored prices given.
    void LoadGoodsPrices(const DataSet &storedPrices = DataSet());
    // The partner grid's current row, or -1.
    int currentCustomer() const;
    QString customerText(int row, const char *column) const;

    CustomPriceDelegate *m_delegate;
    QString m_priceCustomer;
    QString m_priceCustomerName;
};
