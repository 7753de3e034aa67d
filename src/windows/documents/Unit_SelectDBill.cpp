/*
 * Sets up the related-document picker on the shared picker window. The constructor passes its
 * captions, date-field names and messages, asks for the current document's lines to come ticked,
 * and binds date1 and date2 to the window's range fields. makeStore then builds the order-picker
 * store.
 */
#include "windows/documents/Unit_SelectDBill.h"

#include "engine/core/SqlError.h"
#include "engine/core/UnitDm.h"

TfrmSelectDBill::TfrmSelectDBill(QWidget *parent)
    : BillPickerWindow({.objectName = QStringLiteral("frmSelectDBill"),
                        .caption = QStringLiteral("相关单据选择"),
                        .fromName = "date1",
                        .fromLabel = QStringLiteral("开始日期"),
                        .toName = "date2",
                        .toLabel = QStringLiteral("结束日期"),
                        .noDocuments = QStringLiteral("没有信息。"),
                        .noLines = QStringLiteral("请选择明细信息。"),
                        .linesTicked = true},
                       parent),
      date1(m_from), date2(m_to)
{
}

BillPickerStore TfrmSelectDBill::makeStore() const
{
    // Without a connection no store is built; the SqlError carries the message instead.
    if (!dm())
        throw SqlError(QStringLiteral("数据库未连接"));
    // The store takes FstrBillType, FstrCusCode and FDBillType as they stand when makeStore runs,
    // so the caller sets them before that.
    return BillPickerStore::forOrderPicker(*dm(), FstrBillType, FstrCusCode, FDBillType);
}
