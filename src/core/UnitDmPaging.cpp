#include "core/UnitDm.h"

#include "core/Common.h"
#include "core/PagedQuery.h"
#include "core/SqlError.h"
#include "core/Unit_Process.h"

bool Tdm::PageQuery(PagedQuery &query, int pageIndex)
{
    QString failure;
    {
        TfrmProcess wait;
        wait.beginWait();
        query.setPageIndex(pageIndex);
        try {
            query.open(*this, globals().iPageSize);
        } catch (const SqlError &e) {
            failure = e.message();
        } catch (const std::exception &e) {
            failure = QString::fromStdString(e.what());
        }
        wait.EndWait();
    }
    // The wait window is gone before the error box comes up.
    if (!query.isOpen())
        ShowError(failure, QStringLiteral("错误提示"));
    return query.isOpen();
}
