/*
 * Runs SQL typed or loaded into the editor, with a result grid below it: the top bar picks query
 * or update mode and runs, loads a file, clears the editor or exits. A query fills the grid with
 * the rows SqlToolStore returns and fits the columns to them; an update reports only success or
 * failure. Each run, and every way of closing, first drops the previous result through
 * closeResult, so the grid holds at most the latest query's rows.
 */
#include "windows/widgets/Unit_SQL.h"

#include "engine/core/SqlError.h"
#include "engine/core/SqlToolStore.h"
#include "engine/core/UnitDm.h"
#include "windows/widgets/CommonDialogs.h"
#include "windows/widgets/DataGrid.h"
#include "windows/widgets/FileChoice.h"
#include "windows/widgets/WaitCursor.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace {
const QString kWarningTitle = QStringLiteral("系统警告");
} // namespace

TfrmSQL::TfrmSQL(QWidget *parent) : TfrmBase(parent)
{
    setObjectName(QStringLiteral("frmSQL"));
    setWindowTitle(QStringLiteral("SQL脚本维护工具"));
    // These flags replace the defaults, leaving a dialog with only a title bar, a close button and
    // a maximise button.
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    RadioButton1 = new QRadioButton(QStringLiteral("查询命令"), Panel1);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton2 = new QRadioButton(QStringLiteral("更新命令"), Panel1);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    // Update mode is the one selected when the window opens.
    RadioButton2->setChecked(true);
    BitBtn1 = new QPushButton(QStringLiteral("执行"), Panel1);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("载入SQL文件"), Panel1);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn3 = new QPushButton(QStringLiteral("退出"), Panel1);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    BitBtn4 = new QPushButton(QStringLiteral("清空命令"), Panel1);
    BitBtn4->setObjectName(QStringLiteral("BitBtn4"));
    auto *bar = new QHBoxLayout(Panel1);
    bar->addWidget(RadioButton1);
    bar->addWidget(RadioButton2);
    bar->addSpacing(20);
    // With autoDefault off, a button that takes the focus does not become the one Enter presses,
    // so Enter is not taken from the editor by a button.
    for (QPushButton *b : {BitBtn1, BitBtn2, BitBtn4, BitBtn3}) {
        b->setAutoDefault(false);
        bar->addWidget(b);
    }
    bar->addStretch(1);

    mmSQL = new QPlainTextEdit(this);
    mmSQL->setObjectName(QStringLiteral("mmSQL"));
    QFont fixed(QStringLiteral("Courier New"));
    fixed.setStyleHint(QFont::TypeWriter); // another fixed-pitch font where it is missing
    fixed.setPixelSize(12);
    mmSQL->setFont(fixed);
    mmSQL->setLineWrapMode(QPlainTextEdit::NoWrap);

    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));

    Splitter1 = new QSplitter(Qt::Vertical, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->addWidget(mmSQL);
    Splitter1->addWidget(DBGridEh1);
    // Extra height on resize goes to the grid; the editor keeps its size.
    Splitter1->setStretchFactor(1, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Panel1);
    layout->addWidget(Splitter1, 1);
    resize(860, 600);

    connect(BitBtn1, &QPushButton::clicked, this, &TfrmSQL::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TfrmSQL::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TfrmSQL::BitBtn3Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TfrmSQL::BitBtn4Click);

    // Focus starts in the editor so the user can type at once.
    mmSQL->setFocus();
}

bool TfrmSQL::FormKeyPress(QKeyEvent *)
{
    // Returns false for every key without looking at it.
    return false;
}

void TfrmSQL::closeResult()
{
    // Closes the grid's model, so the rows of the last query are released rather than kept while
    // the window stays open.
    DBGridEh1->model()->close();
}

void TfrmSQL::done(int result)
{
    // Closing by any means (退出, the close box, Escape) drops the result.
    closeResult();
    // The result is dropped first, so it goes even when the base class ends the dialog.
    TfrmBase::done(result);
}

void TfrmSQL::BitBtn1Click()
{
    // The trimmed text is checked for emptiness and is what a query runs; the update path below
    // sends the editor text untrimmed.
    const QString text = mmSQL->toPlainText().trimmed();
    if (text.isEmpty()) {
        ShowWarning(QStringLiteral("SQL命令不能为空。"), kWarningTitle);
        mmSQL->setFocus();
        return;
    }
    // The old result is dropped before either mode runs, so a failed query leaves an empty grid
    // rather than stale rows.
    closeResult();
    if (RadioButton1->isChecked()) {
        try {
            DataSet rows;
            {
                // The wait cursor is scoped to the call, so it is restored before the grid fills
                // or any message box appears, also when the call throws.
                WaitCursor wait;
                rows = SqlToolStore(*dm()).query(text);
            }
            DBGridEh1->setDataSet(std::move(rows));
            // Columns are sized only after the rows are in the grid, so the widths fit the new
            // data.
            AutoFitGridColumns(*DBGridEh1->view());
        } catch (const std::exception &e) {
            // On failure the grid stays empty, because the previous result was already closed.
            ShowWarning(QStringLiteral("查询失败：") + errorText(e), kWarningTitle);
        }
        return;
    }
    try {
        {
            WaitCursor wait;
            // The wait cursor covers only the update itself, so the success or failure message
            // below is shown with the normal cursor.
            SqlToolStore(*dm()).update(mmSQL->toPlainText());
        }
        ShowInfo(QStringLiteral("更新成功。"), QStringLiteral("友情提示"));
    } catch (const std::exception &e) {
        ShowWarning(QStringLiteral("更新失败：") + errorText(e), kWarningTitle);
    }
}

void TfrmSQL::BitBtn2Click()
{
    const QString path = ChooseOpenFile(this, {.objectName = QStringLiteral("OpenDialog1"),
                                               .title = QStringLiteral("载入SQL文件"),
                                               .filter = QStringLiteral("*.txt (*.txt);;*.sql (*.sql)")});
    // An empty path means the user cancelled the file dialog; the editor is left as it is.
    if (path.isEmpty())
        return;
    try {
        // The editor is replaced only when the read succeeds; on a failure it keeps its text and
        // what() is decoded as UTF-8 for the message.
        mmSQL->setPlainText(SqlToolStore::readScriptFile(path));
    } catch (const std::exception &e) {
        ShowWarning(QStringLiteral("载入文件失败：") + QString::fromUtf8(e.what()), kWarningTitle);
    }
}

void TfrmSQL::BitBtn3Click()
{
    // close() passes through done, so the result is dropped here too.
    close();
}

void TfrmSQL::BitBtn4Click()
{
    // Clearing the editor keeps the last result in the grid; only a new run or closing the window
    // drops it.
    mmSQL->clear();
    mmSQL->setFocus();
}
