/*
 * Manages the report templates of one bill type. It lists them in a grid, runs the chosen one as a
 * preview, a direct print or in the designer, edits the catalogue, and keeps the printer and two
 * options in the settings file. ShowReport loads the list and the data, then opens the window
 * modally. The run buttons all go through btnYesClick: it takes the template's bytes from a
 * ReportCatalog, hands them to the installed run or to runReport, then marks the bill printed or
 * stores the redesigned template. Renaming, reordering, showing and hiding patch the current grid
 * row in place, while delete, import and design reload the whole list. The three installable hooks
 * are process-wide and shared by every instance.
 */
#include "windows/printing/Unit_BillReport.h"

#include "windows/widgets/DropDownComboBox.h"

#include "engine/core/IniFile.h"
#include "engine/core/Settings.h"
#include "engine/core/SqlError.h"
#include "engine/core/UnitDm.h"
#include "engine/core/WholeFileWriter.h"
#include "windows/printing/ReportRunner.h"
#include "windows/printing/Unit_ImPortReport.h"
#include "windows/widgets/CommonDialogs.h"
#include "windows/widgets/DataGrid.h"
#include "windows/widgets/FileChoice.h"
#include "windows/widgets/ModalSeam.h"
#include "windows/widgets/TypingRefuser.h"
#include "windows/widgets/Unit_Process.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

const QString kInfoTitle = QStringLiteral("友情提示");
const QString kErrorTitle = QStringLiteral("错误提示");
const QString kNoPrinter = QStringLiteral("请选择打印机");
// Marks a date the form has not set yet: both dates start at it, and ShowReport fills a date from
// the report data only while it still equals this value.
const QDateTime kZeroDate(QDate(1899, 12, 30), QTime(0, 0));

// The installed hooks are function-local statics, built empty on first use and shared by every
// window; an empty one means the default behaviour.
ReportRun &installedRun()
{
    static ReportRun run;
    return run;
}

TemplateCheck &installedCheck()
{
    static TemplateCheck check;
    return check;
}

TfrmBillReport::PrinterList &installedPrinterList()
{
    static TfrmBillReport::PrinterList list;
    return list;
}

RunOutcome runTemplate(const QByteArray &bytes, RunMode mode, const ReportData &data, const QString &printer,
                       QWidget *parent)
{
    // A copy is called, so a hook that replaces the installed run while it runs does not destroy
    // the function being executed; an empty run falls back to runReport.
    const ReportRun run = installedRun();
    return run ? run(bytes, mode, data, printer, parent) : runReport(bytes, mode, data, printer, parent);
}

// The settings file is opened afresh for every read and write, so the form holds no file between
// calls.
IniFile settingsFile()
{
    return IniFile(SettingsFile::path(globals().sAppPath));
}

} // namespace

