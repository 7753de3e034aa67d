#pragma once

#include "windows/widgets/UnitBaseForm.h"

class DataGrid;
class QLabel;
class QPushButton;

// The stock warning list: the stock rows of goods in use outside their stock limits, as
// StockWarning::IfShowStockWarning left them in StockWarning::fdShowWarning(). It keeps its column layout and exports.
class TfrmShowStockWarning : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmShowStockWarning(QWidget *parent = nullptr);

    DataGrid *DBGrid = nullptr;
    QLabel *Label1 = nullptr;
    QPushButton *BitBtn1 = nullptr;

    void BitBtn1Click();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
};
