/*
 * Builds a report window from one LineDetailReport description held by reference: the constructor
 * takes titles, rights key, grid columns and filter pairs from it, and connects the count button
 * to RefreshRecord. FormShow loads the first result, then restores the saved column layout and
 * applies dictionary and pair captions. RefreshRecord turns the filter pairs into header and line
 * conditions and opens the description's pages over the chosen days and approval state. ViewRecord
 * opens the current row's document in the description's entry form. The descriptions are
 * function-local statics, so they outlive every window that refers to them.
 */
#include "windows/reports/LineDetailReportForm.h"

#include "windows/reports/ReportGrid.h"

#include "engine/core/Settings.h"
#include "engine/core/SqlError.h"
#include "engine/core/UnitDm.h"
#include "windows/documents/UnitBaseBillForm.h"
#include "windows/widgets/CommonDialogs.h"
#include "windows/widgets/DataGrid.h"
#include "windows/widgets/DmGrid.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QPushButton>
#include <QToolButton>

namespace {

// Title shared by the error boxes of FormShow and ViewRecord.
const QString kErrorTitle = QStringLiteral("错误提示");

} // namespace

TfrmLineDetailReport::TfrmLineDetailReport(const LineDetailReport &report, QWidget *parent)
    : TfrmBaseQueryLeftManager(report.rightsKey, parent), m_report(report)
{
    setObjectName(report.formName);
    setWindowTitle(report.caption);
    btnPrint->hide();
    // ViewRecord checks viewForm again, so a call that bypasses the button does nothing when the
    // report has no entry form.
    btnView->setEnabled(static_cast<bool>(report.viewForm));

    // The columns are set before FormShow restores the saved layout, so that layout is applied to
    // these columns.
    ReportGrid::setColumns(DBGrid, report.columns);

    // Pairs appear on the filter page in the description's order, followed by the approval-state
    // options.
    addFilterPairs(report.pairs);
    addStateOptions();
    connect(btnCount, &QPushButton::clicked, this, &TfrmLineDetailReport::RefreshRecord);
}

void TfrmLineDetailReport::FormShow()
{
    try {
        // The data is opened before the layout and captions are applied; any exception ends the
        // whole sequence and shows a single error box, so the later steps are skipped.
        RefreshRecord();
        DmGrid::GetDBGridCol(formName(), DBGrid);
        // The product reports set no dictionary table, so their captions stay exactly as the
        // description writes them.
        if (dm() && !m_report.dictionaryTable.isEmpty()) {
            // The goods columns take the goods table's captions, then the kind's own win.
            DmGrid::GetFieldInfo(DBGrid, Tdm::FieldInfoFilter(QStringLiteral("ZLSPINFO")));
            CaptionFilter kind = Tdm::FieldInfoFilter(m_report.dictionaryTable);
            // Example: a customer order reads captions from DBILL narrowed by the flag SXCHD.
            if (!m_report.dictionaryFlag.isEmpty())
                kind = kind.withFlag(m_report.dictionaryFlag);
            DmGrid::GetFieldInfo(DBGrid, kind);
        }
        applyPairCaptions();
    } catch (const std::exception &e) {
        ShowError(QStringLiteral("初始化失败。") + errorText(e), kErrorTitle);
    }
}

void TfrmLineDetailReport::RefreshRecord()
{
    const std::optional<ReportGrid::PairConditions> conditions =
        ReportGrid::beginRefresh(*this, m_report.columns, m_report.failureText);
    // When beginRefresh yields no conditions, nothing is queried and the grid keeps its current
    // rows.
    if (!conditions)
        return;
    // A goods code on the lines: its few lines are found through the goods index.
    const FilterPair *goods = pair(QStringLiteral("btnSpCode"));
    // This is true only when the btnSpCode pair exists, holds a value and filters a column under
    // line alias b. The product reports put their goods pairs on alias a, so they never take the
    // goods-index path.
    const bool oneGoods = goods && goods->value() && goods->spec().column.startsWith(QLatin1String("b."));
    openReport(m_report.pages(DatePeriod{dDate1->date(), dDate2->date()}, chosenApproval(), conditions->header,
                              conditions->lines, oneGoods),
               m_report.failureText);
}

void TfrmLineDetailReport::ViewRecord()
{
    // A negative row means there is no current row.
    const int row = currentResultRow();
    if (row < 0 || !m_report.viewForm)
        return;
    // The code is trimmed, and a blank code opens nothing.
    const QString code = DBGrid->model()->dataSet().value(row, QStringLiteral("BILLCODE")).toString().trimmed();
    if (code.isEmpty())
        return;
    try {
        // The unique_ptr destroys the form as soon as this block ends.
        const std::unique_ptr<TfrmBaseBillForm> form = m_report.viewForm(this);
        form->ViewRecord(code);
    } catch (const std::exception &e) {
        ShowError(QStringLiteral("打开窗体失败。") + errorText(e), kErrorTitle);
    }
}
