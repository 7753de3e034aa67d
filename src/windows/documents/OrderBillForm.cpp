/*
 * Adds the promised delivery date to the trade entry form's header and connects it to the base
 * form's hooks for clearing, loading, collecting, inputs and caption labels. The date starts at
 * today.
 */
#include "windows/documents/OrderBillForm.h"

#include "engine/core/Clock.h"

#include <QDateEdit>
#include <QLabel>

TfrmOrderBill::TfrmOrderBill(const BillKind &kind, const QString &windowName, Texts texts, QWidget *parent)
    : TfrmTradeBillForm(kind, windowName, std::move(texts), parent)
{
    lbODate = headerLabel(QStringLiteral("交货日期"), "lbODate");
    oDate = new QDateEdit(Panel2);
    oDate->setObjectName(QStringLiteral("oDate"));
    oDate->setCalendarPopup(true);
    oDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    oDate->setDate(Clock::today());
    layOutHeader({{lbODate, oDate}}, 1);
    setColumnWidths({32, 94, 99, 81, 69, 63, 81, 76, 85, 83, 40, 40, 40, 40, 40, 40});
}

TfrmOrderBill::~TfrmOrderBill() = default;

void TfrmOrderBill::clearOwnHeader()
{
    // A cleared form promises delivery today.
    oDate->setDate(Clock::today());
}

void TfrmOrderBill::loadOwnHeader(const BillHeader &header, bool asCopy)
{
    Q_UNUSED(asCopy); // a copy keeps the promised date too
    // The date is read from the ODATE field of the header's own part.
    oDate->setDate(header.own.value(QStringLiteral("ODATE")).toDate());
}

void TfrmOrderBill::collectOwnHeader(BillRow &header) const
{
    // The date is written back under the same ODATE field that loadOwnHeader reads.
    header.setDate(QStringLiteral("ODATE"), oDate->date());
}

QList<QWidget *> TfrmOrderBill::ownInputs() const
{
    return {oDate};
}

QList<std::pair<QLabel *, const char *>> TfrmOrderBill::ownCaptionLabels() const
{
    // Pairs the label with the field name ODATE.
    return {{lbODate, "ODATE"}};
}
