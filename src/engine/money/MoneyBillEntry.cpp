/*
 * Checks a money document's entry before it is saved, in a fixed order, and returns the first
 * problem found as a field name and a message. It also builds the Notices shown after saving and
 * approving. saveFailure shows a BillError refusal as a warning with its own message and hands
 * every other exception to BillFlow::stepFailed.
 */
#include "engine/money/MoneyBillEntry.h"

#include "engine/core/Decimal.h"
#include "engine/documents/BillError.h"
#include "engine/documents/BillFlow.h"
#include "engine/money/MoneyBillStore.h"
#include "engine/money/MoneyKind.h"

namespace MoneyBillEntry {

namespace {

bool blank(const QString &text)
{
    return text.trimmed().isEmpty();
}

} // namespace

std::optional<BillProblem> problem(const MoneyKind &kind, const MoneyBill &bill, const QString &amountText,
                                   const QString &amountCaption)
{
    // A partner counts as missing only when both its code and its name are blank.
    const bool noPartner = blank(bill.partnerCode) && blank(bill.partnerName);
    // When the kind has an account as well, the missing partner is reported last, after the amount
    // checks.
    if (kind.hasPartner && !kind.hasAccount && noPartner)
        return BillProblem{QStringLiteral("CUSCODE"), QStringLiteral("往来单位不能为空。")};
    if (kind.hasAccount && blank(bill.accountCode) && blank(bill.accountName))
        return BillProblem{QStringLiteral("BANKCODE"), QStringLiteral("结算帐户不能为空。")};
    if (kind.hasIncomeType) {
        if (blank(bill.incomeType))
            return BillProblem{QStringLiteral("SZTYPE"), QStringLiteral("请选择收支类型。")};
        if (blank(bill.feeType))
            return BillProblem{QStringLiteral("FEETYPE"), QStringLiteral("请选择或输入费用类型。")};
    }
    if (blank(bill.handler))
        return BillProblem{QStringLiteral("BILLMAN"), QStringLiteral("经办人不能为空。")};
    if (blank(amountText))
        return BillProblem{QStringLiteral("BILLMONEY"), amountCaption + QStringLiteral("不能为空。")};
    // A blank amount gets the "cannot be empty" message; text that does not parse, or that parses
    // to zero such as "0.00", gets the "enter correctly" message.
    if (const std::optional<Decimal> amount = Decimal::parse(amountText.trimmed()); !amount || amount->isZero())
        return BillProblem{QStringLiteral("BILLMONEY"),
                           QStringLiteral("请正确输入") + amountCaption + QStringLiteral("。")};
    // The empty field name means no field is given to go to.
    if (kind.hasPartner && kind.hasAccount && noPartner)
        return BillProblem{QString(), QStringLiteral("请选择往来单位。")};
    return std::nullopt;
}

Notice saveFailure(const std::exception &e)
{
    // Only a BillError whose isRefusal is true becomes a warning with its own text.
    if (const auto *refusal = dynamic_cast<const BillError *>(&e); refusal && refusal->isRefusal())
        return Notice::warning(refusal->message());
    return BillFlow::stepFailed(e);
}

Notice savedNextOne()
{
    return Notice::info(QStringLiteral("保存成功，可继续录入下笔记录。"));
}

Notice saved()
{
    return Notice::info(QStringLiteral("保存成功。"));
}

Notice saveFailed()
{
    return Notice::error(QStringLiteral("保存失败"));
}

Notice savedAsDraft()
{
    return Notice::info(QStringLiteral("已成功保存为草稿单据，需【审核】后单据才能生效入账。"));
}

Notice notSavedYet()
{
    return Notice::warning(QStringLiteral("单据未保存，不能执行审核过程。"));
}

Notice notStoredYet()
{
    return Notice::warning(QStringLiteral("本单据尚未保存，不能执行审核操作。"));
}

Notice approvalFailed()
{
    return Notice::error(QStringLiteral("单据（审核）失败！"));
}

Notice approved()
{
    return Notice::info(QStringLiteral("单据审核成功,本单已生效！"));
}

} // namespace MoneyBillEntry
