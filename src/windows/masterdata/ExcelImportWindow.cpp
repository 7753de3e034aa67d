/*
 * Drives one master-data import window from a MasterImport description. A load reads the chosen
 * workbook and its first sheet in the background, and only a finished load replaces the kept
 * workbook, the sheet list and the grid; picking another sheet reads that sheet the same way. The
 * step-two boxes are built from the description: column boxes refilled from the loaded sheet, and
 * fixed choice or class boxes. Importing gathers each box's text by box name, lets MasterImporter
 * name a missing box, then runs on its own Tdm in the background and reports the outcome.
 */
#include "windows/masterdata/ExcelImportWindow.h"

#include "engine/core/UnitDm.h"
#include "engine/masterdata/MasterImporter.h"
#include "engine/masterdata/Workbook.h"
#include "windows/widgets/BackgroundWork.h"
#include "windows/widgets/CommonDialogs.h"
#include "windows/widgets/DataGrid.h"
#include "windows/widgets/FileChoice.h"
#include "windows/widgets/TypingRefuser.h"
#include "windows/widgets/Unit_ClassSelect.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const QString kErrorTitle = QStringLiteral("错误提示");
constexpr int kBoxWidth = 150;

// A box that asks before it drops down: a column box refills its items from the loaded sheet,
// the class box opens the class picker instead of a list.
class StepTwoBox : public QComboBox {
public:
    using QComboBox::QComboBox;
    // Asked each time the list would drop down; when it is set and returns false, the popup is
    // skipped.
    std::function<bool()> beforePopup; // false: no list drops down

    void showPopup() override
    {
        if (beforePopup && !beforePopup())
            return;
        QComboBox::showPopup();
    }
};

// Puts a text into a box that offers no such item: the box's one item becomes that text.
void setBoxText(QComboBox *box, const QString &text)
{
    // Clearing first leaves the text as the box's only item, so a second class chosen replaces the
    // first.
    box->clear();
    box->addItem(text);
    box->setCurrentIndex(0);
}

} // namespace

