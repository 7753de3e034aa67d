/*
 * Initialisation dialog that lists the DataClearing tables, each with a check box, a description
 * and a status, and empties the checked ones in one background job. The four radio buttons only
 * set the check boxes: business tables, everything, all or none. The dialog starts at
 * kClosedHeight with the list placed below that height, and the advanced button toggles the fixed
 * height to show it. After a run, each row's status column shows 已清除, 已失败 or nothing.
 */
#include "windows/widgets/Unit_InitSys.h"

#include "engine/core/DataClearing.h"
#include "engine/core/UnitDm.h"
#include "windows/widgets/BackgroundWork.h"
#include "windows/widgets/CommonDialogs.h"

#include <QButtonGroup>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include <optional>
#include <stdexcept>

namespace {

constexpr int kWidth = 560;
const QString kCleared = QStringLiteral("已清除");
const QString kFailed = QStringLiteral("已失败");

// A radio button whose caption uses the bold variant of its current font.
QRadioButton *boldRadio(const QString &caption, QWidget *parent)
{
    auto *radio = new QRadioButton(caption, parent);
    QFont bold = radio->font();
    bold.setBold(true);
    radio->setFont(bold);
    return radio;
}

} // namespace

TfrmInitSys::TfrmInitSys(QWidget *parent) : TfrmBase(parent)
{
    setObjectName(QStringLiteral("frmInitSys"));
    setWindowTitle(QStringLiteral("系统初始化"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);

    // Placed by coordinates: the list lies below the closed dialog's height.
    RadioButton3 = boldRadio(QStringLiteral("清空业务数据，保留基础资料"), this);
    RadioButton3->setObjectName(QStringLiteral("RadioButton3"));
    RadioButton3->setGeometry(24, 14, 400, 22);
    Label1 = new QLabel(QStringLiteral("说明：此项操作会清空销售送货单、收款单等，只保留基础资料信息"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(44, 38, 500, 20);
    RadioButton4 = boldRadio(QStringLiteral("清空系统所有数据"), this);
    RadioButton4->setObjectName(QStringLiteral("RadioButton4"));
    RadioButton4->setGeometry(24, 70, 400, 22);
    Label2 = new QLabel(QStringLiteral("说明：此项操作将清空所有系统数据，操作前请谨慎"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(44, 94, 500, 20);
    btnYes = new QPushButton(QStringLiteral("开始清除(&Y)"), this);
    btnYes->setObjectName(QStringLiteral("btnYes"));
    btnYes->setGeometry(kWidth - 260, 136, 110, 30);
    BitBtn1 = new QPushButton(QStringLiteral("高级选项>>"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(kWidth - 140, 136, 110, 30);
    for (QPushButton *b : {btnYes, BitBtn1})
        b->setAutoDefault(false);

    lstView = new QTableWidget(0, 3, this);
    lstView->setObjectName(QStringLiteral("lstView"));
    // y = 198 + 4 = 202 and height 603 - 198 - 50 = 355. The list thus fills the extra part of the
    // open dialog, above the all/none radios at y 563.
    lstView->setGeometry(10, kClosedHeight + 4, kWidth - 20, kOpenHeight - kClosedHeight - 50);
    // The first column's header is empty; that column holds the table name and its check box.
    lstView->setHorizontalHeaderLabels({QString(), QStringLiteral("表名描述"), QStringLiteral("状态")});
    lstView->verticalHeader()->setVisible(false);
    lstView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstView->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstView->setShowGrid(true);
    lstView->setColumnWidth(NameColumn, 150);
    lstView->setColumnWidth(DescriptionColumn, 220);
    lstView->horizontalHeader()->setStretchLastSection(true);
    for (const DataClearing::Table &t : DataClearing::tables()) {
        // Tables with a blank name get no row.
        if (QString::fromLatin1(t.name).trimmed().isEmpty())
            continue;
        const int row = lstView->rowCount();
        lstView->insertRow(row);
        // Ends construction with an exception if the row was not added, before any item is put
        // into it.
        if (lstView->rowCount() != row + 1)
            throw std::runtime_error("添加项目失败。");
        auto *name = new QTableWidgetItem(QString::fromLatin1(t.name));
        // Only the name cell is user-checkable. Its check state is what isChecked, checkedTables
        // and the radios read and write.
        name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        name->setCheckState(Qt::Unchecked);
        lstView->setItem(row, NameColumn, name);
        auto *description = new QTableWidgetItem(QString::fromUtf8(t.description));
        description->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        lstView->setItem(row, DescriptionColumn, description);
        auto *status = new QTableWidgetItem;
        status->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        lstView->setItem(row, StatusColumn, status);
    }

    RadioButton1 = new QRadioButton(QStringLiteral("全选"), this);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton1->setGeometry(14, kOpenHeight - 40, 80, 22);
    RadioButton2 = new QRadioButton(QStringLiteral("全不选"), this);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    RadioButton2->setGeometry(104, kOpenHeight - 40, 80, 22);

    // One group: choosing "全选" or "全不选" drops the business choice, and with it the balances.
    m_choices = new QButtonGroup(this);
    for (QRadioButton *r : {RadioButton1, RadioButton2, RadioButton3, RadioButton4})
        m_choices->addButton(r);

    // Starts closed at 198 high, so the table list and the all/none radios lie outside the visible
    // area.
    setFixedSize(kWidth, kClosedHeight);

    connect(BitBtn1, &QPushButton::clicked, this, &TfrmInitSys::BitBtn1Click);
    connect(btnYes, &QPushButton::clicked, this, &TfrmInitSys::btnYesClick);
    connect(RadioButton1, &QRadioButton::clicked, this, &TfrmInitSys::RadioButton1Click);
    connect(RadioButton2, &QRadioButton::clicked, this, &TfrmInitSys::RadioButton2Click);
    connect(RadioButton3, &QRadioButton::clicked, this, &TfrmInitSys::RadioButton3Click);
    connect(RadioButton4, &QRadioButton::clicked, this, &TfrmInitSys::RadioButton4Click);
}

bool TfrmInitSys::isChecked(int row) const
{
    // The row must lie within 0 to rowCount() - 1, where the constructor filled every cell.
    return lstView->item(row, NameColumn)->checkState() == Qt::Checked;
}

void TfrmInitSys::setChecked(int row, bool checked)
{
    lstView->item(row, NameColumn)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

QString TfrmInitSys::status(int row) const
{
    return lstView->item(row, StatusColumn)->text();
}

void TfrmInitSys::setStatus(int row, const QString &text)
{
    lstView->item(row, StatusColumn)->setText(text);
}

int TfrmInitSys::rowOf(const QString &table) const
{
    // Compares the trimmed name case-insensitively, so "ABC " matches "abc". Returns -1 when no
    // row matches, including for an empty name, since blank names got no row.
    for (int row = 0; row < lstView->rowCount(); ++row)
        if (lstView->item(row, NameColumn)->text().trimmed().compare(table, Qt::CaseInsensitive) == 0)
            return row;
    return -1;
}

QStringList TfrmInitSys::checkedTables() const
{
    QStringList names;
    for (int row = 0; row < lstView->rowCount(); ++row)
        if (isChecked(row))
            names << lstView->item(row, NameColumn)->text().trimmed();
    return names;
}

void TfrmInitSys::BitBtn1Click()
{
    // Toggles between 198 and 603; any height other than the closed one counts as open.
    setFixedHeight(height() == kClosedHeight ? kOpenHeight : kClosedHeight);
}

void TfrmInitSys::RadioButton3Click()
{
    const QList<DataClearing::Table> &tables = DataClearing::tables();
    // Matches rows to DataClearing::tables() by position, checking a row when the table at the
    // same index is flagged business. Rows beyond that list end up unchecked.
    for (int row = 0; row < lstView->rowCount(); ++row)
        setChecked(row, row < tables.size() && tables[row].business);
}

void TfrmInitSys::RadioButton4Click()
{
    // Everything means every row checked, the same as 全选.
    RadioButton1Click();
}

void TfrmInitSys::RadioButton1Click()
{
    for (int row = 0; row < lstView->rowCount(); ++row)
        setChecked(row, true);
}

void TfrmInitSys::RadioButton2Click()
{
    for (int row = 0; row < lstView->rowCount(); ++row)
        setChecked(row, false);
}

void TfrmInitSys::btnYesClick()
{
    // The confirmation comes before the empty-selection check, so with nothing checked the user is
    // asked first and then warned.
    if (!ShowQuestion(QStringLiteral("是否真的要执行此操作，数据将不能再恢复，继续吗？"), QStringLiteral("系统询问")))
        return;
    // Read once before the job starts; the same list goes to clearTables and to forgetDefaults.
    const QStringList tables = checkedTables();
    if (tables.isEmpty()) {
        ShowWarning(QStringLiteral("至少要选中一个项目。"), QStringLiteral("系统警告"));
        return;
    }
    // Statuses from an earlier run are blanked before the new one.
    for (int row = 0; row < lstView->rowCount(); ++row)
        setStatus(row, QString());
    std::optional<DataClearing::Failure> failure;
    bool cleared = false;
    // The lambda works on the Tdm passed to it and only records its result in cleared or failure.
    // Both are read below, once RunInBackground has returned.
    const WorkOutcome outcome = RunInBackground(*this, [&](Tdm &own) {
        try {
            DataClearing(own).clearTables(tables);
            cleared = true;
        } catch (const DataClearing::Failure &e) {
            failure = e;
        }
    });
    // The emptied tables' defaults go even when the window was closed meanwhile.
    if (cleared)
        DataClearing::forgetDefaults(tables);
    // When the job was refused or abandoned, no message and no status is shown.
    if (outcome.state == WorkOutcome::State::Refused || outcome.state == WorkOutcome::State::Abandoned)
        return;
    if (outcome.failed())
        failure = DataClearing::Failure(QString(), SqlError(outcome.failure));
    if (failure) {
        QString text = QStringLiteral("清除失败，所有数据都没有被清除。");
        // For a known table, its row is marked 已失败 and the message names the table as the failure
        // reported it.
        if (const int row = rowOf(failure->table()); row >= 0) {
            setStatus(row, kFailed);
            text = QStringLiteral("清除数据表 %1 失败，所有数据都没有被清除。").arg(failure->table());
        }
        ShowError(text + QStringLiteral("\n错误信息：") + failure->message(), QStringLiteral("错误提示"));
        return;
    }
    // Only on success are the checked rows marked 已清除; unchecked rows stay blank.
    for (int row = 0; row < lstView->rowCount(); ++row)
        if (isChecked(row))
            setStatus(row, kCleared);
}