TfrmBillReport::TfrmBillReport(QWidget *parent) : TfrmBase(parent), FBeginDate(kZeroDate), FEndDate(kZeroDate)
{
    setObjectName(QStringLiteral("frmBillReport"));
    setWindowTitle(QStringLiteral("单据格式管理"));

    auto *printerBox = new DropDownComboBox(this);
    // Opening the list refills it with the printers present at that moment, not those present when
    // the window was built.
    printerBox->onDropDown = [this] { ComboBox1DropDown(); };
    ComboBox1 = printerBox;
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    // With NoInsert and the typing refuser below, the text can only come from the list or from the
    // saved setting.
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    // Typing is ignored: the box holds a printer of the list or the saved name.
    auto *refuser = new TypingRefuser(ComboBox1);
    ComboBox1->installEventFilter(refuser);
    ComboBox1->lineEdit()->installEventFilter(refuser);
    ComboBox1->setMinimumWidth(260);

    DBGrid = new DataGrid(this);
    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    // Each entry is the data set's field, the column header and the width in pixels; the fields
    // read later (REPORTNAME, ORDERNO, ISVISIBLE) must match these names.
    DBGrid->setColumns({{QStringLiteral("ORDERNO"), QStringLiteral("序号"), 50},
                        {QStringLiteral("REPORTNAME"), QStringLiteral("报表格式"), 260},
                        {QStringLiteral("ISVISIBLE"), QStringLiteral("状态"), 50}});
    DBGrid->setEmptyText(QStringLiteral("无格式数据"));
    DBGrid->view()->setSelectionMode(QAbstractItemView::SingleSelection);

    auto button = [this](const char *name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        // Without this, the focused button of the dialog would take the Enter key as its default.
        b->setAutoDefault(false);
        return b;
    };
    btnYes = button("btnYes", QStringLiteral("打印预览"));
    btnPrint = button("btnPrint", QStringLiteral("直接打印"));
    btnDes = button("btnDes", QStringLiteral("修改格式"));
    btnEditName = button("btnEditName", QStringLiteral("更改名称"));
    btnInFR = button("btnInFR", QStringLiteral("导入格式"));
    btnOutFR = button("btnOutFR", QStringLiteral("导出格式"));
    btnEditSN = button("btnEditSN", QStringLiteral("更改序号"));
    btnDel = button("btnDel", QStringLiteral("删除格式"));
    btnShow = button("btnShow", QStringLiteral("显示该格式"));
    btnHi = button("btnHi", QStringLiteral("隐藏该格式"));
    btnState = new QCheckBox(QStringLiteral("显示隐藏报表"), this);
    btnState->setObjectName(QStringLiteral("btnState"));
    btnCloseFrm = new QCheckBox(QStringLiteral("打印不关闭本窗口"), this);
    btnCloseFrm->setObjectName(QStringLiteral("btnCloseFrm"));

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("当前打印机"), this));
    top->addWidget(ComboBox1, 1);
    auto *side = new QVBoxLayout;
    for (QPushButton *b : {btnYes, btnPrint, btnDes})
        side->addWidget(b);
    side->addSpacing(12);
    for (QPushButton *b : {btnEditName, btnInFR, btnOutFR, btnEditSN, btnDel, btnShow, btnHi})
        side->addWidget(b);
    side->addStretch(1);
    side->addWidget(btnState);
    side->addWidget(btnCloseFrm);
    auto *body = new QHBoxLayout;
    body->addWidget(DBGrid, 1);
    body->addLayout(side);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(body, 1);
    resize(620, 420);

    // The settings are read before any signal is connected, so setting the box and the checks here
    // writes nothing back to the file.
    FormCreate();

    connect(btnYes, &QPushButton::clicked, this, [this] { btnYesClick(RunMode::Preview); });
    connect(btnPrint, &QPushButton::clicked, this, [this] { btnYesClick(RunMode::Print); });
    connect(btnDes, &QPushButton::clicked, this, [this] { btnYesClick(RunMode::Design); });
    connect(DBGrid->view(), &QAbstractItemView::doubleClicked, this, [this] { btnYesClick(RunMode::Preview); });
    connect(btnEditName, &QPushButton::clicked, this, &TfrmBillReport::btnEditNameClick);
    connect(btnInFR, &QPushButton::clicked, this, &TfrmBillReport::btnInFRClick);
    connect(btnOutFR, &QPushButton::clicked, this, &TfrmBillReport::btnOutFRClick);
    connect(btnEditSN, &QPushButton::clicked, this, &TfrmBillReport::btnEditSNClick);
    connect(btnDel, &QPushButton::clicked, this, &TfrmBillReport::btnDelClick);
    connect(btnShow, &QPushButton::clicked, this, &TfrmBillReport::btnShowClick);
    connect(btnHi, &QPushButton::clicked, this, &TfrmBillReport::btnHiClick);
    // clicked, not toggled: reading the settings at start writes nothing back.
    connect(btnState, &QCheckBox::clicked, this, &TfrmBillReport::btnStateClick);
    connect(btnCloseFrm, &QCheckBox::clicked, this, &TfrmBillReport::btnCloseFrmClick);
    // Every change of text, whether from the list or from setEditText, saves the printer, except
    // while ComboBox1DropDown blocks the signals.
    connect(ComboBox1, &QComboBox::currentTextChanged, this, &TfrmBillReport::ComboBox1Change);
}

