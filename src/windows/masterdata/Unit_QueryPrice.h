#pragma once

#include "engine/masterdata/RecentPriceQuery.h"
#include "windows/widgets/UnitBaseForm.h"

#include "engine/core/Decimal.h"

#include <optional>

class DataGrid;
class QDateEdit;
class QPushButton;

// The recent-price picker: the prices at which one goods item went to one partner in a date
// range; the user picks one. The caller creates it, sets sWhere, calls OpenQuery (the dates
// start at the current month) inside its own error handling, shows it through the modal seam and
// reads chosenPrice(): the chosen unit price, none when none was chosen.
class TfrmQueryPrice : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmQueryPrice(QWidget *parent = nullptr);

    RecentPriceWhere sWhere;
    const std::optional<Decimal> &chosenPrice() const { return m_chosenPrice; }

    // Fills the grid for sWhere and the pickers' dates. Throws SqlError.
    void OpenQuery();

    QDateEdit *dt1;
    QDateEdit *dt2;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;
    DataGrid *DBGridEh1;

private:
    std::optional<Decimal> m_chosenPrice;

    void BitBtn1Click();
    void BitBtn2Click();
};
