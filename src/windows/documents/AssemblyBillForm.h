#pragma once

#include "engine/documents/AssemblyCost.h"
#include "windows/documents/ProductBillForm.h"

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;

// The entry window of assemblies and disassemblies: one product in the warehouse of the header,
// its quantity and cost, and the materials, each with a warehouse of its own (column "所在仓库"
// or "收货仓库", picked from the drop-down over the cell, or for every line at once from
// "批量仓库"). Lines come from the goods picker, a typed code, a barcode, or an approved bill of
// materials in use ("从BOM物料单中选择"), whose required quantities are then scaled by the
// product quantity as it is typed.
//
// An assembly's cost amount is the sum of the line amounts and its unit cost that amount over
// the quantity; a disassembly's unit price is typed and its amount follows. The kind (assembly or
// disassembly) tells which. The list creates the form, calls AddRecord, EditRecord or ViewRecord
// (each shows it modally) and frees it.
class TfrmAssemblyBill : public TfrmProductBillForm {
    Q_OBJECT
public:
    // What the two kinds call their fields.
    struct Captions {
        QString quantity;      // "组装数量"
        QString price;         // "成本单价"
        QString money;         // "成本金额"
        QString linesQuantity; // "所需数量合计"
    };

    ~TfrmAssemblyBill() override;

    bool NewBill() override;
    // A new or edited document starts without a bill of materials to scale by.
    void AddRecord() override;
    void EditRecord(const QString &ABillCode) override;
    void ViewRecord(const QString &ABillCode) override;
    void strGridSelectCell(int ACol, int ARow) override;

    // "从BOM物料单中选择": the product and the materials of one product from the chosen bill of
    // materials replace the product and every line; its materials are remembered for scaling.
    void N4Click();
    // The product quantity or the unit price changed: the remembered materials are scaled by the
    // quantity and the cost follows.
    void edtQtyKeyUp();
    // "批量仓库": the chosen warehouse goes into every line.
    void cbbSelectStockSelect();
    // The warehouse chosen over a cell goes into that line.
    void cbbDetailStockSelect();

    // True while the lines come from a bill of materials.
    bool FIsBOM = false;

    QLabel *lbQty;
    QLineEdit *edtQty;
    QLabel *lbPrice;
    QLineEdit *edtPrice;
    QLabel *lbMoney;
    QLineEdit *edtMoney;
    QLineEdit *edtBillQty; // the footer's total of the line quantities
    QLabel *lbSelectStock;
    QComboBox *cbbSelectStock;
    QComboBox *cbbDetailStock;

protected:
    TfrmAssemblyBill(const BillKind &kind, const QString &windowName, Captions captions, QWidget *parent);

    QString productPickerWarehouse() const override { return warehouse(); }
    void productPicked(Decimal purchasePrice) override;
    void clearOwnHeader() override;
    void loadOwnHeader(const BillHeader &header, bool asCopy) override;
    void collectOwnHeader(BillRow &header) const override;
    QList<QWidget *> ownInputs() const override;
    QList<std::pair<QLabel *, const char *>> ownCaptionLabels() const override;
    void goToOwnField(const QString &column) override;
    void linesTotalled(const BillTotals &totals) override;

private:
    // The product quantity when it is a number other than 0.
    std::optional<Decimal> productQuantity() const;
    int warehouseColumn() const;
    // Shows the unit cost (assembly) or the amount (disassembly) from the quantity, the price and
    // the cost amount of the lines.
    void showProductCost(Decimal linesMoney);

    Captions m_captions;
    // The product's cost and the materials of the last bill of materials taken.
    AssemblyCost m_cost;
    Decimal m_linesMoney;
};
