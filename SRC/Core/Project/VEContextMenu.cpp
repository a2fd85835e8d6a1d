/*
 * Builds menu items as dictionaries, keeps them in groups and finds them again by action number.
 * An item from itemWithTitle enters the menu through addGroup, and menuActionOfItem and
 * isItemEnabled later read it back by the same keys and value forms.
 */
#include "Core/Project/VEContextMenu.h"

#include <QCoreApplication>

const QString VEContextMenu::kItemTitleKey = QStringLiteral("ItemTitleKey");
const QString VEContextMenu::kItemEditEnableKey = QStringLiteral("ItemEditEnableKey");
const QString VEContextMenu::kItemActionTypeKey = QStringLiteral("ItemActionTypeKey");
const QString VEContextMenu::kItemMenuActionKey = QStringLiteral("ItemMenuActionKey");

QString VEContextMenu::localizedTitle(const char* englishTitle)
{
    return QCoreApplication::translate("Localizable", englishTitle);
}

QVariantMap VEContextMenu::itemWithTitle(const char* englishTitle, bool editEnabled, int menuAction)
{
    return {
        {kItemTitleKey, localizedTitle(englishTitle)},
        {kItemEditEnableKey, editEnabled ? QStringLiteral("YES") : QStringLiteral("NO")},
        {kItemActionTypeKey, kItemActionType},
        {kItemMenuActionKey, menuAction},
    };
}

int VEContextMenu::menuActionOfItem(const QVariantMap& item)
{
    bool ok = false;
    // A missing key and a text that is no number both clear `ok`, so they look the same as an item
    // carrying 0.
    const int action = item.value(kItemMenuActionKey).toInt(&ok);
    return ok ? action : 0;
}

bool VEContextMenu::isItemEnabled(const QVariantMap& item)
{
    // The match is exact: a missing key, "yes" or a boolean true all count as disabled.
    return item.value(kItemEditEnableKey).toString() == QLatin1String("YES");
}

void VEContextMenu::addGroup(const QVariantList& items)
{
    if (!items.isEmpty())
        m_groups.push_back(items);
}

QVariantList VEContextMenu::items() const
{
    QVariantList all;
    for (const auto& group : m_groups)
        all += group;
    return all;
}

QVariantMap VEContextMenu::itemWithAction(int menuAction) const
{
    // When two items carry one number, the earlier group wins. Asking for 0 also finds an item
    // without a number.
    for (const auto& group : m_groups)
        for (const QVariant& item : group)
            if (menuActionOfItem(item.toMap()) == menuAction)
                return item.toMap();
    return {};
}
