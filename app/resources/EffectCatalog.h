#pragma once
// The built-in tables of the Effects tab: the eleven transitions, the
// animation presets of the three kinds and the names of the filter and
// special-effect lists.

#include <QStringList>
#include <QVariantList>

class EffectCatalog {
public:
    // {"title" (English key), "imageName", "type", "typeString"} in grid order.
    static QVariantList transitions();
    // {"name" (English key), "type", "dynamicTypeStr", "dynamciID"} of kind 1
    // (entrance), 2 (exit) or 3 (cycle); nothing for another kind.
    static QVariantList animationPresets(quint64 kind);
    // The names of the filter list (1) or the special effects (4), in display order.
    static QStringList filterNames(quint64 effectViewType);
    // The name a filter is shown by: a look-up filter without its "_lookup" ending.
    static QString shownFilterName(const QString& title);
};
