/*
 * Builds the lists the effect pages are filled from: transitions and animation presets come from
 * fixed tables, filter names from what the engine supports. The tables become lists of maps, made
 * anew on each call. animationPresets supplies DrynamicListView, and its "type" is both the index
 * DrynamicItem uses for the icon and the number it passes to the engine animation. An unknown kind
 * gives an empty list.
 */
#include "resources/EffectCatalog.h"

#include "resources/FilterImageManager.h"

#include "Core/Parameters/VEEffectManager.h"
#include "shell/TLMediaModel.h"

#include <QVariantMap>

QVariantList EffectCatalog::transitions()
{
    struct Row {
        const char* title;
        const char* imageName;
        int type;
        const char* typeString;
    };
    // Rows stand in grid order while "type" is a number of its own: the fifth row carries 6 and
    // the sixth 5, so a row's position can't stand in for its type.
    static const Row rows[] = {
        {"Fade to White", "fadeintowhite", 1, "FadeWhite"},   {"Fade to Black", "fadeintoblack", 2, "FadeBlack"},
        {"Blend", "blend", 3, "Cross"},                       {"Spin", "spin", 4, "Radial"},
        {"Wipe Left", "wipeleft", 6, "RightTranslate"},       {"Wipe Right", "wiperight", 5, "LeftTranslate"},
        {"Horizontal Blur", "horizontalblur", 7, "MotionBlurX"}, {"Vertical Blur", "verticalblur", 8, "MotionBlurY"},
        {"Cross Zoom", "crosszoom", 9, "GradientBlur"},       {"Spotlight", "spotlight", 10, "Circle"},
        {"Clock Wipe", "clockwipe", 11, "Sector"}};
    QVariantList list;
    for (const Row& row : rows)
        list.append(QVariantMap{{QStringLiteral("title"), QString::fromLatin1(row.title)},
                                {QStringLiteral("imageName"), QString::fromLatin1(row.imageName)},
                                {QStringLiteral("type"), row.type},
                                {QStringLiteral("typeString"), QString::fromLatin1(row.typeString)}});
    return list;
}

QVariantList EffectCatalog::animationPresets(quint64 kind)
{
    struct Row {
        const char* name;
        int type;
        const char* typeName;
        const char* idStem;
    };
    // The stems of "Left" and "Right" are each other's type names: stored favourites rely on them.
    static const Row moves[] = {{"Fade", 1, "BaseTypeAlpha", "BaseTypeAlpha"},
                                {"Left", 3, "BaseTypeToLeft", "BaseTypeToRight"},
                                {"Right", 2, "BaseTypeToRight", "BaseTypeToLeft"},
                                {"Up", 4, "BaseTypeToUP", "BaseTypeToUP"},
                                {"Down", 5, "BaseTypeToDown", "BaseTypeToDown"},
                                {"Zoom In", 6, "BaseTypeEnlarge", "BaseTypeEnlarge"},
                                {"Zoom Out", 7, "BaseTypeShrink", "BaseTypeShrink"},
                                {"Scroll to Right", 8, "BaseTypeScrollRight", "BaseTypeScrollRight"},
                                {"Scroll to Left", 9, "BaseTypeScrollLeft", "BaseTypeScrollLeft"},
                                {"Scroll to Top", 10, "BaseTypeScrollUp", "BaseTypeScrollUp"},
                                {"Scroll to Down", 11, "BaseTypeScrollDown", "BaseTypeScrollDown"}};
    // Numbered from 1 again, so a type means something only together with its kind: 1 is "Fade"
    // among the moves and "Bounce" here.
    static const Row cycles[] = {{"Bounce", 1, "CycleTypeJumpUp", "CycleTypeJumpUp"},
                                 {"Clockwise", 2, "CycleTypePositiveRotateZ", "CycleTypePositiveRotateZ"},
                                 {"Anticlockwise", 3, "CycleTypeReverseRotateZ", "CycleTypeReverseRotateZ"},
                                 {"Horizontal", 4, "CycleTypeRotateY", "CycleTypeRotateY"},
                                 {"Vertical", 5, "CycleTypeRotateX", "CycleTypeRotateX"},
                                 {"Rock 1", 6, "CycleTypeSeesaw", "CycleTypeSeesaw"},
                                 {"Shake", 7, "CycleTypeShake", "CycleTypeShake"},
                                 {"Heartbeat", 8, "CycleTypeHeartbeat", "CycleTypeHeartbeat"},
                                 {"Rock 2", 9, "CycleTypeSwing", "CycleTypeSwing"},
                                 {"Twinkle", 10, "CycleTypeLight", "CycleTypeLight"}};
    QVariantList list;
    // The suffix makes one move two separate favourites: "Fade" becomes "BaseTypeAlpha_01" as an
    // entrance and "BaseTypeAlpha_02" as an exit, with the same type and type name. Changing a
    // stem or a suffix would cut stored favourites off from their presets.
    auto add = [&list](const Row& row, const char* suffix) {
        list.append(QVariantMap{{QStringLiteral("name"), QString::fromLatin1(row.name)},
                                {QStringLiteral("type"), row.type},
                                {QStringLiteral("dynamicTypeStr"), QString::fromLatin1(row.typeName)},
                                {QStringLiteral("dynamciID"), QString::fromLatin1(row.idStem) + QLatin1String(suffix)}});
    };
    if (kind == 1 || kind == 2)
        for (const Row& row : moves)
            add(row, kind == 1 ? "_01" : "_02");
    else if (kind == 3)
        for (const Row& row : cycles)
            add(row, "_03");
    return list;
}

QStringList EffectCatalog::filterNames(quint64 effectViewType)
{
    const auto& effects = VEEffectManager::defaultManager();
    const QStringList& specials = TLMediaModel::specialFilterNameArr();
    if (effectViewType == 1) {
        QStringList names;
        // Drops two names by exact match and whatever specialFilterNameArr holds, since those
        // names open the list of kind 4.
        for (const QString& name : effects.supportedEffectWithType(VEEffectManager::kEffectFilter))
            if (name != QStringLiteral("CustomLookUp") && name != QStringLiteral("Mask") && !specials.contains(name))
                names.append(name);
        auto& previews = FilterImageManager::manager();
        // Added after the exclusions, which therefore don't touch the look-up names, and before
        // the sort, which gets both groups together.
        names += previews.default_LookupImages;
        return previews.sortedFilterNames(names);
    }
    if (effectViewType == 4) {
        QStringList names = specials + effects.supportedVideoAnimationTypesWithName();
        // removeAll takes out each copy of a name, whether it came from the specials or from the
        // video animations, and compares whole strings with case.
        for (const char* removed : {"Flip", "Mirror", "Mosaic"})
            names.removeAll(QString::fromLatin1(removed));
        return names;
    }
    return {};
}

QString EffectCatalog::shownFilterName(const QString& title)
{
    // The ending has 7 characters, the count chopped: "Warm_lookup" is shown as "Warm". The test
    // is case-sensitive, and a title without the ending comes back unchanged.
    return title.endsWith(QStringLiteral("_lookup")) ? title.chopped(7) : title;
}
