#pragma once

#include "widgets/UnitBaseQueryManagerForm.h"

#include <optional>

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

    QTabWidget *pgLeft;
    QWidget *tsLeft;    // "查询信息"
    QDateEdit *dDate1;  // "开始日期 ", the first day of the current month at start
    QDateEdit *dDate2;  // "结束日期 ", its last day
    QPushButton *btnCount; // "生成报表"; the report attaches its own action

    // "状态选项", made by addStateOptions().
    QGroupBox *RadioGroup1 = nullptr;
    QRadioButton *RadioButton1 = nullptr; // "统计已审核单据" (chosen at start)
    QRadioButton *RadioButton2 = nullptr; // "统计未审核单据"
    QRadioButton *RadioButton3 = nullptr; // "统计全部单据"

    // The approval state chosen: true, false, or nothing for every document (or no options).
    std::optional<bool> chosenApproval() const;

protected:
    // The grid the report's filters go in, between the dates and "生成报表": two columns.
    QGridLayout *filterLayout() const { return m_filters; }
    // Adds the state options under "生成报表"; a click on one of them runs RefreshRecord.
    void addStateOptions();

private:
    QGridLayout *m_filters;
};
