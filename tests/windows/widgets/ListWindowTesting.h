#pragma once

#include "engine/core/UnitDm.h"
#include "windows/widgets/DataGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

#include <initializer_list>

// Helpers of the list-window tests.
namespace ListWindowTesting {

// Reads the operator's rights as his login does; windows apply them when first shown.
inline void loadRights(Tdm &dm, const QString &userCode)
{
    globals().sUserCode = userCode;
    dm.loadRights();
}

// A catalogue entry of a window (upKey 0, ifForm 1) or of one of its controls, with the right of
// operator E00001 to it.
struct ModuleRight {
    int key, upKey;
    const char *name;
    int ifForm, canPop;
};
inline void grantModules(Tdm &dm, std::initializer_list<ModuleRight> rights)
{
    for (const ModuleRight &r : rights) {
        dm.exec(
            QStringLiteral(
                "INSERT INTO ZLFUNMODULE (MAINKEY, UPKEY, MODULEENNAME, MODULECHNAME, IFFORM) VALUES (?, ?, ?, 'c', ?)"),
            {r.key, r.upKey, QString::fromLatin1(r.name), r.ifForm});
        dm.exec(QStringLiteral(
                    "INSERT INTO ZLUSERMODULE (USERCODE, MAINKEY, MODULEENNAME, CANPOP) VALUES ('E00001', ?, ?, ?)"),
                {r.key, QString::fromLatin1(r.name), r.canPop});
    }
}

// Shows the window and makes it the active one, so that its short cuts work.
inline void showActive(QWidget &window)
{
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

// A field's values in the grid's row order.
inline QStringList fieldValues(const DataGrid &grid, const QString &field)
{
    QStringList result;
    const DataSetModel *model = grid.model();
    for (int row = 0; row < model->rowCount(); ++row)
        result << model->fieldValue(model->dataRow(row), field).toString();
    return result;
}

// Chooses a search field by its caption, after the refill of a drop-down.
inline void chooseField(QComboBox &box, const QString &caption)
{
    box.showPopup();
    box.hidePopup();
    box.setCurrentIndex(box.findText(caption));
}

} // namespace ListWindowTesting
