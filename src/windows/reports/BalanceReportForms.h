#pragma once

#include "engine/printing/PrintTypes.h"
#include "engine/reports/BalanceReports.h"
#include "windows/reports/LineDetailReport.h"
#include "windows/widgets/UnitBaseQueryLeftManagerForm.h"

class QLabel;

// A balance window's description: its side, names, columns, partner pair, notes and texts.
struct BalanceReport {
    BalanceSide side = BalanceSide::Receivable;
    QString formName;  // "frmYsGetCount"
    QString caption;   // "客户应收款统计"
    QString rightsKey; // "mmYS"
    QString kindFlag;  // the dictionary's kind: "SXCH"
    QString formula;   // "应收款=销售单减去销退单"
    QString failureText;
    TBillType printType = btNotGetMoney;
    QList<ReportColumn> columns;
    QList<FilterPairSpec> pairs;

    static const BalanceReport &receivables();
    static const BalanceReport &payables();
};

// Per partner, what its approved documents and open opening balances of the days amount to and
// how much is still open. The partner comes from the picker only; the window prints with the days.
class TfrmBalanceReport : public TfrmBaseQueryLeftManager {
    Q_OBJECT
public:
    TfrmBalanceReport(const BalanceReport &report, QWidget *parent = nullptr);

    QLabel *Label1; // "提醒：未审核单据不在统计范围内", red
    QLabel *Label2; // the formula, red

    void RefreshRecord() override;
    void PrintRecord() override;

protected:
    void FormShow() override;

private:
    const BalanceReport &m_report;
};

class TfrmYsGetCount : public TfrmBalanceReport {
    Q_OBJECT
public:
    explicit TfrmYsGetCount(QWidget *parent = nullptr) : TfrmBalanceReport(BalanceReport::receivables(), parent) {}
};

class TfrmYfGetCount : public TfrmBalanceReport {
    Q_OBJECT
public:
    explicit TfrmYfGetCount(QWidget *parent = nullptr) : TfrmBalanceReport(BalanceReport::payables(), parent) {}
};
