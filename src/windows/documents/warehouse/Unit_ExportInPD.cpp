/*
 * A dialog that gathers barcode and quantity rows from scanner text files into m_rows, shows them
 * in strGrid with their count in edtQty, and ends with iFlag set once rows exist. BitBtn1 reads a
 * file with the chosen separator and appends rows up to kMaxRows in total, BitBtn2 finishes, and
 * BitBtn3 empties the table. Every change to m_rows is followed by showRows, which rebuilds the
 * grid from it.
 */
#include "windows/documents/warehouse/Unit_ExportInPD.h"

#include "engine/core/Settings.h"
#include "windows/widgets/CommonDialogs.h"
#include "windows/widgets/DataGrid.h"
#include "windows/widgets/FileChoice.h"
#include "windows/widgets/TypingRefuser.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kInfoTitle = QStringLiteral("友情提示");

} // namespace

TfrmExportInPD::TfrmExportInPD(QWidget *parent) : TfrmBase(parent)
{
    setObjectName(QStringLiteral("frmExportInPD"));
    setWindowTitle(QStringLiteral("盘点机数据导入"));
    resize(520, 560);

    auto *layout = new QVBoxLayout(this);
    for (const char *text : {"1.导入TXT文件，分成两列，即条码和数量，单次导入最多1000条",
                             "2.导入文件后点生成盘点按钮即可把数据导入到盘点单中",
                             "3.导入前请选择好条码与数量之间的分隔符，否则显示不正确"}) {
        auto *l = new QLabel(QString::fromUtf8(text), this);
        l->setStyleSheet(QStringLiteral("color: red;"));
        layout->addWidget(l);
    }
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems({QStringLiteral("逗号"), QStringLiteral("TAB制表符")});
    // Starting at index -1 leaves the separator unchosen, so BitBtn1Click makes the user pick one
    // before any file is read.
    ComboBox1->setCurrentIndex(-1);
    ComboBox1->installEventFilter(new TypingRefuser(ComboBox1));
    edtQty = new QLineEdit(QStringLiteral("0"), this);
    edtQty->setObjectName(QStringLiteral("edtQty"));
    edtQty->setReadOnly(true);
    auto *options = new QHBoxLayout;
    options->addWidget(new QLabel(QStringLiteral("请选择条码与数量的分隔符"), this));
    options->addWidget(ComboBox1);
    options->addSpacing(16);
    options->addWidget(new QLabel(QStringLiteral("共计行数"), this));
    options->addWidget(edtQty);
    options->addStretch(1);
    layout->addLayout(options);

    strGrid = new DataGrid(this);
    strGrid->setObjectName(QStringLiteral("strGrid"));
    strGrid->setColumns(
        {{QStringLiteral("SPSN"), QStringLiteral("条形码"), 241}, {QStringLiteral("QTY"), QStringLiteral("数量"), 88}});
    strGrid->model()->setDisplayFormat(QStringLiteral("QTY"), globals().CountSet,
                                       DataSetModel::Decimals::KeptBeyondPattern);
    layout->addWidget(strGrid, 1);

    auto button = [this](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        // With autoDefault off, a focused button does not become the default, so Enter doesn't
        // start an import, a finish or a clear.
        b->setAutoDefault(false);
        return b;
    };
    BitBtn1 = button("BitBtn1", QStringLiteral("导入TXT文件"));
    BitBtn2 = button("BitBtn2", QStringLiteral("生成盘点"));
    BitBtn2->setStyleSheet(QStringLiteral("color: red;"));
    BitBtn3 = button("BitBtn3", QStringLiteral("清空表格"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton *b : {BitBtn1, BitBtn2, BitBtn3})
        buttons->addWidget(b);
    layout->addLayout(buttons);

    connect(BitBtn1, &QPushButton::clicked, this, &TfrmExportInPD::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TfrmExportInPD::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TfrmExportInPD::BitBtn3Click);
    // Shows an empty grid and a count of 0 before any file is read.
    showRows();
}

void TfrmExportInPD::showRows()
{
    // The grid's data set is rebuilt from m_rows on each call rather than edited in place, so
    // m_rows alone holds the rows.
    DataSet rows({QStringLiteral("SPSN"), QStringLiteral("QTY")});
    for (const ScannedCount &row : m_rows)
        rows.appendRow({row.barcode, QVariant::fromValue(row.qty)});
    strGrid->setDataSet(std::move(rows));
    edtQty->setText(QString::number(m_rows.size()));
}

void TfrmExportInPD::BitBtn1Click()
{
    // currentText is empty while the index is -1; the popup opens so the choice can be made at
    // once.
    if (ComboBox1->currentText().trimmed().isEmpty()) {
        ShowInfo(QStringLiteral("请选择条码与数量之间的分隔符"), kInfoTitle);
        ComboBox1->setFocus();
        ComboBox1->showPopup();
        return;
    }
    // Index 1 is the TAB item; index 0, the comma item, gives Comma.
    const ScannerSeparator separator = ComboBox1->currentIndex() == 1 ? ScannerSeparator::Tab : ScannerSeparator::Comma;
    const QString file = ChooseOpenFile(this, {QStringLiteral("OpenDialog1"), QStringLiteral("打开"), QString(),
                                               QStringLiteral("txt文本文件 (*.txt)")});
    if (file.isEmpty())
        return;
    // room is how many more rows fit. For example, if kMaxRows is 1000, as the messages say, 950
    // rows held leave room 50, which readScannerFile gets as its limit. A full table refuses the
    // file before reading it.
    const int room = kMaxRows - int(m_rows.size());
    if (room <= 0) {
        ShowInfo(QStringLiteral("表格已满1000行，没有导入该文件。"), kInfoTitle);
        return;
    }
    ScannerFileResult read;
    try {
        read = readScannerFile(file, separator, room);
    } catch (const ScannerFileError &e) {
        // Nothing of a bad file is taken; the rows read before stay.
        ShowError(e.message(), QStringLiteral("错误提示"));
        return;
    }
    // This file's rows go after those already held, so several files build up one table.
    m_rows += read.rows;
    showRows();
    // truncated reports that rows beyond room were not taken; the rows already added stay.
    if (read.truncated)
        ShowInfo(QStringLiteral("表格已满1000行，文件其余的行没有导入。"), kInfoTitle);
}

void TfrmExportInPD::BitBtn2Click()
{
    // With no rows, the dialog stays open and iFlag is left as it was.
    if (m_rows.isEmpty()) {
        ShowInfo(QStringLiteral("请导入盘点机的TXT文件数据。"), kInfoTitle);
        return;
    }
    // iFlag is set before accept(), so it is already true when the dialog ends.
    iFlag = true;
    accept();
}

void TfrmExportInPD::BitBtn3Click()
{
    if (!ShowQuestion(QStringLiteral("确定要清除表格中的数据吗？"), QStringLiteral("系统询问")))
        return;
    m_rows.clear();
    showRows();
}
