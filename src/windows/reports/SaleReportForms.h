#pragma once

#include "engine/printing/PrintTypes.h"
#include "engine/reports/SalesReports.h"
#include "windows/reports/LineDetailReport.h"
#include "windows/widgets/UnitBaseQueryLeftManagerForm.h"

#include <optional>

class QComboBox;
class QLabel;

// What a sales report sums the deliveries by: their lines per period and goods, or the documents
// themselves per period, per customer or per handler.
enum class SaleGrouping { Goods, Document, Customer, Handler };

// A sales report window's description: its period, its grouping, its names, columns, filter pairs,
// texts and print type.
struct SaleReport {
    SalePeriod period = SalePeriod::Day;
    SaleGrouping grouping = SaleGrouping::Goods;
    QString formName;  // "frmDaySale"
    QString caption;   // "每日商品送货统计"
    QString rightsKey; // "mmDaySaleReport"; none: every control is open
    QString failureText;
    std::optional<TBillType> printType; // none: the window does not print
    QList<ReportColumn> columns;
    QList<FilterPairSpec> pairs;

    static const SaleReport &dayPerGoods();
    static const SaleReport &monthPerGoods();
    static const SaleReport &yearPerGoods();
    static const SaleReport &dayPerDocument();
    static const SaleReport &monthPerDocument();
    static const SaleReport &yearPerDocument();
    static const SaleReport &perCustomer();
    static const SaleReport &perHandler();
};

// The sales deliveries of the days summed per day, month or year (per goods or per document), or
// per customer or handler. The month and year windows have a period choice ("月份选择", "年份选择")
// that sets the days; the user then generates the report. The customer and handler windows count
// the documents of the state chosen in "状态选项", and reload when it changes.
class TfrmSaleReport : public TfrmBaseQueryLeftManager {
    Q_OBJECT
public:
    TfrmSaleReport(const SaleReport &report, QWidget *parent = nullptr);

    QLabel *Label3 = nullptr;      // "月份选择" / "年份选择"
    QComboBox *cbbMonth = nullptr; // the month window's choices, "本月" chosen at start
    QComboBox *cbbYear = nullptr;  // the year window's choices, "今年" chosen at start

    void RefreshRecord() override;
    void PrintRecord() override;

protected:
    void FormShow() override;

private:
    void addPeriodChoice(const char *name, const QString &label, const QStringList &items);
    void choosePeriod(const QString &item);

    const SaleReport &m_report;
};

class TfrmDaySale : public TfrmSaleReport {
    Q_OBJECT
public:
    explicit TfrmDaySale(QWidget *parent = nullptr) : TfrmSaleReport(SaleReport::dayPerGoods(), parent) {}
};

class TfrmMonthSale : public TfrmSaleReport {
    Q_OBJECT
public:
    explicit TfrmMonthSale(QWidget *parent = nullptr) : TfrmSaleReport(SaleReport::monthPerGoods(), parent) {}
};

class TfrmYearSale : public TfrmSaleReport {
    Q_OBJECT
public:
    explicit TfrmYearSale(QWidget *parent = nullptr) : TfrmSaleReport(SaleReport::yearPerGoods(), parent) {}
};

class TfrmDaySaleBill : public TfrmSaleReport {
    Q_OBJECT
public:
    explicit TfrmDaySaleBill(QWidget *parent = nullptr) : TfrmSaleReport(SaleReport::dayPerDocument(), parent) {}
};

class TfrmMonthSaleBill : public TfrmSaleReport {
    Q_OBJECT
public:
    explicit TfrmMonthSaleBill(QWidget *parent = nullptr) : TfrmSaleReport(SaleReport::monthPerDocument(), parent) {}
};

class TfrmYearSaleBill : public TfrmSaleReport {
    Q_OBJECT
public:
    explicit TfrmYearSaleBill(QWidget *parent = nullptr) : TfrmSaleReport(SaleReport::yearPerDocument(), parent) {}
};

class TfrmKhSum : public TfrmSaleReport {
    Q_OBJECT
public:
    explicit TfrmKhSum(QWidget *parent = nullptr) : TfrmSaleReport(SaleReport::perCustomer(), parent) {}
};

class TfrmEmpSum : public TfrmSaleReport {
    Q_OBJECT
public:
    explicit TfrmEmpSum(QWidget *parent = nullptr) : TfrmSaleReport(SaleReport::perHandler(), parent) {}
};
