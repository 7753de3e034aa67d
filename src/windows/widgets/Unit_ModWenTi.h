#pragma once

#include "windows/widgets/UnitBaseForm.h"

#include <QStringList>

class QComboBox;
class QLineEdit;
class QPushButton;

// Changes the logged-in operator's hint question and answer, after his password and the old
// question and answer.
class TfrmModWenTi : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmModWenTi(QWidget *parent = nullptr);

    // The questions both question boxes offer; any other text may be typed.
    static const QStringList &hintQuestions();

    QLineEdit *edtCode = nullptr;
    QLineEdit *edtPassword = nullptr;
    QComboBox *cbbOldWenTi = nullptr;
    QLineEdit *edtOldDaan = nullptr;
    QComboBox *cbbNewWenTi = nullptr;
    QLineEdit *edtNewDaan = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void btnOKClick();
    bool m_loaded = false;
};
