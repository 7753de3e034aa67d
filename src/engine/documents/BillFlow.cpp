/*
 * Maps the outcome of each document-entry step to the notice or question a form shows. Apart from
 * afterSave, each function picks a fixed text and a severity (info, warning or error), appending
 * the exception's text where one is passed, so a wording change here reaches every form at once.
 */
#include "engine/documents/BillFlow.h"

#include "engine/documents/BillError.h"

namespace BillFlow {

// Approval rights decide first, and without them approveOnSave is ignored: (false, true) gives
// Done, (true, true) gives Approve and (true, false) gives Ask.
AfterSave afterSave(bool canApprove, bool approveOnSave)
{
    if (!canApprove)
        return AfterSave::Done;
    return approveOnSave ? AfterSave::Approve : AfterSave::Ask;
}

Notice saved()
{
    return Notice::info(QStringLiteral("单据保存成功。"));
}

Notice saveFailed()
{
    return Notice::error(QStringLiteral("保存失败"));
}

Notice savedAndApproved()
{
    return Notice::info(QStringLiteral("单据信息已保存并审核入账成功。"));
}

Notice approvedWhenAsked()
{
    return Notice::info(QStringLiteral("单据信息已审核入账成功。"));
}

Notice approvalAfterSaveFailed()
{
    return Notice::error(QStringLiteral("单据审核失败，请关闭该窗口，刷新后重试。"));
}

Notice notSavedYet()
{
    return Notice::warning(QStringLiteral("单据未保存，不能执行审核过程，请录好数据后点击保存按钮后再审核"));
}

Notice approved()
{
    return Notice::info(QStringLiteral("审核成功，本单据已生效！"));
}

Notice approvalFailed()
{
    return Notice::error(QStringLiteral("审核失败，请关闭窗口重新打开再试。"));
}

Notice linesNotStored()
{
    return Notice::warning(QStringLiteral("单据明细信息保存失败，不能审核，请在单据列表界面删除本单据后重新录入"));
}

Notice approvalRefused(const BillError &e)
{
    // Only a Preparation error, which stopped before anything changed, becomes a warning; Refusal
    // and Failure both show as errors, each with the message unchanged.
    return e.kind() == BillError::Kind::Preparation ? Notice::warning(e.message()) : Notice::error(e.message());
}

Notice stepFailed(const std::exception &e)
{
    return Notice::warning(QStringLiteral("提示：") + errorText(e));
}

Notice failed(const std::exception &e)
{
    return Notice::error(errorText(e));
}

Notice lineDeleteFailed(const std::exception &e)
{
    return Notice::error(QStringLiteral("删除失败：") + errorText(e));
}

Notice notStored()
{
    return Notice::error(QStringLiteral("单据不存在，原因：没保存或已被删除。"));
}

Notice printFailed(const std::exception &e)
{
    return Notice::error(QStringLiteral("打印出错，错误信息：") + errorText(e));
}

QString askApprove()
{
    return QStringLiteral("单据保存成功，审核后单据正式生效，是否审核？");
}

QString askDeleteLine()
{
    return QStringLiteral("是否要删除选中的信息行？删除后不能恢复。");
}

QString askClearLines()
{
    return QStringLiteral("确定要清除表格中的数据吗？");
}

} // namespace BillFlow
