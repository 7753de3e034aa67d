#pragma once

#include "engine/documents/BillColumns.h"
#include "windows/widgets/UnitBaseDataLeftManagerForm.h"

#include <functional>
#include <memory>

class QAction;
class TfrmBaseBillForm;
struct BillKind;

// The list of a trade document kind (deliveries, orders): its documents of a period page by
// page, the lines of the current document underneath, and the commands every such list has
// (new, edit, view, copy as new, delete, print), each through the kind's entry form, which is
// created for the command and freed after it. Every change goes through the document store,
// which acts only on a document in the state it expects, so a row shown before another client
// changed the document never deletes it.
class TfrmTradeList : public TfrmBaseDataLeftManager {
    Q_OBJECT
public:
    using FormFactory = std::function<std::unique_ptr<TfrmBaseBillForm>(QWidget *parent)>;
    struct Texts {
        QString viewNeedsBill; // the warning when the current row has no number
        QString printType;     // "btSXCH"
        // The partner's search fields, and whether the order number is one.
        QString partyName = QStringLiteral("客户名称");
        QString partyCode = QStringLiteral("客户编码");
        bool orderSearch = true;
        // The list has "复制新增".
        bool copyCommand = true;
        // The search fields (column, caption when the dictionary has none); empty: the trade
        // documents' fields.
        QList<std::pair<QString, QString>> searchFields = {};
        // The dictionary captions are the kind's own (FLAG = the kind's code), else the table's.
        bool flaggedCaptions = true;
        // Said after an approval and an un-approval, and when un-approving an unapproved one.
        QString approvedMessage = QStringLiteral("审核成功");
        QString unapprovedMessage = QStringLiteral("去审核成功");
        QString alreadyUnapproved = QStringLiteral("单据已经处于去审核状态，不需执行此操作。");
        QString deleteQuestion = QStringLiteral("是否真的要删除当前选中的单据？");
        // Approval and un-approval need the lines pane to show the current document's lines
        // (moving with the keys does not reload them); false: the stored lines are posted
        // whatever the pane shows.
        bool approvalNeedsShownLines = true;
    };

    TfrmTradeList(const BillKind &kind, const QString &moduleKey, Texts texts, FormFactory createForm,
                  QWidget *parent = nullptr);
    ~TfrmTradeList() override;

    QAction *N11 = nullptr; // "复制新增", when the list has it

    void AddRecord() override;
    void EditRecord() override;
    void DelRecord() override;
    void ViewRecord() override;
    void PrintRecord() override;
    // The search fields of the trade documents' lists, captioned by the kind's dictionary.
    void FillComboBoxField() override;
    // Loads page 1 of the search, narrowed by the list's own filters, with its display formats.
    void SearchRecord(const QString &ABeginDate, const QString &AEndDate, const QString &AFieldName,
                      const QString &AFieldValue, bool ALike, TBillState ABs) override;
    // Approval and un-approval of the current document, after the list's checks: the lines shown
    // must be its own, and a settled document keeps its approval. The approval acts only on a
    // document still in the state shown.
    void ConfirRecord() override;
    void CancelRecord() override;

    // Loads the lines of the current document (a click in the header grid does this).
    void DBGridMainCellClick();
    void N11Click();

    // The number of the current document (trimmed), empty without one.
    QString currentBillCode() const;
    // The number the shown lines belong to, empty when no line is shown.
    QString shownLinesBillCode() const;

protected:
    void FormShow() override;
    // A list's own filters (settled state, delivery progress) narrow the search.
    virtual void narrowFilter(ListFilter &filter) const { Q_UNUSED(filter); }
    // Loads page 1 of the filter, narrowed by the list's own filters, with its display formats.
    void loadFiltered(ListFilter filter);

    // The columns of the documents' grid, each number shown in its column's format (a quantity
    // with its decimals kept), and of the lines' grid, whose numbers show as the kind's line
    // columns say.
    void setHeaderColumns(const QList<BillColumn> &columns);
    void setLineColumns(const QList<BillColumn> &columns);
    // The documents' columns of a sales or purchase return's list: the partner as the side names
    // it, and the warehouse under its caption.
    static QList<BillColumn> returnColumns(const ColumnPick &partner, const QString &warehouse);

    const BillKind &kind() const { return m_kind; }
    // A command of the list's pop-up menu, placed after "复制新增".
    QAction *addListCommand(const char *name, const QString &caption);
    // Dataset row of the current document, -1 when the list is empty or closed.
    int currentDataRow() const;
    QVariant currentValue(const QString &field) const;
    bool currentIsApproved() const;
    // Reloads the page, stays on the document billCode where it still is, and loads its lines.
    void reloadAt(const QString &billCode);
    // Runs one of the entry form's commands on a new form; a failure to open it is shown.
    // Returns the number of the document the form holds at its end (the one it saved), if any.
    QString runBillForm(const std::function<void(TfrmBaseBillForm &)> &command);
    // Approves or un-approves the stored document; throws the refusal or failure to show. The
    // kind's document approval, unless a list posts otherwise.
    virtual void changeStoredApproval(const QString &billCode, bool approve);

private:
    void changeApproval(bool approve);

    const BillKind &m_kind;
    Texts m_texts;
    QList<BillColumn> m_headerColumns;
    FormFactory m_createForm;
    QAction *m_commandsEnd = nullptr;
    // The document whose lines the pane holds (also when it has none); empty before any load.
    QString m_linesBillCode;
};
