/*
 * Checks that each bill type's binding sits at its own ordinal and that its name maps back to it,
 * even padded and in lower case, that "btNone" maps to nothing, and that 13 bindings mark their
 * document printed.
 */
#include "engine/printing/PrintTypes.h"

#include <gtest/gtest.h>

TEST(PrintTypes, TheBindingsFollowTheOrdinalsAndNameEachType)
{
    for (int i = 0; i < kBillTypeCount; ++i) {
        const PrintBinding &b = PrintTypes::binding(TBillType(i));
        EXPECT_EQ(int(b.type), i);
        EXPECT_EQ(PrintTypes::fromName(QString::fromLatin1(b.name)), TBillType(i));
    }
    EXPECT_EQ(PrintTypes::fromName(QStringLiteral(" btsxch ")), btSXCH);
    EXPECT_FALSE(PrintTypes::fromName(QStringLiteral("btNone")));
    // The documents whose print marks them printed.
    int marking = 0;
    for (int i = 0; i < kBillTypeCount; ++i)
        marking += PrintTypes::binding(TBillType(i)).marksPrinted ? 1 : 0;
    EXPECT_EQ(marking, 13);
}
