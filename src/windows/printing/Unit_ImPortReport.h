#pragma once

#include "windows/widgets/UnitBaseForm.h"

#include <functional>

class QLineEdit;
class QPushButton;
class QToolButton;

// Asks for a new template's name and file. The print manager reads FisSelect, edtName and
// edtFileName after it closes.
class TfrmImPortReport : public TfrmBase {
    Q_OBJECT
public:
    // nameTaken tells whether a template of any type already has the (trimmed) name.
    explicit TfrmImPortReport(std::function<bool(const QString &name)> nameTaken, QWidget *parent = nullptr);

    QLineEdit *edtName = nullptr;
    QLineEdit *edtFileName = nullptr; // read-only: filled by the browse button
    QToolButton *btnBrowse = nullptr;
    QPushButton *BitBtn1 = nullptr; // "导入"
    QPushButton *BitBtn2 = nullptr; // "关闭"

    // Set when the user confirmed a valid choice.
    bool FisSelect = false;

    void btnBrowseClick();
    void BitBtn1Click();

private:
    std::function<bool(const QString &name)> m_nameTaken;
};
