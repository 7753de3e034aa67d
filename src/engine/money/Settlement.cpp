/*
 * Describes the receipt and payment settlement documents and fills their lines from the documents
 * an operator chooses. Each Settlement is built once as a static from three parts: a BillKind over
 * SKFKBILL and SKFKBILL_2, and a list of settled kinds that tells by number prefix which documents
 * it settles and with which sign. Its entry rules are chosen by comparing its kind's address with
 * the receipt's. fillLines first refuses any chosen number already on another line. It then fills
 * the current line for one choice, or free lines in order for several, copying each document's
 * figures multiplied by its kind's sign.
 */
#include "engine/money/Settlement.h"

#include "engine/core/DbDecimal.h"
#include "engine/documents/BillLines.h"

namespace {

// The grid of a receipt or payment: the settled document, its figures (shown, never stored) and
// the amount this document settles of it, with its note.
QList<LineColumn> settlementColumns(const char *due, const char *settled, const char *open, const char *amount)
{
    // Shown at the "MoneySet" decimals, held exactly: a whole open amount settles to the last decimal.
    const auto money = [](const char *name, const char *caption, bool stored) {
        // The last flag is passed as stored, and only GETEDMONEY, this document's own amount,
        // passes true.
        return LineColumn{QLatin1String(name), LineValue::RoundedMoney, QString::fromUtf8(caption), true, stored};
    };
    // The line number, the settled number and its type text come first, then the figures read from
    // the settled document.
    return {LineColumn{QStringLiteral("SH"), LineValue::LineNumber, QStringLiteral("序号"), false},
            LineColumn{QStringLiteral("BUSBILLCODE"), LineValue::Text, QStringLiteral("业务单号"), false},
            LineColumn{QStringLiteral("BILLTYPE"), LineValue::Text, QStringLiteral("单据类型"), true},
            money("DOCMONEY", "单据金额", false),
            money("YHMONEY", "优惠金额", false),
            money("YSMONEY", due, false),
            money("SETTLEDMONEY", settled, false),
            money("NOMONEY", open, false),
            money("GETEDMONEY", amount, true),
            LineColumn{QStringLiteral("GETNOTE"), LineValue::Text, QStringLiteral("备注说明"), false}};
}

// The module key is "mm" plus the code, as "mmSXSK" for receipts.
BillKind settlementKind(const char *code, const char *billType, const char *header, const char *title,
                        QList<LineColumn> columns)
{
    return BillKind{.code = QLatin1String(code),
                    .billType = QLatin1String(billType),
                    .headerTable = QStringLiteral("SKFKBILL"),
                    .linesTable = QStringLiteral("SKFKBILL_2"),
                    .numberHeader = QLatin1String(header),
                    .moduleKey = QStringLiteral("mm") + QLatin1String(code),
                    .title = QString::fromUtf8(title),
                    .hasSettledFlag = false,
                    .lineColumns = std::move(columns),
                    .repeatedGoodsRefusal = QStringLiteral("表格中已存在相同业务单据信息，请重新选择。单号："),
                    .uniqueLineColumn = QStringLiteral("BUSBILLCODE"),
                    .linesHaveAmount = false,
                    .hasPrintFlag = false,
                    .settlement = true};
}

// The partner must be chosen, with the given message, and no warehouse is involved. The account is
// a required header field, and the advance rule gets the YSYF flag, the partner's balance column
// and the text for a short balance.
BillEntry settlementEntry(const char *partnerMissing, const char *balanceColumn, const char *balanceShort)
{
    BillParty party;
    party.choose = QString::fromUtf8(partnerMissing);
    party.hasWarehouse = false;
    party.defaultWarehouse = false;
    party.neededForGoods = false;
    party.contactColumns = false;
    const QString flag = QStringLiteral("YSYF");
    return BillEntry{
        .party = party,
        .tradeTerms = false,
        .ownColumns = {QStringLiteral("BANKCODE"), QStringLiteral("BANKNAME"), flag},
        .headerRules = {{QStringLiteral("BANKCODE"), HeaderRule::Test::Filled, QStringLiteral("请选择结算帐户。")}},
        .incompleteLines = QStringLiteral("表格中的业务单据信息填写不完整。"),
        .advance = AdvanceRule{flag, QLatin1String(balanceColumn), QString::fromUtf8(balanceShort)}};
}

} // namespace

const BillEntry &Settlement::entry() const
{
    static const BillEntry receiptEntry =
        settlementEntry("请选择待收款的客户。", "YSMONEY", "客户预收款余额不足结算本次单据，请取消使用预收款结算。");
    static const BillEntry paymentEntry =
        settlementEntry("请选择待付款的供应商。", "YFMONEY", "预付款余额不足结算本次单据，请取消使用预付款结算。");
    // Chosen by identity: the receipt's own kind gets receiptEntry, and any other Settlement gets
    // paymentEntry.
    return &kind == &receipt().kind ? receiptEntry : paymentEntry;
}

const SettledKind *Settlement::kindOfNumber(const QString &billCode) const
{
    // The first two characters upper-cased, so " xs0001" gives "XS"; an empty or unknown prefix
    // gives null.
    const QString prefix = billCode.trimmed().left(2).toUpper();
    for (const SettledKind &k : settles)
        if (k.prefix == prefix)
            return &k;
    return nullptr;
}

const SettledKind *Settlement::kindOfText(const QString &text) const
{
    // The trimmed text must match a kind's text exactly.
    for (const SettledKind &k : settles)
        if (k.text == text.trimmed())
            return &k;
    return nullptr;
}