ExcelImportWindow::ExcelImportWindow(const MasterImport &kind, QWidget *parent) : TfrmBase(parent), m_kind(kind)
{
    setObjectName(kind.objectName);
    setWindowTitle(kind.caption);
    resize(960, 640);
    // One refuser filters the events of the sheet box and of every step-two box.
    auto *refuser = new TypingRefuser(this);

    auto button = [this](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        // With auto-default off, Enter never clicks one of these buttons.
        b->setAutoDefault(false);
        return b;
    };

    // Step one.
    auto *stepOne = new QGroupBox(QStringLiteral("第一步：点击载入Excel文件"), this);
    btnFast = button("btnFast", QStringLiteral("载入Excel文件（高速模式）"));
    btnCompatible = button("btnCompatible", QStringLiteral("载入Excel文件（兼容模式）"));
    cbbSheet = new QComboBox(this);
    cbbSheet->setObjectName(QStringLiteral("cbbSheet"));
    cbbSheet->setMinimumWidth(kBoxWidth);
    cbbSheet->installEventFilter(refuser);
    auto *fastNote = new QLabel(
        QStringLiteral("高速模式：适合大多数情况下使用（推荐），如果载入文件提示出错，可以选择兼容模式"), this);
    auto *compatibleNote = new QLabel(
        QStringLiteral("兼容模式：相对高速模式，载入速度较慢，但是兼容性好，几乎兼容所有微软Excel和Wps"), this);
    auto *loadRow = new QHBoxLayout;
    loadRow->addWidget(btnFast);
    loadRow->addWidget(btnCompatible);
    loadRow->addSpacing(16);
    loadRow->addWidget(new QLabel(QStringLiteral("Excel工作表"), this));
    loadRow->addWidget(cbbSheet);
    loadRow->addStretch(1);
    auto *stepOneLayout = new QVBoxLayout(stepOne);
    stepOneLayout->addLayout(loadRow);
    stepOneLayout->addWidget(fastNote);
    stepOneLayout->addWidget(compatibleNote);

    DBGrid = new DataGrid(this);
    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    DBGrid->view()->verticalHeader()->setVisible(true); // record numbers

    // Step two: the column boxes, then the boxes whose choice holds for every row.
    auto *stepTwo = new QGroupBox(QStringLiteral("第二步：选择EXCEL字段对应软件中的字段（红色字段为必选）"), this);
    auto *boxes = new QGridLayout;
    int place = 0;
    // Places label and box pairs four to a row: the sixth box (place 5) goes in row 1, its label
    // in column 2 and the box in column 3. The label's object name is "lbl" plus the box name past
    // its first three letters, so "cbbSpCode" is labelled "lblSpCode".
    auto addBox = [&](const QString &name, const QString &label, bool required) {
        auto *combo = new StepTwoBox(this);
        combo->setObjectName(name);
        combo->setMinimumWidth(kBoxWidth);
        combo->installEventFilter(refuser);
        auto *caption = new QLabel(label, this);
        caption->setObjectName(QStringLiteral("lbl") + name.mid(3));
        if (required)
            caption->setStyleSheet(QStringLiteral("color: red;"));
        constexpr int kPairsPerRow = 4;
        boxes->addWidget(caption, place / kPairsPerRow, (place % kPairsPerRow) * 2, Qt::AlignRight);
        boxes->addWidget(combo, place / kPairsPerRow, (place % kPairsPerRow) * 2 + 1);
        ++place;
        // Every box lands in m_boxes under its object name, which is how box() and btnImportClick
        // find it.
        m_boxes.insert(name, combo);
        return combo;
    };
    for (const ImportColumnBox &column : m_kind.columns) {
        // A column box is marked required when its description carries a missing-box message.
        StepTwoBox *combo = addBox(column.box, column.label, !column.missing.isEmpty());
        // While a sheet is open, the items are rebuilt from its column names on every drop-down,
        // so a sheet loaded later is offered. The chosen text stays chosen when the new sheet
        // still has that column; otherwise findText gives -1 and nothing is chosen. With no sheet
        // open, the old items drop down unchanged.
        combo->beforePopup = [this, combo] {
            if (!DBGrid->isOpen())
                return true;
            const QString chosen = combo->currentText();
            combo->clear();
            combo->addItems(sheet().columns());
            combo->setCurrentIndex(combo->findText(chosen));
            return true;
        };
    }
    for (const ImportChoiceBox &choice : m_kind.choices) {
        // Every choice box is required. A class box never drops its list: the picker opens
        // instead, and only a class chosen there changes the text.
        StepTwoBox *combo = addBox(choice.box, choice.label, true);
        if (choice.kind == ImportChoiceBox::Kind::Class) {
            const QString table = choice.classTable;
            combo->beforePopup = [this, combo, table] {
                chooseClass(combo, table);
                return false;
            };
        } else {
            // Other choices offer their fixed items, with the first one chosen.
            combo->addItems(choice.items);
            combo->setCurrentIndex(0);
        }
    }
    btnImport = button("btnImport", QStringLiteral("开始导入"));
    btnTemplate = button("btnTemplate", QStringLiteral("打开模板"));
    btnClose = button("btnClose", QStringLiteral("关闭"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton *b : {btnImport, btnTemplate, btnClose})
        buttons->addWidget(b);
    auto *stepTwoLayout = new QVBoxLayout(stepTwo);
    stepTwoLayout->addLayout(boxes);
    stepTwoLayout->addLayout(buttons);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(stepOne);
    layout->addWidget(DBGrid, 1);
    layout->addWidget(stepTwo);

    connect(btnFast, &QPushButton::clicked, this, &ExcelImportWindow::btnFastClick);
    connect(btnCompatible, &QPushButton::clicked, this, &ExcelImportWindow::btnCompatibleClick);
    // activated fires only on the user's pick, not on the setCurrentIndex calls in load, showSheet
    // and cbbSheetChange, so those calls never re-read a sheet.
    connect(cbbSheet, &QComboBox::activated, this, &ExcelImportWindow::cbbSheetChange);
    connect(btnImport, &QPushButton::clicked, this, &ExcelImportWindow::btnImportClick);
    connect(btnTemplate, &QPushButton::clicked, this, &ExcelImportWindow::btnTemplateClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
}

ExcelImportWindow::~ExcelImportWindow() = default;

const DataSet &ExcelImportWindow::sheet() const
{
    return DBGrid->model()->dataSet();
}

QComboBox *ExcelImportWindow::box(const QString &name) const
{
    return m_boxes.value(name);
}

void ExcelImportWindow::btnFastClick()
{
    load(1);
}

void ExcelImportWindow::btnCompatibleClick()
{
    load(2);
}

// Mode 1 reads typed values and mode 2 reads text; iType carries the mode to cbbSheetChange.
void ExcelImportWindow::load(int mode)
{
    iType = mode;
    const QString file =
        ChooseOpenFile(this, {QStringLiteral("OpenDlg"), QStringLiteral("打开"), QString(),
                              QStringLiteral("EXCEL文件 (*.xls *.xlsx *.XLS *.XLSX)"), QStringLiteral("xls")});
    if (file.isEmpty())
        return;
    strExcel = file;
    const SheetValues values = mode == 1 ? SheetValues::Typed : SheetValues::Text;
    std::unique_ptr<Workbook> book;
    DataSet rows;
    // The workbook and its first sheet replace what was loaded only when both could be read.
    const WorkOutcome outcome = RunInBackground(*this, [&] {
        book = std::make_unique<Workbook>(Workbook::open(file));
        if (!book->sheetNames().isEmpty())
            rows = book->readSheet(0, values);
    });
    // A failure is reported with a prefix for the mode; the high-speed prefix points to the
    // compatible mode.
    if (outcome.failed())
        ShowError((mode == 1 ? QStringLiteral("载入EXCEL文件错误，可以尝试使用兼容模式载入：")
                             : QStringLiteral("兼容模式载入EXCEL文件错误：")) +
                      outcome.failure,
                  kErrorTitle);
    // Any outcome other than done, failed or not, keeps the previous workbook and grid.
    if (!outcome.done())
        return;
    m_workbook = std::move(book);
    cbbSheet->clear();
    cbbSheet->addItems(m_workbook->sheetNames());
    // Sheet 0 is shown, or -1 when the workbook has no sheets.
    showSheet(std::move(rows), cbbSheet->count() > 0 ? 0 : -1);
}

void ExcelImportWindow::cbbSheetChange(int index)
{
    // Nothing is read without a workbook, with no selection, or for the sheet already shown.
    if (!m_workbook || index < 0 || index == m_sheetIndex)
        return;
    DataSet rows;
    const SheetValues values = iType == 1 ? SheetValues::Typed : SheetValues::Text;
    const WorkOutcome outcome = RunInBackground(*this, [&] { rows = m_workbook->readSheet(index, values); });
    // A read that did not finish puts the box back on the shown sheet; only a failure also shows
    // an error.
    if (!outcome.done()) {
        cbbSheet->setCurrentIndex(m_sheetIndex); // the sheet shown stays
        if (outcome.failed())
            ShowError(outcome.failure, kErrorTitle);
        return;
    }
    showSheet(std::move(rows), index);
}

void ExcelImportWindow::showSheet(DataSet rows, int sheetIndex)
{
    // m_sheetIndex is what cbbSheetChange compares against and falls back to.
    m_sheetIndex = sheetIndex;
    cbbSheet->setCurrentIndex(sheetIndex);
    // A sheet without columns closes the grid's model instead of showing an empty table.
    if (rows.columnCount() == 0)
        DBGrid->model()->close();
    else
        DBGrid->setDataSet(std::move(rows));
    AutoFitGridColumns(*DBGrid->view());
}

// Picking nothing leaves the box's text as it was.
void ExcelImportWindow::chooseClass(QComboBox *combo, const QString &classTable)
{
    TfrmClassSelect picker(this);
    picker.ShowMe(classTable);
    if (!picker.GetClass().isEmpty())
        setBoxText(combo, picker.GetClass());
}

// Points the user at a missing box; a name with no box does nothing.
void ExcelImportWindow::dropDown(const QString &boxName)
{
    if (QComboBox *combo = box(boxName)) {
        combo->setFocus();
        combo->showPopup();
    }
}

void ExcelImportWindow::btnImportClick()
{
    ImportChoices choices;
    // Choices are keyed by box name and hold each box's current text, which is empty for a box
    // with nothing chosen.
    for (auto it = m_boxes.constBegin(); it != m_boxes.constEnd(); ++it)
        choices.insert(it.key(), it.value()->currentText());
    // The check runs on dm() before any background work. The first missing box is warned about and
    // then dropped down, so a class box opens the picker.
    if (const auto missing = MasterImporter(*dm(), m_kind).missingBox(choices)) {
        ShowWarning(missing->warning, QStringLiteral("系统警告"));
        dropDown(missing->box);
        return;
    }
    int written = 0;
    std::optional<ImportRefusal> refusal;
    // The import works on a copy of the sheet, taken here before the background work starts.
    const DataSet rows = sheet();
    const WorkOutcome outcome = RunInBackground(
        *this,
        [&](Tdm &own) {
            try {
                // The import runs on the Tdm that the background work hands in, not on dm().
                written = MasterImporter(own, m_kind).run(rows, choices);
            } catch (const ImportRefusal &e) {
                refusal = e;
            }
        },
        QStringLiteral("正在导入资料，请稍候..."));
    // Refused or abandoned work shows nothing more.
    if (outcome.state == WorkOutcome::State::Refused || outcome.state == WorkOutcome::State::Abandoned)
        return;
    if (refusal) {
        switch (refusal->box()) {
        case ImportRefusal::Box::Info:
            ShowInfo(refusal->message(), refusal->title());
            break;
        case ImportRefusal::Box::Warning:
            ShowWarning(refusal->message(), refusal->title());
            break;
        case ImportRefusal::Box::Error:
            ShowError(refusal->message(), refusal->title());
            break;
        }
        return;
    }
    if (outcome.failed()) {
        ShowError(QString::fromUtf8(MasterImport::kFailed) + outcome.failure, kErrorTitle);
        return;
    }
    // Success reports the count that run returned and closes the window as accepted.
    ShowInfo(QString::fromUtf8(MasterImport::kDone).arg(written), QStringLiteral("友情提示"));
    accept();
}

void ExcelImportWindow::btnTemplateClick()
{
    // Templates live in the Excel folder beside the executable; openFile, when set, opens them in
    // place of the desktop.
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/Excel/") + m_kind.templateFile;
    if (openFile)
        openFile(path);
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(path)); // a failure of the desktop is not reported
}

void offerImportInPlaceOfPrint(QToolButton *printButton, QWidget *list, std::function<void()> showImport,
                               std::function<void()> afterImport)
{
    printButton->setText(QStringLiteral("导入"));
    printButton->setEnabled(true);
    printButton->show();
    // Every earlier clicked connection from the button to the list is removed, so the list's print
    // no longer runs.
    QObject::disconnect(printButton, &QToolButton::clicked, list, nullptr);
    // afterImport runs after every showing of the import window, whatever it returned; the
    // connection ends when the list is destroyed.
    QObject::connect(printButton, &QToolButton::clicked, list,
                     [showImport = std::move(showImport), afterImport = std::move(afterImport)] {
                         showImport();
                         afterImport();
                     });
}
