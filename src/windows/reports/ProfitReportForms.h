#pragma once

#include "windows/reports/LineDetailReport.h"
#include "windows/widgets/UnitBaseQueryLeftManagerForm.h"

class QLabel;

// A profit report's description: per document or per line, its names, columns, filter pairs,
// the red note on its filter page and its failure text.
struct ProfitReport {
    bool perLine = false;
    QString formName;  // "frmBillLRSum"
    QString caption;   // "整张销售送货单利润统计"
    QString rightsKey; // "mmBillLR"
    QString note;      // "提醒：未审核单据不在统计范围内" ...
    QString failureText;
    QList<ReportColumn> columns;
    QList<FilterPairSpec> pairs;

    static const ProfitReport &perDocumentReport();
    static const ProfitReport &perLineReport();
};

// The profit of the approved sales deliveries of the days, per document or per line, paged in
// date and number order. It neither opens documents nor prints.
class TfrmProfitReport : public TfrmBaseQueryLeftManager {
    Q_OBJECT
public:
    TfrmProfitReport(const ProfitReport &report, QWidget *parent = nullptr);

    QLabel *Label3; // the red note

    void RefreshRecord() override;

protected:
    void FormShow() override;

private:
    const ProfitReport &m_report;
};

class TfrmBillLRSum : public TfrmProfitReport {
    Q_OBJECT
public:
    explicit TfrmBillLRSum(QWidget *parent = nullptr) : TfrmProfitReport(ProfitReport::perDocumentReport(), parent) {}
};

class TfrmSpLR : public TfrmProfitReport {
    Q_OBJECT
public:
    explicit TfrmSpLR(QWidget *parent = nullptr) : TfrmProfitReport(ProfitReport::perLineReport(), parent) {}
};
