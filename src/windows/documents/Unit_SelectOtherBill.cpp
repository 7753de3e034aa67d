/*
 * Sets up the copy-from-document picker on the shared picker window. The constructor passes its
 * captions, date-field names and messages, leaves the current lines unticked, and binds dt1 and
 * dt2 to the range fields. makeStore builds the copy-picker store for FstrBillType.
 */
#include "windows/documents/Unit_SelectOtherBill.h"

#include "engine/core/SqlError.h"
#include "engine/core/UnitDm.h"

TfrmSelectOtherBill::TfrmSelectOtherBill(QWidget *parent)
    : BillPickerWindow({.objectName = QStringLiteral("frmSelectOtherBill"),
                        .caption = QStringLiteral("单据选择"),
                        .fromName = "dt1",
                        .fromLabel = QStringLiteral("开始"),
                        .toName = "dt2",
                        .toLabel = QStringLiteral("结束"),
                        .noDocuments = QStringLiteral("没有单据信息。"),
                        .noLines = QStringLiteral("请选择商品明细。"),
                        .linesTicked = false},
                       parent),
      dt1(m_from), dt2(m_to)
{
}

BillPickerStore TfrmSelectOtherBill::makeStore() const
{
    // A missing connection is raised as an SqlError instead of building a store.
    if (!dm())
        throw SqlError(QStringLiteral("数据库未连接"));
    return BillPickerStore::forCopyPicker(*dm(), FstrBillType);
}
