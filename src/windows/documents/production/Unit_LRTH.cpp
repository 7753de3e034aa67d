/*
 * Defines the material-return list, which the production list base runs. It is given the
 * material-return kind, the btLRTH key, its return captions, and a factory that builds a
 * TfrmLRTHBill under the owner passed.
 */
#include "windows/documents/production/Unit_LRTH.h"

#include "engine/documents/BillKind.h"
#include "windows/documents/production/Unit_LRTHBill.h"

TfrmLRTH::TfrmLRTH(QWidget *parent)
    : TfrmProductionList(
          BillKind::materialReturn(), QStringLiteral("btLRTH"),
          Captions{QStringLiteral("单据编号"), QStringLiteral("退料人"), QStringLiteral("摘要说明"),
                   QStringLiteral("收料仓库"), QStringLiteral("退回部门"), QStringLiteral("退回人")},
          [](QWidget *owner) { return std::make_unique<TfrmLRTHBill>(owner); }, parent)
{
    setObjectName(QStringLiteral("frmLRTH"));
    setWindowTitle(QStringLiteral("领料退回管理"));
}