TfrmBillReport::~TfrmBillReport() = default;

// Each setter swaps in the new hook and returns the old one, so a caller can put it back; passing
// an empty function restores the default.
ReportRun TfrmBillReport::setReportRun(ReportRun run)
{
    ReportRun previous = std::move(installedRun());
    installedRun() = std::move(run);
    return previous;
}

TemplateCheck TfrmBillReport::setTemplateCheck(TemplateCheck check)
{
    TemplateCheck previous = std::move(installedCheck());
    installedCheck() = std::move(check);
    return previous;
}

TfrmBillReport::PrinterList TfrmBillReport::setPrinterList(PrinterList list)
{
    PrinterList previous = std::move(installedPrinterList());
    installedPrinterList() = std::move(list);
    return previous;
}

ReportCatalog TfrmBillReport::catalog() const
{
    // A catalogue is built for each use, so it always applies the template check that is installed
    // at that moment.
    return ReportCatalog(*dm(), installedCheck());
}

void TfrmBillReport::FormCreate()
{
    const IniFile ini = settingsFile();
    const QString section = QLatin1String(SettingsFile::kSysSet);
    // With no saved printer the box shows the prompt text. That text is not empty, so a direct
    // print passes the empty check. runReport then finds no printer of that name and asks the user
    // instead.
    ComboBox1->setEditText(ini.readString(section, QStringLiteral("Printer"), kNoPrinter));
    printfclosefrm = ini.readInteger(section, QStringLiteral("printfclosefrm"), 0);
    btnCloseFrm->setChecked(printfclosefrm == 1);
    btnState->setChecked(ini.readInteger(section, QStringLiteral("reportsstate"), 0) == 1);
}

void TfrmBillReport::writeSetting(const QString &key, const QString &value)
{
    try {
        settingsFile().writeString(QLatin1String(SettingsFile::kSysSet), key, value);
    } catch (const std::exception &e) {
        ShowError(errorText(e), kErrorTitle);
    }
}

void TfrmBillReport::done(int result)
{
    // The grid's data is closed before the dialog ends, whichever way it ends.
    DBGrid->model()->close();
    TfrmBase::done(result);
}

// ---- entry points -----------------------------------------------------------------------------

void TfrmBillReport::showModally()
{
    ModalSeam::exec(*this);
}

// When the list or the data cannot be loaded, the error is shown and the window never opens. The
// trimmed code is the bill that a print later marks as printed.
void TfrmBillReport::ShowReport(TBillType billType, const QString &billCode)
{
    MyBillType = billType;
    try {
        LoadReportList(billType);
        m_data = PrintData::documentData(*dm(), billType, billCode);
        m_billCode = billCode.trimmed();
    } catch (const std::exception &e) {
        ShowError(QStringLiteral("载入报表数据出错：") + errorText(e), kErrorTitle);
        return;
    }
    showModally();
}

// Dates already set on the form win; only those still at kZeroDate take the data's dates.
void TfrmBillReport::ShowReport(TBillType billType, const ReportData &data)
{
    MyBillType = billType;
    try {
        LoadReportList(billType);
    } catch (const std::exception &e) {
        ShowError(QStringLiteral("载入报表数据出错：") + errorText(e), kErrorTitle);
        return;
    }
    m_data = data;
    if (FBeginDate == kZeroDate)
        FBeginDate = data.beginDate;
    if (FEndDate == kZeroDate)
        FEndDate = data.endDate;
    // A form prints its own document: the number stands in its header row. Report rows name
    // documents too, but printing a report marks none of them.
    m_billCode.clear();
    const DataSet &master = data.master;
    // The bill code is taken only when the bill type marks printing, the master has a BILLCODE
    // column and masterRow lies inside it. For example, a masterRow of -1 or of 3 in a three-row
    // master leaves the code empty, so no bill is marked.
    if (PrintTypes::binding(billType).marksPrinted && master.hasColumn(QStringLiteral("BILLCODE")) &&
        data.masterRow >= 0 && data.masterRow < master.rowCount())
        m_billCode = master.value(data.masterRow, QStringLiteral("BILLCODE")).toString().trimmed();
    showModally();
}

