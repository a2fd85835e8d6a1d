/*
 * Menu entries are plain QVariantMap values, and the accessors here read and write them by key
 * without checking which kind of entry they are given. itemForTitle builds a row, and
 * groupForGroupTitle builds a group with its rows nested inside it as a list; isGroup tells the
 * two apart. Maps and lists come back by value, so a change to a nested row counts once its list
 * is set on the group again and the group is put back where it came from.
 */
#pragma once
// The entries of the pop-up menus, shared by the engine's and the
// application's menus: row and group dictionaries with fixed keys, read and
// written through one set of accessors. A missing boolean reads as false.

#include <QString>
#include <QVariantList>
#include <QVariantMap>

namespace ui::popmenu {

inline const QString kMenuItemTitleKey = QStringLiteral("kMenuItemTitleKey");
inline const QString kMenuItemSubTitleKey = QStringLiteral("kMenuItemSubTitleKey");
inline const QString kMenuItemIsCheckKey = QStringLiteral("kMenuItemIsCheckKey");
inline const QString kMenuIsGroupKey = QStringLiteral("kMenuIsGroupKey");
inline const QString kMenuItemImageKey = QStringLiteral("kMenuItemImageKey");
inline const QString kMenuItemEnabledKey = QStringLiteral("kMenuItemEnabledKey");
inline const QString kMenuGroupTitleKey = QStringLiteral("kMenuGroupTitleKey");
inline const QString kMenuGroupSubItemsKey = QStringLiteral("kMenuGroupSubItemsKey");
inline const QString kMenuGroupBtnImageKey = QStringLiteral("kMenuGroupBtnImageKey");

// A map without this key reads as a row. The g_ accessors fit groups and the i_ ones rows; on the
// other kind they give an empty text, an empty list or false.
inline bool isGroup(const QVariantMap& d) { return d.value(kMenuIsGroupKey).toBool(); }
inline void setIsGroup(QVariantMap& d, bool v) { d.insert(kMenuIsGroupKey, v); }
inline QString g_title(const QVariantMap& d) { return d.value(kMenuGroupTitleKey).toString(); }
inline void setG_title(QVariantMap& d, const QString& v) { d.insert(kMenuGroupTitleKey, v); }
inline QString g_btnImage(const QVariantMap& d) { return d.value(kMenuGroupBtnImageKey).toString(); }
inline void setG_btnImage(QVariantMap& d, const QString& v) { d.insert(kMenuGroupBtnImageKey, v); }
inline QVariantList g_subItems(const QVariantMap& d) { return d.value(kMenuGroupSubItemsKey).toList(); }
inline void setG_subItems(QVariantMap& d, const QVariantList& v) { d.insert(kMenuGroupSubItemsKey, v); }
inline QString i_title(const QVariantMap& d) { return d.value(kMenuItemTitleKey).toString(); }
inline void setI_title(QVariantMap& d, const QString& v) { d.insert(kMenuItemTitleKey, v); }
inline QString i_subTitle(const QVariantMap& d) { return d.value(kMenuItemSubTitleKey).toString(); }
inline void setI_subTitle(QVariantMap& d, const QString& v) { d.insert(kMenuItemSubTitleKey, v); }
inline bool i_isCheck(const QVariantMap& d) { return d.value(kMenuItemIsCheckKey).toBool(); }
inline void setI_isCheck(QVariantMap& d, bool v) { d.insert(kMenuItemIsCheckKey, v); }
inline QString i_image(const QVariantMap& d) { return d.value(kMenuItemImageKey).toString(); }
inline void setI_image(QVariantMap& d, const QString& v) { d.insert(kMenuItemImageKey, v); }
// A group from groupForGroupTitle has no such key and reads as disabled, as does a row map put
// together without it.
inline bool i_enabled(const QVariantMap& d) { return d.value(kMenuItemEnabledKey).toBool(); }

// A row holding all six row keys; "" stands for a missing text.
inline QVariantMap itemForTitle(const QString& title, const QString& subTitle, bool check, bool enabled,
                                const QString& image)
{
    // The group flag is stored even though it is false: entries get compared as whole maps, and
    // one lacking the key would differ from one holding false.
    return {{kMenuItemTitleKey, title},   {kMenuItemSubTitleKey, subTitle}, {kMenuItemIsCheckKey, check},
            {kMenuIsGroupKey, false},     {kMenuItemImageKey, image},       {kMenuItemEnabledKey, enabled}};
}

// A group of rows; the button image only when one is given.
inline QVariantMap groupForGroupTitle(const QString& title, const QVariantList& items, const QString& btnImage = {})
{
    QVariantMap group{{kMenuGroupTitleKey, title}, {kMenuIsGroupKey, true}, {kMenuGroupSubItemsKey, items}};
    // The test is for null, not empty: the default argument stores no key, while an empty string
    // that is not null is stored.
    if (!btnImage.isNull())
        group.insert(kMenuGroupBtnImageKey, btnImage);
    return group;
}

} // namespace ui::popmenu
