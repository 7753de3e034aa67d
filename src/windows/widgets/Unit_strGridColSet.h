#pragma once

#include "windows/widgets/UnitBaseForm.h"

#include <QPointer>

class QPushButton;
class QTableView;
class QTreeWidget;

// "表格列设置" for the line grid of the document forms: shows and hides its columns. Column 0
// (the line number) and columns with a blank title are never listed; titles are the grid's
// horizontal header texts.
class TfrmstrGridColSet : public TfrmBase {
    Q_OBJECT
public:
    static constexpr int kShownWidth = 70; // width of a column shown again

    explicit TfrmstrGridColSet(QWidget *parent = nullptr);

    // Fills the list from the grid and shows the dialog modally; nothing without a grid.
    void ShowME(QTableView *stringGrid);

    QTreeWidget *lView;
    QPushButton *btnSave;
    QPushButton *btnClose;

private:
    void btnSaveClick();
    QString titleOf(int column) const;

    QPointer<QTableView> strGrid;
};
