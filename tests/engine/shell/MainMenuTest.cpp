/*
 * Checks the static table that mainMenuItems() returns against rules of its shape. The top level
 * must hold ten captions in a fixed order, each parent must come before its children, and no name
 * may repeat. Each kind of command must carry the fields it opens with, and exactly nine lookup
 * types may be reachable. Each test makes one pass over the whole table.
 */
#include "engine/shell/MainMenuItems.h"

#include <QSet>
#include <QString>

#include <gtest/gtest.h>

namespace {

TEST(MainMenuItems, TenTopLevelItemsInOrderAndEveryParentBeforeItsChildren)
{
    QStringList tops;
    QSet<QString> seen;
    for (const MainMenuItem &item : mainMenuItems()) {
        if (item.level == 1)
            tops << QString::fromUtf8(item.caption);
        // seen holds only the items before this one, so a child listed ahead of its parent fails
        // here even when the parent comes later.
        if (item.parent) {
            EXPECT_TRUE(seen.contains(QString::fromUtf8(item.parent))) << item.name;
        }
        // Separators stay out of both the duplicate check and seen, so a separator's name may
        // repeat and can never count as a parent.
        if (item.kind != MenuCommandKind::Separator) {
            EXPECT_FALSE(seen.contains(QString::fromUtf8(item.name))) << "duplicate " << item.name;
            seen.insert(QString::fromUtf8(item.name));
        }
    }
    EXPECT_EQ(tops, (QStringList{QStringLiteral("系统管理"), QStringLiteral("基础资料"), QStringLiteral("采购管理"),
                                 QStringLiteral("销售管理"), QStringLiteral("仓库管理"), QStringLiteral("生产管理"),
                                 QStringLiteral("财务管理"), QStringLiteral("明细报表"), QStringLiteral("统计报表"),
                                 QStringLiteral("系统帮助")}));
}

TEST(MainMenuItems, EveryCommandNamesWhatItOpens)
{
    for (const MainMenuItem &item : mainMenuItems()) {
        switch (item.kind) {
        case MenuCommandKind::ListWindow:
            EXPECT_TRUE(item.windowClass && item.variable && item.windowCaption) << item.name;
            // variable must be windowClass minus its first character: a class "TAbc" needs the
            // variable "Abc".
            EXPECT_EQ(QString::fromUtf8(item.variable), QString::fromUtf8(item.windowClass).mid(1)) << item.name;
            break;
        case MenuCommandKind::ModalDialog:
            EXPECT_TRUE(item.windowClass) << item.name;
            break;
        case MenuCommandKind::LookupList:
            EXPECT_GE(item.lookupType, 1) << item.name;
            EXPECT_LE(item.lookupType, 12) << item.name;
            break;
        default:
            break;
        }
    }
}

TEST(MainMenuItems, LookupListsFourFiveAndTwelveHaveNoMenuCommand)
{
    QSet<int> lists;
    for (const MainMenuItem &item : mainMenuItems())
        if (item.kind == MenuCommandKind::LookupList)
            lists.insert(item.lookupType);
    // The sets are compared for equality, so a missing lookup type fails just as an extra one such
    // as 4 does.
    EXPECT_EQ(lists, (QSet<int>{1, 2, 3, 6, 7, 8, 9, 10, 11}));
}

} // namespace
