#pragma once

#include "engine/printing/PrintTypes.h"
#include "engine/reports/StockMovements.h"
#include "windows/reports/LineDetailReport.h"
#include "windows/widgets/UnitBaseQueryLeftManagerForm.h"

#include <memory>
#include <vector>

class FilterPair;

// A movement ledger window's description: which ledger, its names, columns, filter pairs (each on
// a column of the united rows), texts and print type.
struct InOutDetailReport {
    MovementLedger ledger = MovementLedger::Stock;
    QString formName;  // "frmInOutDetail"
    QString caption;   // "库存出入明细报表"
    QString rightsKey; // "mmJXCDetail"
    QString failureText;
    TBillType printType = btInOutDetail;
    QList<ReportColumn> columns;
    QList<FilterPairSpec> pairs;

    static const InOutDetailReport &stock();
    static const InOutDetailReport &partner();
    static const InOutDetailReport &department();
};

// A movement ledger: every line that moves stock over the days, in the state chosen, in date,
// kind, number and line order, its quantity signed (receipts positive, issues negative). It
// drills into nothing and prints the whole result with the days.
class TfrmInOutDetailReport : public TfrmBaseQueryLeftManager {
    Q_OBJECT
public:
    TfrmInOutDetailReport(const InOutDetailReport &report, QWidget *parent = nullptr);

    void RefreshRecord() override;
    void PrintRecord() override;

protected:
    void FormShow() override;

private:
    const InOutDetailReport &m_report;
};

class TfrmInOutDetail : public TfrmInOutDetailReport {
    Q_OBJECT
public:
    explicit TfrmInOutDetail(QWidget *parent = nullptr) : TfrmInOutDetailReport(InOutDetailReport::stock(), parent) {}
};

class TfrmInOutDetailByUnit : public TfrmInOutDetailReport {
    Q_OBJECT
public:
    explicit TfrmInOutDetailByUnit(QWidget *parent = nullptr)
        : TfrmInOutDetailReport(InOutDetailReport::partner(), parent)
    {
    }
};

class TfrmInOutDetailByDept : public TfrmInOutDetailReport {
    Q_OBJECT
public:
    explicit TfrmInOutDetailByDept(QWidget *parent = nullptr)
        : TfrmInOutDetailReport(InOutDetailReport::department(), parent)
    {
    }
};
