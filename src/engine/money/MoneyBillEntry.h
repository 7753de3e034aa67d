#pragma once

#include "engine/core/Notice.h"
#include "engine/documents/BillProblem.h"

#include <QString>

#include <exception>
#include <optional>

struct MoneyBill;
struct MoneyKind;

// What entering a money document asks for and what its steps tell the operator.
namespace MoneyBillEntry {

// Why the document cannot be saved as entered, in this order: an opening balance's partner, the
// account, the income or expense and the fee type, the handler, the amount (blank, then no number
// or 0), and last the partner of a kind with an account. The problem names the field to go to
// (CUSCODE, BANKCODE, SZTYPE, FEETYPE, BILLMAN, BILLMONEY; the last partner check names none).
// amountText is the amount as typed, amountCaption its label ("收支金额").
std::optional<BillProblem> problem(const MoneyKind &kind, const MoneyBill &bill, const QString &amountText,
                                   const QString &amountCaption);

// A save the store refused (a partner's opening balance entered twice, ...) says its rule as it
// is; any other failure is a "提示：" warning.
Notice saveFailure(const std::exception &e);
Notice savedNextOne(); // an opening balance added: the next one can be entered
Notice saved();        // an opening balance edited
Notice saveFailed();   // a document with approval not saved
Notice savedAsDraft(); // saved, to be approved
Notice notSavedYet();  // approve pressed before the save
Notice notStoredYet(); // the number shown is not stored
Notice approvalFailed();
Notice approved();

} // namespace MoneyBillEntry
