#pragma once

#include "engine/documents/LineColumn.h"
#include "support/ScriptedResponder.h"
#include "windows/documents/TradeBillForm.h"
#include "windows/masterdata/Unit_SelectSp.h"
#include "windows/widgets/DataGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

// Steps of the flows that drive the program's windows as a user does.

// The view row of a grid whose field holds value, -1 when none does.
inline int viewRowOf(const DataGrid &grid, const QString &field, const QString &value)
{
    const DataSetModel *model = grid.model();
    for (int row = 0; row < model->rowCount(); ++row)
        if (model->fieldValue(model->dataRow(row), field).toString().trimmed() == value)
            return row;
    return -1;
}

// A mouse click on the row whose field holds value, as the user picks it.
inline void clickRow(DataGrid &grid, const QString &field, const QString &value)
{
    const int row = viewRowOf(grid, field, value);
    ASSERT_GE(row, 0) << value.toStdString();
    QTableView *view = grid.view();
    const QModelIndex index = view->model()->index(row, grid.model()->columnOfField(field));
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
}

inline void activate(QWidget &window)
{
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

// Drops a list down and takes the item with the keyboard.
inline void chooseItem(QComboBox *box, const QString &name)
{
    box->showPopup();
    const int index = box->findText(name);
    ASSERT_GE(index, 0) << name.toStdString();
    QAbstractItemView *popup = box->view();
    popup->setCurrentIndex(popup->model()->index(index, 0));
    QTest::keyClick(popup, Qt::Key_Return);
    ASSERT_EQ(box->currentText(), name);
}

// Types the quantity into the open quantity cell of the current line and confirms it with Enter.
inline void typeQuantity(TfrmTradeBillForm &form, const QString &qty)
{
    activate(form); // the pickers took the activation
    ASSERT_EQ(form.strGrid->Col(), TradeCol::SPQTY);
    ASSERT_TRUE(form.strGrid->isEditing()); // the goods pick leaves the cell open for the quantity
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, qty);
    // Enter moves on to the price cell; its release still reaches the closing quantity editor,
    // which must not write the quantity into the price.
    QTest::keyClick(editor, Qt::Key_Return);
}

// Opens the goods picker from the first line's code cell and chooses the goods. Returns the
// stock the picker showed for them.
inline QString pickGoods(TfrmTradeBillForm &form, const QString &code)
{
    form.strGrid->SelectCell(TradeCol::SPCODE, 1);
    EXPECT_TRUE(form.btnSelectSP->isVisible());
    QString shownStock;
    ScriptedResponder picker;
    picker.answerBy([&](QDialog &dialog) {
        auto &goods = dynamic_cast<TfrmSelectSp &>(dialog);
        const DataSetModel &rows = *goods.gdGrid->model();
        shownStock = rows.displayText(rows.dataRow(viewRowOf(*goods.gdGrid, QStringLiteral("SPCODE"), code)),
                                      QStringLiteral("SPQTY"));
        clickRow(*goods.gdGrid, QStringLiteral("SPCODE"), code);
        QTest::mouseClick(goods.btnSelect, Qt::LeftButton);
    });
    QTest::mouseClick(form.btnSelectSP, Qt::LeftButton);
    return shownStock;
}
