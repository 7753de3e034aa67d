#pragma once

#include "windows/widgets/UnitBaseQueryManagerForm.h"

#include <memory>
#include <optional>
#include <vector>

class FilterPair;
struct CaptionFilter;
struct FilterPairSpec;

class QDateEdit;
class QGridLayout;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QTabWidget;

// A report window with the filter page "查询信息" on the left: the days of the report, the
// report's own filters, "生成报表" and, in document reports, the approval state. Rows whose ISSH
// is false are drawn red.
class TfrmBaseQueryLeftManager : public TfrmBaseQueryManager {
    Q_OBJECT
public:
    explicit TfrmBaseQueryLeftManager(const QString &moduleKey = QString(), QWidget *parent = nullptr);
    ~TfrmBaseQueryLeftManager() override;

    QTabWidget *pgLeft;
    QWidget *tsLeft;       // "查询信息"
    QDateEdit *dDate1;     // "开始日期 ", the first day of the current month at start
    QDateEdit *dDate2;     // "结束日期 ", its last day
    QPushButton *btnCount; // "生成报表"; the report attaches its own action

    // "状态选项", made by addStateOptions().
    QGroupBox *RadioGroup1 = nullptr;
    QRadioButton *RadioButton1 = nullptr; // "统计已审核单据" (chosen at start)
    QRadioButton *RadioButton2 = nullptr; // "统计未审核单据"
    QRadioButton *RadioButton3 = nullptr; // "统计全部单据"

    // The approval state chosen: true, false, or nothing for every document (or no options).
    std::optional<bool> chosenApproval() const;

    // The pair of a check box ("btnUnit"), or nullptr.
    FilterPair *pair(const QString &checkName) const;
    const std::vector<std::unique_ptr<FilterPair>> &filterPairs() const { return m_pairs; }

protected:
    // The grid the report's filters go in, between the dates and "生成报表": two columns.
    QGridLayout *filterLayout() const { return m_filters; }
    // Adds the state options under "生成报表"; a click on one of them runs RefreshRecord.
    void addStateOptions();
    // Adds the report's filter pairs to the filter page, top to bottom.
    void addFilterPairs(const QList<FilterPairSpec> &specs);
    // The check boxes of the pairs that name one take their captions from the field dictionary.
    void applyPairCaptions();
    // The first showing of a report: its first load, the saved layout, the captions of the
    // dictionary's table (when given) on the grid, and the pairs'. A failure shows "初始化失败。"
    // and the message.
    void showReportFirstTime(const std::optional<CaptionFilter> &gridCaptions);
    // The same with the goods table's captions on the grid.
    void showGoodsReportFirstTime();

private:
    QGridLayout *m_filters;
    std::vector<std::unique_ptr<FilterPair>> m_pairs;
};
