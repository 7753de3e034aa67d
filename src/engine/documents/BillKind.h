#pragma once

#include "engine/core/ListFilter.h"
#include "engine/documents/LineColumn.h"
#include "engine/documents/StockSide.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// Where Enter leads in the line grid of a kind's entry form: next holds (column, the column
// after it); Enter in lastColumn goes to the next row (on the last row: save). No lastColumn:
// Enter has no path.
struct GridEnterPath {
    QList<QPair<int, int>> next = {};
    int lastColumn = -1;

    // Quantity, price, discount, discounted price, then the note (the fifteen-column grid).
    static GridEnterPath withDiscount() { return {{{8, 9}, {9, 10}, {10, 11}, {11, 13}}, 13}; }
    // Quantity, price, amount, then the note (the twelve-column grid).
    static GridEnterPath plain() { return {{{8, 9}, {9, 10}, {10, 11}}, 11}; }
};

// What one stock side of a kind posts.
enum class StockGoods {
    Lines,             // the lines, in the warehouse the header names
    Product,           // the header's one product (SPCODE, its texts, SPQTY, SPPRICE, SPMONEY)
    LinesOwnWarehouse, // each line in the warehouse its own line names
};

// One warehouse a kind's approval moves stock in: the column naming it (a header column, or a
// line column for lines in their own warehouses), receiving (+1) or issuing (-1), the cost rule
// of that side, the column holding the unit price a receipt values the goods at, and the goods
// it posts.
struct StockSideColumns {
    QString warehouseColumn;
    int sign = 1;
    CostRule cost = CostRule::None;
    QString priceColumn = QStringLiteral("SPPRICE"); // empty: the lines carry no price
    StockGoods goods = StockGoods::Lines;
};

// How a header that names one product takes its quantity and cost.
enum class ProductCost {
    None,          // the header names no product
    PerUnit,       // a bill of materials: one product, costing the line amounts unless its price
                   // was given
    FromMaterials, // an assembly: the cost amount is the line amounts, the unit cost that / SPQTY
    Typed,         // a disassembly: the unit price is typed, the amount is SPQTY x SPPRICE
};

// What tells one document kind from another: its tables, type code, number header, rights
// module and titles. The document store, the stock posting and the forms and lists of a kind are
// driven by this description; every name in it is one of the program's own constants.
struct BillKind {
    QString code = {};          // short name of the kind: "SXCH"; also the caption dictionary's FLAG
    QString billType = {};      // BILLTYPE in the shared tables: "XS"; empty for tables of one kind
    QString headerTable = {};   // "BUSBILL"
    QString linesTable = {};    // "BUSBILL_2"
    QString numberHeader = {};  // "XS."
    QString moduleKey = {};     // rights module of its list and form: "mmSXCH"
    QString title = {};         // "销售送货单"
    QString fillType = {};      // line-filling kind of the goods picker: "XS"
    QString orderTable = {};    // "DBILL" when the kind can be made from an order, else empty
    QString settledColumn = {}; // header column of the settled amount ("GETEDMONEY"), empty for none

