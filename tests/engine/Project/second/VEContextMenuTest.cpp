/*
 * Checks the menu builder alone, without a project: an item is a plain map identified by its
 * action number, and a menu collects items in groups.
 */
#include "Core/Project/VEContextMenu.h"

#include <gtest/gtest.h>

TEST(VEContextMenu, ItemsCarryTheBuilderKeysAndTheirActionNumber)
{
    const QVariantMap item = VEContextMenu::itemWithTitle("Split", false, VEClipMenuActionSplit);
    EXPECT_EQ(item.value("ItemTitleKey").toString(), "Split");
    // The state is stored as text. QVariant::toBool() would read the string "NO" as true, so
    // callers need isItemEnabled().
    EXPECT_EQ(item.value("ItemEditEnableKey").toString(), "NO");
    EXPECT_EQ(item.value("ItemActionTypeKey").toInt(), 5);
    EXPECT_EQ(VEContextMenu::menuActionOfItem(item), VEClipMenuActionSplit);
    EXPECT_FALSE(VEContextMenu::isItemEnabled(item));

    // The number, not the title, tells actions apart: a retitled item keeps its action.
    QVariantMap translated = item;
    translated.insert("ItemTitleKey", QStringLiteral("Teilen"));
    EXPECT_EQ(VEContextMenu::menuActionOfItem(translated), VEClipMenuActionSplit);
    // An item without a number reads as action 0, whatever its title says.
    EXPECT_EQ(VEContextMenu::menuActionOfItem({{"ItemTitleKey", "Split"}}), 0);
}

TEST(VEContextMenu, EmptyGroupsAreLeftOut)
{
    VEContextMenu menu;
    menu.addGroup({VEContextMenu::itemWithTitle("Copy", true, VEClipMenuActionCopy)});
    // Adds nothing, so three calls leave two groups.
    menu.addGroup({});
    menu.addGroup({VEContextMenu::itemWithTitle("Delete Clip", true, VEClipMenuActionDeleteClip)});
    EXPECT_EQ(menu.groups().size(), 2u);
    EXPECT_EQ(menu.items().size(), 2);
    EXPECT_EQ(menu.itemWithAction(VEClipMenuActionDeleteClip).value("ItemTitleKey").toString(), "Delete Clip");
    EXPECT_TRUE(menu.itemWithAction(VEClipMenuActionPaste).isEmpty());
}
