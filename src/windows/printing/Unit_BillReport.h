#pragma once

#include "engine/printing/PrintTypes.h"
#include "engine/printing/ReportCatalog.h"
#include "engine/printing/ReportJob.h"
#include "windows/widgets/UnitBaseForm.h"

#include <QDateTime>
#include <QStringList>

#include <functional>

class DataGrid;
class QCheckBox;
class QComboBox;
class QPushButton;

// The print manager: lists the templates of one print type, runs the chosen one on the data the
// caller handed over (preview, print, design) and keeps the catalogue (rename, order, show, hide,
// delete, import, export). A caller creates it, sets the report period when it prints a report,
// calls one ShowReport, which shows it modally, and frees it.
class TfrmBillReport : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmBillReport(QWidget *parent = nullptr);
    ~TfrmBillReport() override;

    // Prints the document of that number: "主表" its header row, "从表" its lines
    // (PrintData::documentData). A document printed marks it printed where its type does.
    void ShowReport(TBillType billType, const QString &billCode);
    // Prints the caller's rows: a report's result, a label table, a form's header and lines. A
    // period set in the data stands in for FBeginDate/FEndDate while those are unset. When the
    // type marks printing, the document printed is the one named by BILLCODE of the master row.
    void ShowReport(TBillType billType, const ReportData &data);

    // Lists the templates of the type (hidden ones too while "显示隐藏报表" is checked) under the
    // wait window. Throws with the message on failure; the caller reports it.
    void LoadReportList(TBillType billType);

    // The engine run used by every window (empty: the report engine's). Returns the previous one.
    static ReportRun setReportRun(ReportRun run);
    // The check of imported files (empty: the report engine's). Returns the previous one.
    static TemplateCheck setTemplateCheck(TemplateCheck check);
    // The names of the installed printers offered by the printer box (empty: the system's);
    // throws when they cannot be listed. Returns the previous one.
    using PrinterList = std::function<QStringList()>;
    static PrinterList setPrinterList(PrinterList list);

    TBillType MyBillType = btSXCH;
    // 1: the window stays open after a run.
    int printfclosefrm = 0;
    // The report period set by report windows (the zero date unless set).
    QDateTime FBeginDate;
    QDateTime FEndDate;

    QComboBox *ComboBox1 = nullptr; // printer
    DataGrid *DBGrid = nullptr;
    QPushButton *btnYes = nullptr;   // 打印预览
    QPushButton *btnPrint = nullptr; // 直接打印
    QPushButton *btnDes = nullptr;   // 修改格式
    QPushButton *btnEditName = nullptr;
    QPushButton *btnInFR = nullptr;
    QPushButton *btnOutFR = nullptr;
    QPushButton *btnEditSN = nullptr;
    QPushButton *btnDel = nullptr;
    QPushButton *btnShow = nullptr;
    QPushButton *btnHi = nullptr;
    QCheckBox *btnState = nullptr;    // 显示隐藏报表
    QCheckBox *btnCloseFrm = nullptr; // 打印不关闭本窗口

    void btnYesClick(RunMode mode);
    void btnEditNameClick();
    void btnInFRClick();
    void btnOutFRClick();
    void btnEditSNClick();
    void btnDelClick();
    void btnShowClick();
    void btnHiClick();
    void btnStateClick();
    void btnCloseFrmClick();
    void ComboBox1Change();
    void ComboBox1DropDown();

    void done(int result) override;

private:
    void FormCreate();
    ReportCatalog catalog() const;
    // The current template's trimmed name; false (after telling the user) when no template is
    // listed, or, with needName, when the current row has a blank name.
    bool currentTemplate(QString &name, bool needName);
    int currentRow() const;
    // Writes a value into the current row of the list as it was stored (no reload).
    void setCurrentValue(const QString &field, const QVariant &value);
    void showModally();
    void writeSetting(const QString &key, const QString &value);

    ReportData m_data;
    // The document printed: ISPRINT is set on it, never on whatever a list shows.
    QString m_billCode;
};
