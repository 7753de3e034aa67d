/*
 * Lets the user choose which columns of a table view are shown. ShowME keeps the grid, lists each
 * column from 1 up that has a header title, checked while the column is visible, and runs the
 * dialog modally. After a confirmation, btnSaveClick applies the checks by looking each listed
 * title up in the header again. Several columns with one title therefore all follow the list, and
 * the last row with that title wins.
 */
#include "windows/widgets/Unit_strGridColSet.h"

#include "windows/widgets/CommonDialogs.h"
#include "windows/widgets/ModalSeam.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

TfrmstrGridColSet::TfrmstrGridColSet(QWidget *parent) : TfrmBase(parent)
{
    setObjectName(QStringLiteral("frmstrGridColSet"));
    setWindowTitle(QStringLiteral("表格列设置"));

    lView = new QTreeWidget(this);
    lView->setObjectName(QStringLiteral("lView"));
    lView->setRootIsDecorated(false);
    lView->setHeaderLabels({QStringLiteral("是否显示"), QStringLiteral("列名")});

    btnSave = new QPushButton(QStringLiteral("保存设置"), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnSave->setStyleSheet(QStringLiteral("color: red;"));
    btnClose = new QPushButton(QStringLiteral("关闭"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(btnSave);
    buttons->addWidget(btnClose);
    buttons->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(lView, 1);
    layout->addLayout(buttons);
    resize(360, 420);

    connect(btnSave, &QPushButton::clicked, this, &TfrmstrGridColSet::btnSaveClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
}

QString TfrmstrGridColSet::titleOf(int column) const
{
    // Trimmed so that headers padded with spaces are listed and matched by their bare text.
    return strGrid->model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString().trimmed();
}

void TfrmstrGridColSet::ShowME(QTableView *stringGrid)
{
    if (!stringGrid || !stringGrid->model())
        return;
    strGrid = stringGrid;
    lView->clear();
    for (int column = 1; column < stringGrid->model()->columnCount(); ++column) {
        const QString title = titleOf(column);
        if (title.isEmpty())
            continue;
        auto *item = new QTreeWidgetItem(lView);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, stringGrid->isColumnHidden(column) ? Qt::Unchecked : Qt::Checked);
        item->setText(1, title);
    }
    ModalSeam::exec(*this);
}

void TfrmstrGridColSet::btnSaveClick()
{
    // strGrid is a QPointer, so a grid destroyed while the dialog is open reads as null here and
    // the save does nothing.
    if (!strGrid || !strGrid->model())
        return;
    // Answering no keeps the dialog open with the checks as they are.
    if (!ShowQuestion(QStringLiteral("确定要设置当前表格列参数吗？"), QStringLiteral("系统询问")))
        return;
    for (int i = 0; i < lView->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = lView->topLevelItem(i);
        const QString caption = item->text(1).trimmed();
        const bool checked = item->checkState(0) == Qt::Checked;
        for (int column = 1; column < strGrid->model()->columnCount(); ++column) {
            if (titleOf(column) != caption)
                continue;
            // A visible column that stays checked keeps its width; only a column brought back from
            // hidden gets kShownWidth, 70.
            if (!checked) {
                strGrid->hideColumn(column);
            } else if (strGrid->isColumnHidden(column)) {
                strGrid->showColumn(column);
                strGrid->setColumnWidth(column, kShownWidth);
            }
        }
    }
    ShowInfo(QStringLiteral("设置成功。"), QStringLiteral("友情提示"));
    accept();
}