// The hidden-templates choice is read from the check box each time, so a reload follows its
// current state. The list is read under a wait window that reports a failure as text, and that
// text is turned back into an exception for the callers' handlers.
void TfrmBillReport::LoadReportList(TBillType billType)
{
    DataSet rows;
    const bool showHidden = btnState->isChecked();
    const ReportCatalog reports = catalog();
    const QString failure =
        RunUnderWait([&] { rows = reports.list(billType, showHidden); }, QStringLiteral("正在载入模版文件..."));
    if (!failure.isEmpty())
        throw std::runtime_error(failure.toStdString());
    DBGrid->setDataSet(rows);
    // The first row is made current, so the run buttons have a template without a click; an empty
    // list selects nothing.
    if (DBGrid->model()->rowCount() > 0)
        DBGrid->view()->selectionModel()->setCurrentIndex(
            DBGrid->model()->index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// ---- the current template ---------------------------------------------------------------------

int TfrmBillReport::currentRow() const
{
    return DBGrid->currentRow();
}

// Returns false, after telling the user, when the grid is closed or empty, or when a name is
// needed but none is current. With no current row (-1) the name is empty, and callers that pass
// needName as false go on with it.
bool TfrmBillReport::currentTemplate(QString &name, bool needName)
{
    if (!DBGrid->isOpen() || DBGrid->model()->rowCount() == 0) {
        ShowInfo(QStringLiteral("没有报表记录"), kInfoTitle);
        return false;
    }
    const int row = currentRow();
    name = row < 0 ? QString() : DBGrid->model()->fieldValue(row, QStringLiteral("REPORTNAME")).toString().trimmed();
    if (needName && name.isEmpty()) {
        ShowInfo(QStringLiteral("请选择报表"), kInfoTitle);
        return false;
    }
    return true;
}

// The data set is copied, changed and set back whole, which resets the selection. The row is
// numbered in the data set, so viewRow maps it to where the grid shows it before it is made
// current again.
void TfrmBillReport::setCurrentValue(const QString &field, const QVariant &value)
{
    const int row = currentRow();
    if (row < 0)
        return;
    DataSetModel *model = DBGrid->model();
    DataSet rows = model->dataSet();
    rows.setValue(row, field, value);
    model->setDataSet(rows);
    DBGrid->view()->selectionModel()->setCurrentIndex(model->index(model->viewRow(row), 0),
                                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// ---- running a template -----------------------------------------------------------------------

void TfrmBillReport::btnYesClick(RunMode mode)
{
    QString name;
    if (!currentTemplate(name, true))
        return;
    // Only a print needs a printer; preview and design run with whatever the box holds, even
    // empty.
    const QString printer = ComboBox1->currentText().trimmed();
    if (mode == RunMode::Print && printer.isEmpty()) {
        // The window stays for the choice the list offers.
        ShowWarning(QStringLiteral("请选择打印机。"), QStringLiteral("系统警告"));
        ComboBox1->showPopup();
        return;
    }
    try {
        const QByteArray bytes = catalog().templateBytes(name);
        // A copy of the loaded data, carrying the form's current dates, is what the run sees.
        ReportData data = m_data;
        data.beginDate = FBeginDate;
        data.endDate = FEndDate;
        const RunOutcome outcome = runTemplate(bytes, mode, data, printer, this);
        // Only a run that reports it printed, for a form that has a bill code, marks that bill.
        if (outcome.printed && !m_billCode.isEmpty())
            PrintData::markPrinted(*dm(), MyBillType, m_billCode);
        // An empty designed template means the designer was closed without saving; nothing is
        // stored.
        if (mode == RunMode::Design && !outcome.designed.isEmpty()) {
            catalog().updateDesigned(name, outcome.designed);
            LoadReportList(MyBillType);
        }
    } catch (const std::exception &e) {
        ShowError(QStringLiteral("错误信息：") + errorText(e), kErrorTitle);
    }
    // The window closes after every run, including one that failed, unless the "do not close after
    // printing" option is on.
    if (printfclosefrm != 1)
        close();
}

// ---- the catalogue ----------------------------------------------------------------------------

void TfrmBillReport::btnEditNameClick()
{
    QString name;
    if (!currentTemplate(name, true))
        return;
    QString answer = name;
    // The box starts with the current name. A blank answer or the same name after trimming changes
    // nothing.
    if (!InputQuery(this, QStringLiteral("更改名称"), QStringLiteral("请输入报表名称："), answer))
        return;
    answer = answer.trimmed();
    if (answer.isEmpty() || answer == name)
        return;
    try {
        catalog().rename(name, answer);
        setCurrentValue(QStringLiteral("REPORTNAME"), answer);
    } catch (const std::exception &e) {
        ShowError(QStringLiteral("更改失败：") + errorText(e), kErrorTitle);
    }
}

void TfrmBillReport::btnEditSNClick()
{
    QString name;
    if (!currentTemplate(name, false))
        return;
    QString answer;
    if (!InputQuery(this, QStringLiteral("更改序号"), QStringLiteral("请输入序号数字："), answer))
        return;
    answer = answer.trimmed();
    if (answer.isEmpty())
        return;
    bool ok = false;
    // Text that is not a whole number, such as "3a", is refused with a message and nothing is
    // stored.
    const int orderNo = answer.toInt(&ok);
    if (!ok) {
        ShowInfo(QStringLiteral("不是合法的数字，请输入数字。"), kInfoTitle);
        return;
    }
    const QVariant current = DBGrid->model()->fieldValue(currentRow(), QStringLiteral("ORDERNO"));
    // Entering the number the row already has writes nothing; a row with no number yet is always
    // written.
    if (!current.isNull() && current.toInt() == orderNo)
        return;
    try {
        catalog().setOrder(name, orderNo);
        setCurrentValue(QStringLiteral("ORDERNO"), orderNo);
    } catch (const std::exception &e) {
        ShowError(QStringLiteral("修改失败：") + errorText(e), kErrorTitle);
    }
}

void TfrmBillReport::btnShowClick()
{
    QString name;
    if (!currentTemplate(name, false))
        return;
    try {
        catalog().setVisible(name, true);
        setCurrentValue(QStringLiteral("ISVISIBLE"), true);
    } catch (const std::exception &e) {
        ShowError(QStringLiteral("修改失败：") + errorText(e), kErrorTitle);
    }
}

void TfrmBillReport::btnHiClick()
{
    QString name;
    if (!currentTemplate(name, false))
        return;
    // The template stays listed, unticked, until the list is next loaded.
    try {
        catalog().setVisible(name, false);
        setCurrentValue(QStringLiteral("ISVISIBLE"), false);
    } catch (const std::exception &e) {
        ShowError(QStringLiteral("修改失败：") + errorText(e), kErrorTitle);
    }
}

void TfrmBillReport::btnDelClick()
{
    QString name;
    if (!currentTemplate(name, true))
        return;
    if (!ShowQuestion(QStringLiteral("是否要删除？"), QStringLiteral("系统询问")))
        return;
    try {
        // The template is removed under the bill type stored in its own row, while the list is
        // reloaded for the form's bill type.
        const int type = DBGrid->model()->fieldValue(currentRow(), QStringLiteral("TYPE")).toInt();
        catalog().remove(name, TBillType(type));
        LoadReportList(MyBillType);
    } catch (const std::exception &e) {
        ShowError(QStringLiteral("删除失败：") + errorText(e), kErrorTitle);
    }
}

void TfrmBillReport::btnInFRClick()
{
    if (!DBGrid->isOpen()) {
        ShowInfo(QStringLiteral("当前数据集不可用，请重新打开软件重试"), kInfoTitle);
        return;
    }
    ReportCatalog reports = catalog();
    // The import dialog checks a new name against the catalogue through this function. The
    // catalogue copy captured here is the same one that performs the import below.
    TfrmImPortReport dialog([reports](const QString &name) { return reports.hasName(name); }, this);
    ModalSeam::exec(dialog);
    // FisSelect stays false when the user cancels the dialog; nothing is read or imported.
    if (!dialog.FisSelect)
        return;
    try {
        const QString fileName = dialog.edtFileName->text().trimmed();
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error((QStringLiteral("无法读取文件：") + fileName).toStdString());
        const QByteArray bytes = file.readAll();
        reports.importTemplate(dialog.edtName->text(), MyBillType, bytes);
        LoadReportList(MyBillType);
        ShowInfo(QStringLiteral("导入成功，如需更改显示顺序，可点击更改序号进行排序"), kInfoTitle);
    } catch (const std::exception &e) {
        ShowError(QStringLiteral("导入失败：") + errorText(e), kErrorTitle);
    }
}

void TfrmBillReport::btnOutFRClick()
{
    QString name;
    if (!currentTemplate(name, false))
        return;
    // Read before the file is asked for: a template gone meanwhile asks nothing.
    std::optional<QByteArray> bytes;
    try {
        bytes = catalog().exportTemplate(name);
    } catch (const std::exception &e) {
        ShowError(QStringLiteral("导出失败：") + errorText(e), kErrorTitle);
        return;
    }
    // An empty result means the template is no longer in the catalogue, so the file dialog is
    // never shown.
    if (!bytes)
        return;
    // An existing file is replaced, whole or not at all.
    const QString chosen =
        ChooseSaveFile(this, FileChoice{QStringLiteral("SaveDialog1"), QStringLiteral("导出格式"), QString(),
                                        QStringLiteral("报表格式文件 (*.fr3)"), QString(), false});
    if (chosen.isEmpty())
        return;
    // The written name can differ from the one chosen, which is why the message reports fileName
    // and not chosen.
    const QString fileName = ReportCatalog::exportFileName(chosen);
    if (QString error; !writeWholeFile(fileName, *bytes, &error)) {
        ShowError(QStringLiteral("导出失败：") + error, kErrorTitle);
        return;
    }
    ShowInfo(QStringLiteral("已成功导出到：") + fileName, kInfoTitle);
}

// ---- settings ---------------------------------------------------------------------------------

void TfrmBillReport::btnStateClick()
{
    // The choice is saved before the reload, and a failed save does not stop the reload.
    writeSetting(QStringLiteral("reportsstate"), btnState->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    try {
        LoadReportList(MyBillType);
    } catch (const std::exception &e) {
        ShowError(QStringLiteral("载入报表数据出错：") + errorText(e), kErrorTitle);
    }
}

void TfrmBillReport::btnCloseFrmClick()
{
    printfclosefrm = btnCloseFrm->isChecked() ? 1 : 0;
    writeSetting(QStringLiteral("printfClosefrm"), QString::number(printfclosefrm));
}

void TfrmBillReport::ComboBox1Change()
{
    const QString printer = ComboBox1->currentText().trimmed();
    // An empty box is never saved, so clearing the list leaves the last printer in the file.
    if (!printer.isEmpty())
        writeSetting(QStringLiteral("Printer"), printer);
}

void TfrmBillReport::ComboBox1DropDown()
{
    // The typed or saved text is kept across the refill. Otherwise clearing and adding items would
    // replace it with the first printer.
    const QString text = ComboBox1->currentText();
    QStringList printers;
    try {
        // An installed printer list replaces the system's; if it throws, the error is shown and
        // the list stays as it was.
        printers = installedPrinterList() ? installedPrinterList()() : QPrinterInfo::availablePrinterNames();
    } catch (const std::exception &e) {
        ShowError(QStringLiteral("获取打印机失败：") + errorText(e), kErrorTitle);
        return;
    }
    // Signals are blocked for the refill, so clearing and adding items neither save a printer nor
    // report a change.
    const QSignalBlocker block(ComboBox1);
    ComboBox1->clear();
    ComboBox1->addItems(printers);
    ComboBox1->setEditText(text);
}
