#include "documents/BillKind.h"

const BillKind &BillKind::salesDelivery()
{
    static const BillKind kind{QStringLiteral("SXCH"),     QStringLiteral("XS"),        QStringLiteral("BUSBILL"),
                               QStringLiteral("BUSBILL_2"), QStringLiteral("XS."),       QStringLiteral("mmSXCH"),
                               QStringLiteral("销售送货单"), QStringLiteral("XS"),        QStringLiteral("CKNAME"),
                               QStringLiteral("DBILL"),     QStringLiteral("GETEDMONEY")};
    return kind;
}

const BillKind &BillKind::salesReturn()
{
    static const BillKind kind{QStringLiteral("SXTH"),     QStringLiteral("XT"),        QStringLiteral("BUSBILL"),
                               QStringLiteral("BUSBILL_2"), QStringLiteral("XT."),       QStringLiteral("mmSXTH"),
                               QStringLiteral("销售退货单"), QStringLiteral("XT"),        QStringLiteral("CKNAME"),
                               QString(),                   QStringLiteral("GETEDMONEY")};
    return kind;
}

const BillKind &BillKind::customerOrder()
{
    static const BillKind kind{QStringLiteral("SXCHD"),  QStringLiteral("XS"),      QStringLiteral("DBILL"),
                               QStringLiteral("DBILL_2"), QStringLiteral("XD."),     QStringLiteral("mmSXCHD"),
                               QStringLiteral("客户订货单"), QStringLiteral("XD"),    QStringLiteral("CKNAME"),
                               QString(),                 QString()};
    return kind;
}
