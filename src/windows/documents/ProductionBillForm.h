#pragma once

#include "windows/documents/TradeBillForm.h"

class QAction;
class QLabel;
class QLineEdit;

// The entry window of the production documents (material issues and returns, production
// receipts): one warehouse, the department that takes, returns or produces the goods and the
// person who carries them, both chosen from their pickers only.
class TfrmProductionBill : public TfrmTradeBillForm {
    Q_OBJECT
public:
    // Where "更多" takes lines from.
    enum class LineSource { None, BillOfMaterials, MaterialIssue };

    // What tells the kinds apart.
    struct Production {
        QString deptCaption;   // "领料部门"
        QString personCaption; // "领料人"
        LineSource lineSource = LineSource::None;
    };

    ~TfrmProductionBill() override;

    QLabel *lbDept;
    QLineEdit *edtDept;
    QAction *edtDeptButton;
    QLabel *lbLRMan;
    QLineEdit *edtLRMan;
    QAction *edtLRManButton;

    // The department from the class tree of the employees; closing it without a choice empties it.
    void edtDeptRightButtonClick();
    // Shows the department (its id; "7)一车间"); id 0 names none.
    void chooseDepartment(int id, const QString &shown);
    // The person from the employee picker.
    void edtLRManRightButtonClick();
    // "从BOM物料单中选择" / "从领用出库单中选择": the chosen lines replace the lines; the header stays.
    void N4Click();

protected:
    TfrmProductionBill(const BillKind &kind, const QString &windowName, Texts texts, Production production,
                       QWidget *parent);

    void clearOwnHeader() override;
    void loadOwnHeader(const BillHeader &header, bool asCopy) override;
    void collectOwnHeader(BillRow &header) const override;
    QList<QWidget *> ownInputs() const override;
    QList<std::pair<QLabel *, const char *>> ownCaptionLabels() const override;
    void goToOwnField(const QString &column) override;

private:
    Production m_production;
    int m_departmentId = 0;
};
