#pragma once

#include "widgets/UnitBaseDataLeftManagerForm.h"

#include <QPointer>

#include <functional>

class QAction;
class QCloseEvent;
class QRadioButton;
class TfrmSXCHBill;

// The list of sales deliveries: deliveries of a period page by page, the lines of the delivery
// last clicked underneath, and the delivery commands (new, edit, view, copy, delete, print,
// invoice and car number, approve, un-approve). Every change goes through the document store and
// the approval, which act only on a delivery in the state they expect, so a row shown before
// another client changed the delivery never deletes or posts it.
class TfrmSXCH : public TfrmBaseDataLeftManager {
    Q_OBJECT
public:
    explicit TfrmSXCH(QWidget *parent = nullptr);
    ~TfrmSXCH() override;

    // Settled-state filters; either also restricts the list to approved deliveries.
    QRadioButton *btnOvered; // "已结算单据"
    QRadioButton *btnNoOver; // "未结算单据"

    QAction *N11; // "复制新增"
    QAction *N12; // "更新发票号码"
    QAction *g1;  // "更新送货车号"

    void AddRecord() override;
    void EditRecord() override;
    void DelRecord() override;
    void ViewRecord() override;
    void PrintRecord() override;
    void ConfirRecord() override;
    void CancelRecord() override;
    void FillComboBoxField() override;
    void SearchRecord(const QString &ABeginDate, const QString &AEndDate, const QString &AFieldName,
                      const QString &AFieldValue, bool ALike, TBillState ABs) override;

    // Loads the lines of the current delivery (a click in the header grid does this).
    void DBGridMainCellClick();
    void N11Click();
    void N12Click();
    void g1Click();

    // The number of the current delivery (trimmed), empty without one.
    QString currentBillCode() const;
    // The number the shown lines belong to, empty when no line is shown.
    QString shownLinesBillCode() const;

protected:
    void FormShow() override;
    void closeEvent(QCloseEvent *event) override;

private:
    // Dataset row of the current delivery, -1 when the list is empty or closed.
    int currentDataRow() const;
    QVariant currentValue(const QString &field) const;
    bool currentIsApproved() const;
    // Reloads the page, stays on the delivery billCode where it still is, and loads its lines.
    void reloadAt(const QString &billCode);
    // Runs one of the entry form's commands on a new form; a failure to open it is shown.
    // Returns the number of the delivery the form holds at its end (the one it saved), if any.
    QString runBillForm(const std::function<void(TfrmSXCHBill &)> &command);
    // The invoice / car number dialog of the current delivery, written when answered.
    void updateHeaderText(const QString &column, const QString &caption, const QString &what,
                          const QString &done);
    // Approval (true) or un-approval of the current delivery, after the list's checks.
    void changeApproval(bool approve);
};

// The open delivery list, or null.
inline QPointer<TfrmSXCH> frmSXCH;
