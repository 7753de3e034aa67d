/*
 * Defines the material-issue list, which the production list base runs. It is given the
 * material-issue kind, the btLRCH key, its captions, and a factory that builds a TfrmLRCHBill
 * under the owner it is passed.
 */
#include "windows/documents/production/Unit_LRCH.h"

#include "engine/documents/BillKind.h"
#include "windows/documents/production/Unit_LRCHBill.h"

TfrmLRCH::TfrmLRCH(QWidget *parent)
    : TfrmProductionList(
          BillKind::materialIssue(), QStringLiteral("btLRCH"),
          Captions{QStringLiteral("单据编码"), QStringLiteral("领料人"), QStringLiteral("搞要说明"),
                   QStringLiteral("发料仓库"), QStringLiteral("领用部门"), QStringLiteral("领用人")},
          [](QWidget *owner) { return std::make_unique<TfrmLRCHBill>(owner); }, parent)
{
    setObjectName(QStringLiteral("frmLRCH"));
    setWindowTitle(QStringLiteral("领料出库管理"));
}
