#pragma once

#include "engine/core/DataSetModel.h"
#include "engine/money/MoneyKind.h"
#include "windows/widgets/UnitBaseBaseInfoNotLeftManager.h"

#include <functional>
#include <memory>

class QRadioButton;
class QToolButton;
class TfrmMoneyBillDialog;

// The list of one kind of single-table money document, by number: new, edit and delete through
// the kind's dialog and store, and for drafts approval and un-approval (toolbar "审核", "去审")
// through the one money posting. Every change acts only on a document still in the state the
// list shows, so a stale row never approves, edits or deletes twice.
class TfrmMoneyList : public TfrmBaseBaseInfoNotLeftManager {
    Q_OBJECT
public:
    using DialogFactory = std::function<std::unique_ptr<TfrmMoneyBillDialog>(QWidget *parent)>;
    // What a list says, and its columns.
    struct Texts {
        QString caption = QString(); // "客户预收款管理"
        QString name = QString();    // "frmYsMoney"
        QList<GridColumn> columns = {};
        QString noRows = QString();         // "当前没有预收款信息。"
        QString approvedEdit = QString();   // "本单据已审核，修改失败，请作去审处理后再修改。"
        QString approvedDelete = QString(); // "本单据已审核不能删除，请去审处理后再删除。"
        QString deleteQuestion = QString(); // "是否要删除当前选中的预收款信息。"
        QString noBill = QString();         // "没有预收款单据。" (approval)
    };

    ~TfrmMoneyList() override;

    void AddRecord() override;
    void EditRecord() override;
    void DelRecord() override;
    void RefreshRecord(const ListFilter &AFilter) override;
    void btnShClick();
    void btnNoShClick();

    QToolButton *btnSh = nullptr;
    QToolButton *btnNoSh = nullptr;
    // Income and expense only: all, income, expense.
    QRadioButton *btnAll = nullptr;
    QRadioButton *btnSR = nullptr;
    QRadioButton *btnZC = nullptr;

protected:
    TfrmMoneyList(const MoneyKind &kind, Texts texts, DialogFactory createDialog, QWidget *parent);

    void FormShow() override;

private:
    void changeApproval(bool approve);
    // The filter of the income-or-expense bar.
    void showType(const QString &type);
    bool currentIsApproved() const;
    // The number of the current document when it may be edited or deleted; empty after the
    // refusal when there is none, it is approved, or a settlement names it.
    QString changeableCode(const QString &approvedRefusal, const QString &namedRefusal);

    MoneyKind m_kind;
    Texts m_texts;
    DialogFactory m_createDialog;
};
