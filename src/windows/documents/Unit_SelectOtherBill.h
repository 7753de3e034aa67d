#pragma once

#include "windows/documents/BillPickerWindow.h"

class QDateEdit;

// "单据选择": every document of the type FstrBillType ("XS", "XT", "JH", "TH", "RK", "CK",
// "LR", "SC"), approved or not, dated in the range. The lines of the current document come
// unticked.
class TfrmSelectOtherBill : public BillPickerWindow {
    Q_OBJECT
public:
    explicit TfrmSelectOtherBill(QWidget *parent = nullptr);

    QDateEdit *dt1; // "开始"
    QDateEdit *dt2; // "结束"

protected:
    BillPickerStore makeStore() const override;
};
