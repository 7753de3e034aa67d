/*
 * Resolves the print-type name to a document kind and shows that kind's report for the trimmed
 * document code; an unknown name shows an error and prints nothing.
 */
#include "windows/documents/BillPrint.h"

#include "engine/printing/PrintTypes.h"
#include "windows/printing/Unit_BillReport.h"
#include "windows/widgets/CommonDialogs.h"

void PrintBillReport(const QString &printType, const QString &billCode)
{
    const std::optional<TBillType> type = PrintTypes::fromName(printType);
    if (!type) {
        ShowError(QStringLiteral("未知的打印类型：") + printType, QStringLiteral("错误提示"));
        return;
    }
    TfrmBillReport window;
    window.ShowReport(*type, billCode.trimmed());
}
