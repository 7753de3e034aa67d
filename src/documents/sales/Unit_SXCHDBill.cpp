/*
 * Builds the customer order entry window on the trade bill form, adding the promised delivery
 * date. The date editor has a calendar popup in year-month-day form and starts at Clock::today().
 * Clearing resets it to today, loading reads ODATE, and collecting writes it back as ODATE, also
 * for copies. The window is widened to 1006 pixels, at its current height, before FormCreate runs.
 */
#include "documents/sales/Unit_SXCHDBill.h"

#include "core/Clock.h"
#include "documents/BillKind.h"

#include <QDateEdit>
#include <QLabel>

TfrmSXCHDBill::TfrmSXCHDBill(QWidget *parent)
    : TfrmTradeBillForm(BillKind::customerOrder(), QStringLiteral("frmSXCHDBill"),
                        Texts{QStringLiteral("新建客户订单"), QStringLiteral("编辑客户订单"), QStringLiteral("查看客户订单"),
                              QStringLiteral("btSXCHD"),
                              QStringLiteral("商品【%1】的当前订货数量大于该商品的库存数量，是否继续保存该单据？")},
                        parent)
{
    lbODate = headerLabel(QStringLiteral("交货日期"), "lbODate");
    oDate = new QDateEdit(Panel2);
    oDate->setObjectName(QStringLiteral("oDate"));
    oDate->setCalendarPopup(true);
    oDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    oDate->setDate(Clock::today());
    layOutHeader({{lbODate, oDate}}, 1);
    setColumnWidths({32, 94, 99, 81, 69, 63, 81, 76, 85, 83, 40, 40, 40, 40, 40, 40});
    resize(1006, height());
    FormCreate();
}

TfrmSXCHDBill::~TfrmSXCHDBill() = default;

void TfrmSXCHDBill::clearOwnHeader()
{
    oDate->setDate(Clock::today());
}

void TfrmSXCHDBill::loadOwnHeader(const DataSet &header, bool asCopy)
{
    Q_UNUSED(asCopy); // a copy keeps the promised date too
    oDate->setDate(header.value(0, QStringLiteral("ODATE")).toDate());
}

void TfrmSXCHDBill::collectOwnHeader(BillRow &header) const
{
    header.setDate(QStringLiteral("ODATE"), oDate->date());
}

QList<QWidget *> TfrmSXCHDBill::ownInputs() const
{
    return {oDate};
}

QList<std::pair<QLabel *, const char *>> TfrmSXCHDBill::ownCaptionLabels() const
{
    return {{lbODate, "ODATE"}};
}
