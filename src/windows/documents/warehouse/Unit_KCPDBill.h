#pragma once

#include "windows/documents/TradeBillForm.h"

class QAction;

// The stock-take entry window ("仓库盘点单"): for one warehouse, the quantity of each goods counted
// beside the quantity the system holds; approval adds each line's difference to the stock. Goods
// come from the picker, a typed search, scans (each scan counts one) or a scanner's file.
class TfrmKCPDBill : public TfrmTradeBillForm {
    Q_OBJECT
public:
    explicit TfrmKCPDBill(QWidget *parent = nullptr);

    QAction *N5; // "从盘点机中导入"

    // Replaces the lines with those of a scanner's file, after saying so.
    void N5Click();
};
