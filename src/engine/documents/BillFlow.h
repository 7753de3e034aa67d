#pragma once

#include "engine/core/Notice.h"

#include <QString>

#include <exception>

class BillError;

// The steps of entering a document after its fields are filled (save, approve, print) and what
// each step tells the operator. The entry forms run the steps and show these notices as they
// stand.
namespace BillFlow {

// What follows a save.
enum class AfterSave {
    Done,    // the form cannot approve (a kind without approval, or no right to it)
    Approve, // "SaveAndSh": saved documents are approved at once
    Ask,     // the operator is asked whether to approve now
};
AfterSave afterSave(bool canApprove, bool approveOnSave);

Notice saved();             // "单据保存成功。"
Notice saveFailed();        // "保存失败"
Notice savedAndApproved();  // approved at once after the save
Notice approvedWhenAsked(); // approved after the operator said so
Notice approvalAfterSaveFailed();
Notice notSavedYet(); // approve pressed before the save
Notice approved();    // approve pressed on a saved document
Notice approvalFailed();
Notice linesNotStored();                    // the header was stored but no line: the document cannot be approved
Notice approvalRefused(const BillError &e); // warns when it stopped before changing anything, else an error
Notice stepFailed(const std::exception &e); // an unexpected failure of any step: "提示：" and why
Notice failed(const std::exception &e);     // a failure reported as it stands
Notice lineDeleteFailed(const std::exception &e);
Notice notStored(); // printing a document that was not saved or was deleted
Notice printFailed(const std::exception &e);

QString askApprove();    // after a save
QString askDeleteLine(); // the current line
QString askClearLines(); // every line

} // namespace BillFlow
