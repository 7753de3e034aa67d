#pragma once

#include "reports/LineDetailReport.h"
#include "widgets/UnitBaseQueryLeftManagerForm.h"

#include <memory>
#include <vector>

// A line-detail report window: the report's filter pairs on the filter page, the current
// month's approved lines at opening, "生成报表" and the state options reload, "查看" (and a
// double click) opens the row's document read-only. It prints nothing.
class TfrmLineDetailReport : public TfrmBaseQueryLeftManager {
    Q_OBJECT
public:
    TfrmLineDetailReport(const LineDetailReport &report, QWidget *parent = nullptr);
    ~TfrmLineDetailReport() override;

    const LineDetailReport &report() const { return m_report; }
    // The pair of a check box ("btnUnit"), or nullptr.
    FilterPair *pair(const QString &checkName) const;

    void RefreshRecord() override;
    void ViewRecord() override;

protected:
    void FormShow() override;

private:
    const LineDetailReport &m_report;
    std::vector<std::unique_ptr<FilterPair>> m_pairs;
};

// The trade documents' line reports.
class TfrmSXCHDetail : public TfrmLineDetailReport {
    Q_OBJECT
public:
    explicit TfrmSXCHDetail(QWidget *parent = nullptr) : TfrmLineDetailReport(LineDetailReport::salesDelivery(), parent) {}
};

class TfrmSXTHDetail : public TfrmLineDetailReport {
    Q_OBJECT
public:
    explicit TfrmSXTHDetail(QWidget *parent = nullptr) : TfrmLineDetailReport(LineDetailReport::salesReturn(), parent) {}
};

class TfrmCKJHDetail : public TfrmLineDetailReport {
    Q_OBJECT
public:
    explicit TfrmCKJHDetail(QWidget *parent = nullptr) : TfrmLineDetailReport(LineDetailReport::purchaseReceipt(), parent) {}
};

class TfrmCKTHDetail : public TfrmLineDetailReport {
    Q_OBJECT
public:
    explicit TfrmCKTHDetail(QWidget *parent = nullptr) : TfrmLineDetailReport(LineDetailReport::purchaseReturn(), parent) {}
};