namespace {

// One chosen document onto one line; false for a number the settlement does not settle.
bool fillLine(const Settlement &settlement, BillLines &lines, int row, const DataSet &chosen, int chosenRow)
{
    const QString number = chosen.value(chosenRow, QStringLiteral("BILLCODE")).toString().trimmed();
    const SettledKind *kind = settlement.kindOfNumber(number);
    // Returning false leaves the line as it was.
    if (!kind)
        return false;
    // A sales return carries sign -1, so its BILLMONEY of 50 shows as -50 on the line and its open
    // amount settles as negative.
    const Decimal sign = Decimal::fromInt(kind->sign);
    const auto figure = [&](const char *field) {
        return DbDecimal::fromDb(chosen.value(chosenRow, QLatin1String(field))) * sign;
    };
    BillRow line;
    line.setText(QStringLiteral("BUSBILLCODE"), number);
    line.setText(QStringLiteral("BILLTYPE"), kind->text);
    line.setDecimal(QStringLiteral("DOCMONEY"), figure("BILLMONEY"));
    line.setDecimal(QStringLiteral("YHMONEY"), figure("YHMONEY"));
    line.setDecimal(QStringLiteral("YSMONEY"), figure("YSMONEY"));
    line.setDecimal(QStringLiteral("SETTLEDMONEY"), figure("GETEDMONEY"));
    line.setDecimal(QStringLiteral("NOMONEY"), figure("NOMONEY"));
    // The whole open amount, exactly: shown rounded, it settles to the last decimal.
    line.setDecimal(QStringLiteral("GETEDMONEY"), figure("NOMONEY"));
    // Only the note already on the line is kept; every other column is replaced by the new line.
    line.setText(QStringLiteral("GETNOTE"), lines.line(row).text(QStringLiteral("GETNOTE")));
    lines.setLine(row, line);
    return true;
}

} // namespace

SettledFill Settlement::fillLines(BillLines &lines, const DataSet &chosen, int currentRow) const
{
    // The current line may be refilled with its own document.
    for (int r = 0; r < chosen.rowCount(); ++r) {
        const QString number = chosen.value(r, QStringLiteral("BILLCODE")).toString().trimmed();
        // Lines are numbered from 1. One chosen number already on another line refuses the whole
        // choice, and nothing is filled, leaving lastRow at 0.
        for (int row = 1; row <= lines.slotCount(); ++row)
            if (row != currentRow && lines.isLine(row) &&
                lines.line(row).text(QStringLiteral("BUSBILLCODE")).trimmed() == number)
                return SettledFill{
                    0, Notice::warning(QStringLiteral("表格中已存在相同业务单据信息，请重新选择。单号：") + number)};
    }
    SettledFill fill;
    if (chosen.rowCount() == 1) {
        const int row = currentRow >= 1 ? currentRow : 1;
        if (fillLine(*this, lines, row, chosen, 0))
            fill.lastRow = row;
        return fill;
    }
    for (int r = 0; r < chosen.rowCount(); ++r) {
        // firstFree gives 0 when no line is free; the remaining documents are dropped with the
        // warning, and the ones already placed stay.
        const int row = lines.firstFree();
        if (row == 0) {
            fill.notice = Notice::warning(
                QStringLiteral("您批量选择的信息条数已超出表格现有的空行数，部份被截断，请在下一张单中录入。"));
            break;
        }
        // lastRow ends as the last line filled; a number of a kind this settlement does not settle
        // leaves its line as it was.
        if (fillLine(*this, lines, row, chosen, r))
            fill.lastRow = row;
    }
    return fill;
}

const Settlement &Settlement::receipt()
{
    // Receipts settle sales deliveries (+1), sales returns (-1) and opening receivables of
    // INITMONEY type 1.
    static const BillKind kind = settlementKind("SXSK", "1", "SK.", "销售收款单",
                                                settlementColumns("本单应收", "已收金额", "未收金额", "本次收款"));
    static const Settlement settlement{
        kind,
        {{QStringLiteral("XS"), QStringLiteral("销售送货单"), QStringLiteral("BUSBILL"), QStringLiteral("XS"), 1},
         {QStringLiteral("XT"), QStringLiteral("销售退货单"), QStringLiteral("BUSBILL"), QStringLiteral("XT"), -1},
         {QStringLiteral("YS"), QStringLiteral("期初应收款"), QStringLiteral("INITMONEY"), QStringLiteral("1"), 1}},
        QStringLiteral("XS"),
        QStringLiteral("YSMONEY"),
        1,
        1};
    return settlement;
}

const Settlement &Settlement::payment()
{
    // Payments settle purchase receipts (+1), purchase returns (-1) and opening payables of
    // INITMONEY type 2.
    static const BillKind kind = settlementKind("JHFK", "2", "FK.", "采购付款单",
                                                settlementColumns("本单应付", "已付金额", "未付金额", "本次付款"));
    static const Settlement settlement{
        kind,
        {{QStringLiteral("JH"), QStringLiteral("采购进货单"), QStringLiteral("BUSBILL"), QStringLiteral("JH"), 1},
         {QStringLiteral("TH"), QStringLiteral("采购退货单"), QStringLiteral("BUSBILL"), QStringLiteral("TH"), -1},
         {QStringLiteral("YF"), QStringLiteral("期初应付款"), QStringLiteral("INITMONEY"), QStringLiteral("2"), 1}},
        QStringLiteral("JH"),
        QStringLiteral("YFMONEY"),
        -1,
        2};
    return settlement;
}
