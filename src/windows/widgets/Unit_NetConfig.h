#pragma once

#include "windows/widgets/UnitBaseForm.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// Edits the local-network server keys of "Servercfg" after a server connection failed; the
// new values take effect at the next start.
class TfrmNetConfig : public TfrmBase {
    Q_OBJECT
public:
    static constexpr int kWidth = 380;
    static constexpr int kHeight = 285;
    static constexpr int kMoreHeight = 446;
    static constexpr int kStripHeight = 70;

    explicit TfrmNetConfig(QWidget *parent = nullptr);

    // Fills the boxes from the settings file, the window collapsed.
    void FormShow();
    void btnMoreClick();
    void btnSaveClick();

    QLabel *imgTop;
    QLabel *lblIP;
    QLineEdit *edtIP;
    QRadioButton *btnLan;
    QLabel *lblPort;
    QLineEdit *edtPort;
    QLabel *lblName;
    QLineEdit *edtName;
    QLabel *lblPwd;
    QLineEdit *edtPwd;
    QPushButton *btnSave;
    QPushButton *btnCancel;
    QPushButton *btnMore;

protected:
    void showEvent(QShowEvent *event) override;
};
