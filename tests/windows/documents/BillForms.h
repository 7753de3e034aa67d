#pragma once

#include "engine/core/Clock.h"
#include "engine/core/Settings.h"
#include "support/FormTesting.h"
#include "support/ScriptedResponder.h"
#include "windows/documents/BillPickerWindow.h"
#include "windows/documents/TradeBillForm.h"
#include "windows/widgets/OperatorRightsUi.h"

#include <QDialog>
#include <QMenuBar>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>

// Helpers of the tests that drive entry forms.
namespace BillForms {

// The session the form tests work in: "now" is 2024-03-15 10:00, prices and amounts show two
// decimals and quantities none, pages hold 50 rows; `operatorName` works with the admin's
// rights, 张三 is the default handler and `warehouse` the default warehouse.
inline void startFormSession(const QString &operatorName, const QString &warehouse = QString())
{
    Clock::setNowForTesting([] { return QDateTime(QDate(2024, 3, 15), QTime(10, 0)); });
    Settings &g = globals();
    g.iPageSize = 50;
    g.MoneySet = QStringLiteral("0.00");
    g.CountSet = QStringLiteral("0.");
    g.PriceSet = QStringLiteral("0.00");
    g.sUserName = operatorName;
    g.sUserCode = QStringLiteral("admin");
    g.DefaultEmp = QString::fromUtf8("张三");
    g.DefaultCK = warehouse;
    QMenuBar menuBar;
    MenuPop(menuBar);
}

// Shows the form by `show` (which runs it modally) and runs `body` while it is up; the form is
// closed afterwards.
inline void whileShown(QDialog &form, const std::function<void()> &show, const std::function<void()> &body)
{
    bool shown = false;
    ScriptedResponder responder;
    responder.answerBy([&](QDialog &dialog) {
        EXPECT_EQ(&dialog, &form);
        shown = true;
        FormTesting::activate(&form);
        body();
        form.close();
    });
    show();
    EXPECT_TRUE(shown);
}

// Types a line into the grid as the picker would leave it: code, name, quantity, price, and a
// discount of 1 and the goods' cost where the lines have them.
inline void putLine(TfrmTradeBillForm &form, int row, const QString &code, const char *qty, const char *price)
{
    BillLines &lines = form.strGrid->lines();
    const auto col = [&](const char *name) { return lines.columnOf(QLatin1String(name)); };
    lines.setText(col("SPCODE"), row, code);
    lines.setText(col("SPNAME"), row, QString::fromUtf8("商品") + code);
    lines.setText(col("SPQTY"), row, QString::fromUtf8(qty));
    lines.setText(col("SPPRICE"), row, QString::fromUtf8(price));
    if (col("JK") >= 0)
        lines.setText(col("JK"), row, QStringLiteral("1"));
    if (col("SPINPRICE") >= 0)
        lines.setText(col("SPINPRICE"), row, QStringLiteral("2.5"));
}

// Answers a document picker: searches its period and takes every ticked line.
inline ScriptedResponder::Driver confirmAll()
{
    return [](QDialog &dialog) {
        auto *picker = dynamic_cast<BillPickerWindow *>(&dialog);
        ASSERT_NE(picker, nullptr);
        picker->BitBtn1->click();
        picker->btnSelect->click();
    };
}

} // namespace BillForms
