#pragma once

#include "windows/widgets/UnitBaseListManagerForm.h"

#include <functional>

class QSplitter;

// The base of the report windows: a read-only result grid (DBGrid) with one footer row, the
// paging bar, view (drill-down), refresh, export and print.
//
// A report builds its statement in RefreshRecord and opens it with openReport(): page 1 of
// "iPageSize" rows, in an order that ends with a key so pages never repeat or skip a row. Page
// moves reload the statement of the last refresh. The count label and the footer sums cover the
// page shown; export (and print, where a report prints) covers every row of the last refresh.
//
// Computing, reading a page and reading the whole result run off the GUI thread on a connection
// of their own (RunInBackground): the window keeps painting under its wait window, its controls
// disabled; a refresh asked for meanwhile is not started.
class TfrmBaseQueryManager : public TfrmBaseListManager {
    Q_OBJECT
public:
    explicit TfrmBaseQueryManager(const QString &moduleKey = QString(), QWidget *parent = nullptr);

    DataGrid *DBGrid;
    QSplitter *splitBody; // [filter page,] grid
    QAction *N1;          // "表格列设置" (show and hide columns; reports rename none)

    // Builds the report's statement from the filters and opens its first page; the base has none.
    virtual void RefreshRecord() {}

    // "查看", "导出", "打印": the command when the grid holds a row, else its warning.
    void btnViewClick();
    void btnExcelClick() override;
    void btnPrintClick();

    // Every row of the last refresh, read under the wait window; nothing after a failure, which
    // was shown, or when the window was closed meanwhile.
    std::optional<DataSet> wholeResult();

protected:
    // The grid holds a row of an open result.
    bool hasRows() const;
    // The dataset row of the current cell, or -1.
    int currentResultRow() const;
    // Page 1 of the statement under the condition, under the wait window. A failure shows
    // failureText + the message, and leaves the grid empty. True when loaded; false, showing
    // nothing, while the window already computes or when it was closed meanwhile.
    bool openReport(const QString &selectFrom, const QString &orderBy, const SqlWhere &where,
                    const QString &failureText);
    // The same for a report that shapes its own page statements.
    bool openReport(std::shared_ptr<const KeyedPageSource> pages, const QString &failureText);
    // The same for a report whose rows are computed whole (a summary): pages are cut from them.
    bool openReport(const std::function<DataSet(Tdm &)> &compute, const QString &failureText);
    // The wait window's text while openReport loads the first page (empty: the window's own).
    void setLoadingText(const QString &text) { m_loadingText = text; }

    bool readPage(int pageIndex) override;

private:
    bool openFirstPage(const QString &failureText);
    // Loads page pageIndex of the last refresh into listQuery(); a failure shows failureText +
    // the message and leaves the query closed.
    bool readReportPage(int pageIndex, const QString &failureText, const QString &waitText);

    QString m_loadingText;
    bool m_rowsHeld = false; // the last refresh computed its rows whole: pages are cut from them
};
