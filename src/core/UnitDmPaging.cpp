#include "core/UnitDm.h"

#include "core/Common.h"
#include "core/PagedQuery.h"
#include "core/Unit_Process.h"

bool Tdm::PageQuery(PagedQuery &query, int pageIndex)
{
    const QString failure = RunUnderWait([&] {
        query.setPageIndex(pageIndex);
        query.open(*this, globals().iPageSize);
    });
    // The wait window is gone before the error box comes up.
    if (!query.isOpen())
        ShowError(failure, QStringLiteral("错误提示"));
    return query.isOpen();
}
