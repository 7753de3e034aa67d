#include "documents/BillPrint.h"

#include "core/Common.h"
#include "widgets/CommonDialogs.h"

void PrintBillReport(const QString &printType, const QString &billCode)
{
    Q_UNUSED(printType);
    Q_UNUSED(billCode);
    // Report templates and their print manager are not part of the program yet.
    ShowInfo(QStringLiteral("打印功能暂未提供。"), QStringLiteral("友情提示"));
}