    // Header columns a first save sets to 0 and an edit save keeps ("GETEDMONEY").
    QStringList counterColumns = {};
    // The warehouses an approval moves stock in, posted in this order inside its transaction
    // (un-approval takes each back); none: the kind moves no stock. Two sides must name two
    // different warehouses.
    QList<StockSideColumns> stockSides = {};
    // The line arithmetic (BillCalculator): lines with a discount JK and a discounted price
    // JKPRICE (else the amount is quantity x SPPRICE); lines with a hidden unit cost SPINPRICE
    // whose amount SPINMONEY is kept; the header column of the amount due (YSMONEY), which a
    // kind with a discount on the whole document (YHMONEY) computes as BILLMONEY - YHMONEY.
    bool lineDiscount = false;
    bool lineCost = false;
    QString amountDueColumn = {};
    bool billDiscount = false;
    // Orders the kind advances: BILLTYPE of the order kind in orderTable, and its lines table.
    QString orderType = {};
    QString orderLinesTable = {};
    // The list's approval and un-approval also set ISOVER := (YSMONEY = GETEDMONEY).
    bool listApprovalSetsOver = false;
    // Un-approval is refused with this text while a receipt or payment line names the document;
    // empty when no settlement can name the kind.
    QString settlementRefusal = {};
    // The list window's statement: the header columns it selects (all when empty) and its order,
    // which ends with the key.
    QString listColumns = QString();
    QString listOrder = QStringLiteral("BILLCODE DESC");
    // The header has the settled flag ISOVER, which every save writes false.
    bool hasSettledFlag = true;
    // Its entry form: the Enter path through the line grid, and whether the unit-price column
    // (9) offers the recent-price look-up.
    GridEnterPath gridEnterPath = {};
    bool priceButton = false;
    // The columns of its line grid (the goods columns first); none: a grid of text columns.
    QList<LineColumn> lineColumns = {};
    // Line columns every save writes as 0 (an order's delivered quantity SPDHQTY).
    QStringList lineCounterColumns = {};
    // The list's approval needs no stored lines (orders); the form's always does.
    bool listApprovalWithoutLines = false;
    // Order kinds: the documents made from an order name it in DBILLCODE (their header table and
    // BILLTYPE). While any of them names an order, the order keeps its approval (namedRefusal);
    // while an approved one of the order's partner names an unapproved order, the order cannot be
    // approved (namedApprovalRefusal): that document advanced nothing, and its un-approval would
    // take quantities off the order. Another partner's documents never move the order.
    QString madeIntoTable = QString();
    QString madeIntoType = QString();
    QString namedRefusal = QString();
    QString namedApprovalRefusal = QString();
    // Each goods item may stand on one line only (orders): the text of the refusal, followed by
    // the goods code (or the value of uniqueLineColumn).
    QString repeatedGoodsRefusal = QString();
    QString uniqueLineColumn = QStringLiteral("SPCODE");
    // The header holds the totals BILLQTY and BILLMONEY, and the lines their amounts SPMONEY (a
    // stock-take has neither).
    bool headerTotals = true;
    bool linesHaveAmount = true;
    // The header is one product made of (or taken apart into) the lines: its totals are BILLQTY
    // and the product's SPMONEY and SPPRICE (see ProductCost), not BILLMONEY.
    ProductCost productCost = ProductCost::None;
    // A product header whose quantity is blank or 0 is refused with this text (the unit cost
    // would divide by it).
    QString productQuantityMissing = QString();
    // The header has the printed flag ISPRINT.
    bool hasPrintFlag = true;
    // The lines settle other documents (receipts and payments): each line's amount is its
    // GETEDMONEY and the header's BILLMONEY their exact sum; there are no quantities.
    bool settlement = false;
    // Kinds without a line discount or line cost that still store those columns (returns):
    // each line is stored with JK 1, JKPRICE = SPPRICE, and SPINPRICE and SPINMONEY 0.
    bool storesPlainTradeLines = false;
    // The head of the message of a failed un-approval (orders and bills of materials say "去审").
    QString unapprovalFailed = QStringLiteral("单据去审核失败。");
    // The head of the message of an approval or un-approval that failed before it changed
    // anything (no connection, no transaction); empty: such a failure reads as any other.
    QString preparationFailed = QStringLiteral("处理失败：");

    // The list's statement on the header table, restricted to the kind's BILLTYPE.
    ListSource listSource() const;
    // Why a document naming these warehouses (one per stock side, trimmed) cannot be stored or
    // posted; empty when it can. Two sides posting the lines post one after the other, which is
    // right only for two different warehouses. A side of lines in their own warehouses has no
    // header warehouse: its entry is ignored.
    QString warehousesProblem(const QStringList &warehouses) const;
    // The side that posts the lines each in its own warehouse, or nullptr.
    const StockSideColumns *lineWarehouseSide() const;
    bool hasProduct() const { return productCost != ProductCost::None; }

    static const BillKind &salesDelivery(); // SXCH: BUSBILL "XS"
    static const BillKind &salesReturn();   // SXTH: BUSBILL "XT"
    static const BillKind &customerOrder(); // SXCHD: DBILL "XS"
    // Kinds other documents take lines from; their own forms complete them.
    static const BillKind &purchaseOrder();     // CKJHD: DBILL "JH"
    static const BillKind &purchaseReceipt();   // CKJH: BUSBILL "JH"
    static const BillKind &purchaseReturn();    // CKTH: BUSBILL "TH"
    static const BillKind &otherReceipt();      // SPRK: RKBILL "RK"
    static const BillKind &otherIssue();        // SPCK: RKBILL "CK"
    static const BillKind &warehouseTransfer(); // CKDB: DBBILL, two warehouses
    static const BillKind &stockTake();         // KCPD: PDBILL, posts the counted difference
    static const BillKind &materialIssue();     // LRCH: LRBILL "LR"
    static const BillKind &materialReturn();    // LRTH: LRBILL "LT"
    static const BillKind &productionReceipt(); // SCRK: LRBILL "SC"
    static const BillKind &billOfMaterials();   // BOM: BOM, no type
    static const BillKind &assembly();          // SPZZ: a product made of materials
    static const BillKind &disassembly();       // SPCX: a product taken apart into materials
    // The kind of a BILLTYPE among the documents the copy picker offers ("XS", "XT", "JH", "TH",
    // "RK", "CK", "LR", "SC", without regard to case); nullptr for another.
    static const BillKind *ofCopySource(const QString &billType);
};
