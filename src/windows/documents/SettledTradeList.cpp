/*
 * Adds settled-state filters and two commands that rewrite a header text of the current document
 * to the trade list. The two radio buttons join gbOption and each runs btnShedClick; narrowFilter
 * then turns the checked one into filter.settled. N12 and the car-number command share
 * updateHeaderText, which checks the current row, asks for the new text, writes it through
 * BillStore and reloads the list at the same document.
 */
#include "windows/documents/SettledTradeList.h"

#include "engine/core/SqlError.h"
#include "engine/core/UnitDm.h"
#include "engine/documents/BillStore.h"
#include "windows/widgets/CommonDialogs.h"

#include <QAction>
#include <QGroupBox>
#include <QLayout>
#include <QRadioButton>

namespace {

const QString kInfoTitle = QStringLiteral("友情提示");
const QString kErrorTitle = QStringLiteral("错误提示");

} // namespace

TfrmSettledTradeList::TfrmSettledTradeList(const BillKind &kind, const QString &moduleKey, Texts texts,
                                           FormFactory createForm, SettledTexts settledTexts, QWidget *parent)
    : TfrmTradeList(kind, moduleKey, std::move(texts), std::move(createForm), parent),
      m_settledTexts(std::move(settledTexts))
{
    // Each button goes into gbOption's layout, and a click on it runs btnShedClick.
    auto radio = [this](const char *name, const QString &caption) {
        auto *r = new QRadioButton(caption, gbOption);
        r->setObjectName(QLatin1String(name));
        gbOption->layout()->addWidget(r);
        connect(r, &QRadioButton::clicked, this, &TfrmSettledTradeList::btnShedClick);
        return r;
    };
    btnOvered = radio("btnOvered", QStringLiteral("已结算单据"));
    btnNoOver = radio("btnNoOver", QStringLiteral("未结算单据"));

    N12 = addListCommand("N12", QStringLiteral("更新发票号码"));
    // The command's object name comes from SettledTexts, converted to Latin-1 for addListCommand.
    carNoCommand =
        addListCommand(m_settledTexts.carNoCommandName.toLatin1().constData(), QStringLiteral("更新送货车号"));
    connect(N12, &QAction::triggered, this, &TfrmSettledTradeList::N12Click);
    connect(carNoCommand, &QAction::triggered, this, &TfrmSettledTradeList::carNoCommandClick);
}

void TfrmSettledTradeList::narrowFilter(ListFilter &filter) const
{
    // When neither button is checked, filter.settled is left as it came in.
    if (btnOvered->isChecked())
        filter.settled = true;
    else if (btnNoOver->isChecked())
        filter.settled = false;
}

void TfrmSettledTradeList::N12Click()
{
    updateHeaderText(QStringLiteral("FPCODE"), QStringLiteral("请输入发票号码"), QStringLiteral("的发票号码"),
                     QStringLiteral("更新发票号码成功。"));
}

void TfrmSettledTradeList::carNoCommandClick()
{
    updateHeaderText(QStringLiteral("CARNO"), QStringLiteral("请输入送货车号"), QStringLiteral("的送货车号"),
                     QStringLiteral("更新送货车号成功。"));
}

void TfrmSettledTradeList::updateHeaderText(const QString &column, const QString &caption, const QString &what,
                                            const QString &done)
{
    // No current row gets the kind's noBills text; a row without a bill code gets a general
    // prompt.
    if (currentDataRow() < 0) {
        ShowInfo(m_settledTexts.noBills, kInfoTitle);
        return;
    }
    const QString code = currentBillCode();
    if (code.isEmpty()) {
        ShowInfo(QStringLiteral("请选择单据。"), kInfoTitle);
        return;
    }
    // The dialog starts from the column's current value in the list.
    QString value = currentValue(column).toString();
    // A cancelled dialog keeps the number as it is and is reported like an answer; only the
    // write is left out, so that a number another client wrote meanwhile is not overwritten.
    if (!InputQuery(this, caption, QStringLiteral("请输入单据编号：") + code + what, value)) {
        ShowInfo(done, kInfoTitle);
        return;
    }
    // Only an answered dialog reaches the write.
    try {
        BillStore(*dm(), kind()).setHeaderText(code, column, value);
    } catch (const std::exception &e) {
        // On failure the error is shown and the list reloaded at the same code, without the
        // success message.
        ShowError(errorText(e), kErrorTitle);
        reloadAt(code);
        return;
    }
    // The list is reloaded before the message, so it already shows the written value.
    reloadAt(code);
    ShowInfo(done, kInfoTitle);
}
