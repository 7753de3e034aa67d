#pragma once

#include "windows/widgets/UnitBaseForm.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

// Edits the cloud key "UKEY" of "Servercfg" after a cloud connection failed; the key takes
// effect at the next start.
class TfrmYunConfig : public TfrmBase {
    Q_OBJECT
public:
    static constexpr int kWidth = 522;
    static constexpr int kHeight = 181;

    explicit TfrmYunConfig(QWidget *parent = nullptr);

    void btnSaveClick();

    QString strAppPath; // program folder, with a trailing "/"
    QLabel *lblKey;
    QPlainTextEdit *memKey;
    QPushButton *btnSave;
};
