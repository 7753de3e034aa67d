#pragma once

#include "windows/documents/BillPickerWindow.h"

#include <QString>

class QDateEdit;

// "相关单据选择": the partner's approved orders with a quantity still open (FstrBillType "DH",
// with FstrCusCode and the order kind FDBillType "XS" or "JH"), or the approved bills of
// materials in use ("BOM"). The lines of the current document come ticked.
class TfrmSelectDBill : public BillPickerWindow {
    Q_OBJECT
public:
    explicit TfrmSelectDBill(QWidget *parent = nullptr);

    QString FstrCusCode; // partner whose orders are offered ("DH")
    QString FDBillType;  // order kind: "XS" customer orders, "JH" purchase orders ("DH")

    QDateEdit *date1; // "开始日期"
    QDateEdit *date2; // "结束日期"

protected:
    BillPickerStore makeStore() const override;
};
