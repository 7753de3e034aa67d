/*
 * Holds the five money kinds. Each is built once, on the first call, as a function-local static
 * and returned by reference. The two opening kinds share INITMONEY and the two advance kinds share
 * YSYFMONEY, told apart by billType 1 and 2. Income and expense has its own table and type 0.
 */
#include "engine/money/MoneyKind.h"

namespace {

// Opening balances have no approval and no account and allow one per partner; every other field
// keeps its default.
MoneyKind opening(int billType, const char *header, const char *moduleKey, const char *receiptKind, const char *paid)
{
    // The settlement refusal names the receipt kind and its word, as "销售收款单" and "收款" for
    // receivables.
    const QString named =
        QStringLiteral("原因：在%1中已有本单据的%2记录").arg(QString::fromUtf8(receiptKind), QString::fromUtf8(paid));
    return MoneyKind{.table = QStringLiteral("INITMONEY"),
                     .billType = billType,
                     .numberHeader = QLatin1String(header),
                     .moduleKey = QLatin1String(moduleKey),
                     .approval = false,
                     .hasAccount = false,
                     .onePerPartner = true,
                     .repeatedPartner = QStringLiteral("本往来单位已经录入期初，不需要再录。"),
                     .namedEditRefusal = QStringLiteral("不能修改，") + named,
                     .namedDeleteRefusal = QStringLiteral("不能删除，") + named};
}

// Advance kinds keep the default approval, partner and account; the approval moves the partner's
// balance column and the account by accountSign.
MoneyKind advance(int billType, const char *header, const char *moduleKey, const char *balance, int accountSign)
{
    return MoneyKind{.table = QStringLiteral("YSYFMONEY"),
                     .billType = billType,
                     .numberHeader = QLatin1String(header),
                     .moduleKey = QLatin1String(moduleKey),
                     .partnerBalance = QLatin1String(balance),
                     .accountSign = accountSign};
}

} // namespace

const MoneyKind &MoneyKind::openingReceivable()
{
    static const MoneyKind kind = opening(1, "YS.", "mmInitGetMoney", "销售收款单", "收款");
    return kind;
}

const MoneyKind &MoneyKind::openingPayable()
{
    static const MoneyKind kind = opening(2, "YF.", "mmInitPayMoney", "采购付款单", "付款");
    return kind;
}

const MoneyKind &MoneyKind::advanceReceipt()
{
    static const MoneyKind kind = advance(1, "RS.", "mmYsMoney", "YSMONEY", 1);
    return kind;
}

const MoneyKind &MoneyKind::advancePayment()
{
    static const MoneyKind kind = advance(2, "RF.", "mmYfMoney", "YFMONEY", -1);
    return kind;
}

// Type 0 and no partner; accountSign stays 0, so posting takes the account's direction from
// SZTYPE.
const MoneyKind &MoneyKind::incomeExpense()
{
    static const MoneyKind kind{.table = QStringLiteral("SZBILL"),
                                .numberHeader = QStringLiteral("SZ."),
                                .moduleKey = QStringLiteral("mmSZMoney"),
                                .hasPartner = false,
                                .hasIncomeType = true};
    return kind;
}
