#pragma once

#include "windows/widgets/UnitBaseForm.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

// Modal input dialog: a body for the record's own inputs, a code box, and the three buttons
// "保存", "新增" and "关闭" along the bottom edge.
class TfrmBaseInput : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmBaseInput(QWidget *parent = nullptr);

    QWidget *body() const { return m_body; } // descendants place their inputs here
    QLineEdit *edtCode = nullptr;
    QLabel *lblCode = nullptr;
    QPushButton *btnSave = nullptr;
    QPushButton *btnAdd = nullptr;
    QPushButton *btnClose = nullptr;

protected:
    void btnCloseClick();

private:
    QWidget *m_body = nullptr;
};
