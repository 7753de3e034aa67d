#pragma once

#include "engine/reports/BillStatistics.h"
#include "windows/reports/LineDetailReport.h"
#include "windows/widgets/UnitBaseQueryLeftManagerForm.h"

class QComboBox;
class QLabel;

// A statistics window's description: its kinds with the captions of their sums, how it groups,
// its names, filter pairs and failure text.
struct StatisticsReport {
    struct Kind {
        const BillKind *kind;
        const char *checkName;   // the pair that narrows this kind alone ("btnOutType"), or ""
        QStringList sumCaptions; // one per summed line column
    };

    QString formName;  // "frmCKCount"
    QString caption;   // "采购进货退货统计表"
    QString rightsKey; // "mmCKCount"
    QString failureText;
    QList<Kind> kinds;
    QStringList lineSums{QStringLiteral("SPQTY"), QStringLiteral("SPMONEY")};
    // The groupings "统计类型" offers, the first chosen at start; one alone: the window has no choice.
    QList<BillStatistics::Grouping> groupings;
    QString partyItem;             // "按供应商统计"
    QStringList partyCaptions;     // "供应商编码", "供应商名称"; the department's "部门名称"
    QString partyGoodsNameCaption; // the goods name's caption beside the partner or department
    QList<FilterPairSpec> pairs;

    // The grid's columns under the grouping.
    QList<ReportColumn> columns(BillStatistics::Grouping grouping) const;

    static const StatisticsReport &purchases();
    static const StatisticsReport &sales();
    static const StatisticsReport &materials();
    static const StatisticsReport &otherIssuesAndReceipts();
    static const StatisticsReport &production();
    static const StatisticsReport &purchaseOrders();
    static const StatisticsReport &customerOrders();
};

// The goods lines of a family of documents over the days summed per group, in the approval state
// of "状态选项" (which reloads at once). The grouping and the filters wait for "生成报表". The
// windows neither open documents nor print.
class TfrmStatisticsReport : public TfrmBaseQueryLeftManager {
    Q_OBJECT
public:
    TfrmStatisticsReport(const StatisticsReport &report, QWidget *parent = nullptr);

    QLabel *Label3 = nullptr;     // "统计类型"
    QComboBox *cbbType = nullptr; // the groupings, from its list only

    void RefreshRecord() override;

protected:
    void FormShow() override;

private:
    BillStatistics::Grouping chosenGrouping() const;

    const StatisticsReport &m_report;
};

class TfrmCKCount : public TfrmStatisticsReport {
    Q_OBJECT
public:
    explicit TfrmCKCount(QWidget *parent = nullptr) : TfrmStatisticsReport(StatisticsReport::purchases(), parent) {}
};

class TfrmXSCount : public TfrmStatisticsReport {
    Q_OBJECT
public:
    explicit TfrmXSCount(QWidget *parent = nullptr) : TfrmStatisticsReport(StatisticsReport::sales(), parent) {}
};

class TfrmLRCount : public TfrmStatisticsReport {
    Q_OBJECT
public:
    explicit TfrmLRCount(QWidget *parent = nullptr) : TfrmStatisticsReport(StatisticsReport::materials(), parent) {}
};

class TfrmOtherCount : public TfrmStatisticsReport {
    Q_OBJECT
public:
    explicit TfrmOtherCount(QWidget *parent = nullptr)
        : TfrmStatisticsReport(StatisticsReport::otherIssuesAndReceipts(), parent)
    {
    }
};

class TfrmSCCount : public TfrmStatisticsReport {
    Q_OBJECT
public:
    explicit TfrmSCCount(QWidget *parent = nullptr) : TfrmStatisticsReport(StatisticsReport::production(), parent) {}
};

class TfrmCKJHDCount : public TfrmStatisticsReport {
    Q_OBJECT
public:
    explicit TfrmCKJHDCount(QWidget *parent = nullptr)
        : TfrmStatisticsReport(StatisticsReport::purchaseOrders(), parent)
    {
    }
};

class TfrmSXCHDCount : public TfrmStatisticsReport {
    Q_OBJECT
public:
    explicit TfrmSXCHDCount(QWidget *parent = nullptr)
        : TfrmStatisticsReport(StatisticsReport::customerOrders(), parent)
    {
    }
};
