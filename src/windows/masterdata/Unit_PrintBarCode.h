#pragma once

#include "windows/widgets/UnitBaseForm.h"

class DataGrid;
class QPushButton;

// "打印条码标签": the operator gathers goods into a label list, sets how many labels each item
// gets, may retouch what a label shows, and prints one label per copy through the print manager
// under the label print type. The list lives as long as the window.
class TfrmPrintBarCode : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmPrintBarCode(QWidget *parent = nullptr);

    DataGrid *DBGridEh1;
    QPushButton *btnAdd;   // 添加商品(&A)
    QPushButton *btnClear; // 清空商品(&C)
    QPushButton *btnPrint; // 打印条码(&P)
    QPushButton *btnClose; // 关闭(&E)

    void btnAddClick();
    void btnClearClick();
    void btnPrintClick();
};
