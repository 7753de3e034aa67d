#pragma once

#include "engine/core/TSearchObj.h"
#include "windows/widgets/DmGrid.h"
#include "windows/widgets/SearchFieldBox.h"
#include "windows/widgets/UnitBaseDataManager.h"

#include <functional>
#include <optional>

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;

// The document list with the search page on its left (year and month lists, date range, field
// search, approval state), the lines grid under the header grid and unapproved documents in red.
//
// Using it (one document kind):
//
//   TfrmSXCH::TfrmSXCH(QWidget *parent)
//       : TfrmBaseDataLeftManager(QStringLiteral("mmSXCH"), parent)
//   {
//       setObjectName(QStringLiteral("frmSXCH"));
//       DBGridMain->setColumns({...});
//       setListSource(BillKind::salesDelivery().listSource()); // the kind's list statement
//       connect(DBGridMain->view()->selectionModel(), &QItemSelectionModel::currentRowChanged, ...);
//       // -> DBGridDetail->setDataSet(<the lines of the current document>)
//   }
//   void FormShow() override            // once, on first show; rights follow it
//   {
//       DmGrid::GetDBGridCol(formName(), DBGridMain);
//       TfrmBaseDataLeftManager::FormShow(); // the first search, for the current month
//   }
//   void FillComboBoxField() override { addSearchField(QStringLiteral("CUSNAME"), ...); ... }
//   void SearchRecord(ABeginDate, AEndDate, AFieldName, AFieldValue, ALike, ABs) override
//   {
//       std::optional<ListFilter> filter = SearchFilter(ABeginDate, AEndDate, AFieldName, AFieldValue, ALike, ABs);
//       if (!filter)
//           return;                        // a field that is not one of the list's
//       filter->settled = ...;             // the kind's own options
//       LoadList(*filter);                 // page 1, newest number first
//   }
//
// Descendants may add radio buttons to gbOption and connect them to btnShedClick, so that they
// restrict the list to approved documents as well (their SearchRecord reads them).
class TfrmBaseDataLeftManager : public TfrmBaseDataManager {
    Q_OBJECT
public:
    explicit TfrmBaseDataLeftManager(const QString &moduleKey = QString(), QWidget *parent = nullptr);

    QTabWidget *pgLeft;
    QWidget *stLeft;          // "查询信息"
    QListWidget *lsbYear;     // "上一年", "下一年", "前年", "去年", "今年"
    QListWidget *lsbMonth;    // "1月份" ... "12月份", "全年", "上半年", "下半年"
    QDateEdit *dt1;           // "开始日期 "
    QDateEdit *dt2;           // "结束日期"
    SearchFieldBox *cbbField; // refilled by FillComboBoxField on every drop-down, typing ignored
    QLineEdit *edtKey;        // "查询内容"
    QCheckBox *cbxLike;       // "确精查询": checked = exact match
    QPushButton *btnSearch;
    QGroupBox *gbOption;    // "选项"
    QRadioButton *btnShed;  // "已审核单据"
    QRadioButton *btnNotSh; // "未审核单据"
    QRadioButton *btnAll;   // "全部单据"

    DataGrid *DBGridDetail; // the lines of the current document (read-only, footer sums)

    // Adds the searchable fields (addSearchField); the base adds none.
    virtual void FillComboBoxField() {}
    // Reloads the list for the search; the base does nothing (see SearchFilter).
    virtual void SearchRecord(const QString &ABeginDate, const QString &AEndDate, const QString &AFieldName,
                              const QString &AFieldValue, bool ALike, TBillState ABs);
    // Back to the current month, no field, every state, and search again; the search page shows it.
    void RefreshRecord() override;

    const TSearchObj &searchObj() const { return FSearchObj; }

    void lsbYearClick();
    void lsbMonthClick();
    void btnSearchClick();
    void btnShedClick();
    void btnNotShClick();
    void btnAllClick();

    // Red for a row whose ISSH is false; no colour for true, NULL or rows without ISSH. Lists
    // that colour rows themselves ask it first.
    static QColor DBGridMainGetCellParams(const DataSet &rows, int row);

protected:
    // Fills the field box and runs the first search. Descendants that override it call it last.
    void FormShow() override;
    void addSearchField(const QString &enName, const QString &chName);
    // The filter of SearchRecord's arguments (see BillSearchFilter), searching only the field
    // box's columns; descendants add their kind's options.
    std::optional<ListFilter> SearchFilter(const QString &ABeginDate, const QString &AEndDate,
                                           const QString &AFieldName, const QString &AFieldValue, bool ALike,
                                           TBillState ABs) const;
    // SearchRecord with the stored search, under the wait window and the busy cursor.
    void SearchStored();

    TSearchObj FSearchObj;

private:
    void startCurrentMonth();
    // The search page's controls after a refresh.
    void showStartedSearch();
    void setPeriod(const DatePeriod &period);
    void searchListPeriod(const QListWidget &list,
                          const std::function<std::optional<DatePeriod>(const QString &, int)> &periodOf);
};
