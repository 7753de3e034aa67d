#include "engine/documents/BillFormLayout.h"
#include "support/LimitedWrites.h"

#include <gtest/gtest.h>

namespace {

using LimitedWrites::FailAt;

// The size and the widths are one write: on a full disk neither is kept, and the save says why.
TEST(BillFormLayoutFile, ALayoutFailsWholeOnAFullDisk)
{
    LimitedWrites::expectEachFailsWhole({
        {"an entry window's layout",
         QStringLiteral("GridDB/frmSXCHBill.ini"),
         {},
         [](const QString &target, FailAt at) {
             const QList<int> widths(at == FailAt::Write ? 3000 : 600, 85);
             const BillFormLayout layout(target);
             const LimitedWrites::FullDisk full;
             return layout.save(QSize(1000, 700), widths);
         }},
    });
}

} // namespace
