/*
 * Pins the lookups of the effect catalogue: names to numbers and back, the lists offered for a
 * kind, and the equaliser presets. Unknown input is answered with 0, "None", an empty list or zero
 * gains instead of an error. The tests read one shared instance and change no state apart from the
 * log sink, which the test that sets it also resets.
 */
#include "Core/Parameters/VEAudioRenderParameter.h"
#include "Core/Parameters/VEEffectManager.h"

#include "platform/foundation/Log.h"

#include <gtest/gtest.h>

namespace {
VEEffectManager& catalogue()
{
    return VEEffectManager::defaultManager();
}
} // namespace

TEST(VEEffectManager, IsOneSharedInstance)
{
    EXPECT_EQ(&VEEffectManager::defaultManager(), &catalogue());
}

TEST(VEEffectManager, FilterNamesAndNumbers)
{
    QStringList logged;
    // The sink holds the local list by reference, so it has to be replaced before this test
    // returns; the empty sink set further down does that.
    foundation::setLogSink([&](const char*, const QString& message, foundation::LogLevel) { logged << message; });
    // None is the answer for 0, for the gaps inside 1 to 51 listed here, and for values on both
    // sides of that range.
    for (int type : {0, 26, 27, 28, 39, 40, 45, 52, -1})
        EXPECT_EQ(catalogue().filterNameFromFilterType(type), QStringLiteral("None")) << type;
    EXPECT_EQ(catalogue().filterNameFromFilterType(17), QStringLiteral("Bluevelvet"));
    EXPECT_EQ(catalogue().filterNameFromFilterType(3), QStringLiteral("B&W"));
    EXPECT_EQ(catalogue().filterNameFromFilterType(51), QStringLiteral("Shaking"));

    // Matching depends on the exact spelling: "Water" is 1 while "water" is 0. Flip, Mirror and
    // Mosaic are not known by name and share the 0 of "None".
    const std::pair<const char*, int> names[] = {{"Flip", 0},   {"Mirror", 0},        {"Mosaic", 0},
                                                 {"Glitch", 36}, {"CustomLookUp", 46}, {"Shaking", 51},
                                                 {"water", 0},  {"None", 0},          {"Water", 1}};
    for (const auto& [name, number] : names)
        EXPECT_EQ(catalogue().videoTypeFilterWithName(QString::fromUtf8(name)), number) << name;
    // Every named number maps back to itself.
    for (int type = 1; type <= 51; ++type) {
        const QString name = catalogue().filterNameFromFilterType(type);
        // Gaps are skipped because "None" leads to 0 and so cannot lead back to the number of the
        // gap.
        if (name != QLatin1String("None")) {
            EXPECT_EQ(catalogue().videoTypeFilterWithName(name), type) << type;
        }
    }
    foundation::setLogSink({});
    // The logged text is matched character for character, odd capitals included, so rewording the
    // message breaks this check.
    EXPECT_TRUE(logged.contains(QStringLiteral("取FilterTYpeName Glitch")));
}

TEST(VEEffectManager, TransitionsMosaicsAndAnimations)
{
    EXPECT_EQ(catalogue().transitionTypeWithName("SquareSwire"), 53);
    EXPECT_EQ(catalogue().transitionTypeWithName("Round Zoom In"), 55);
    // Spaces count as part of a name: this one is written without them, its counterpart above with
    // them.
    EXPECT_EQ(catalogue().transitionTypeWithName("RoundZoomOut"), 54);
    EXPECT_EQ(catalogue().transitionTypeWithName("Bar"), 58);
    for (const char* unknown : {"CrossWhisk", "SkewLeftSplit", "RowSplit2", "cross", ""})
        EXPECT_EQ(catalogue().transitionTypeWithName(unknown), 0) << unknown;
    // Every other listed transition is numbered by its list position.
    const QStringList transitions = catalogue().supportedEffectWithType(2);
    for (int i = 0; i < 52; ++i) {
        // Index 0 has number 1, index 1 has number 2, and so on. A 0 is accepted as well, since
        // some listed names have no number of their own.
        const int number = catalogue().transitionTypeWithName(transitions[i]);
        EXPECT_TRUE(number == i + 1 || number == 0) << transitions[i].toStdString();
    }

    EXPECT_EQ(catalogue().mosaicTypeWithName("Grainy"), 4);
    EXPECT_EQ(catalogue().mosaicTypeWithName("Hexagon"), 2);
    EXPECT_EQ(catalogue().mosaicTypeWithName("Other"), 0);
    EXPECT_EQ(catalogue().directionTypeWithName("ScrollDirectionTypeLeft"), 2);
    EXPECT_EQ(catalogue().basicTypeWithName("BaseTypeScrollDown"), 11);
    EXPECT_EQ(catalogue().basicTypeWithName("BaseTypeToUP"), 4);
    EXPECT_EQ(catalogue().cycleTypeWithName("CycleTypeLight"), 10);
    // Each family has its own lookup, so a BaseType name gives 0 when asked of the cycle types.
    EXPECT_EQ(catalogue().cycleTypeWithName("BaseTypeAlpha"), 0);
}

TEST(VEEffectManager, ListLengths)
{
    const QStringList filters = catalogue().supportedEffectWithType(1);
    // ASSERT stops the test here on a wrong size, because last() must not be called on an empty
    // list.
    ASSERT_EQ(filters.size(), 37);
    EXPECT_EQ(filters.last(), QStringLiteral("CustomLookUp"));
    EXPECT_FALSE(filters.contains("Mask"));
    // Glitch resolves to 36 by name and is still not offered, so a valid number does not imply a
    // place in this list.
    EXPECT_FALSE(filters.contains("Glitch"));
    ASSERT_EQ(catalogue().supportedEffectWithType(2).size(), 58);
    EXPECT_EQ(catalogue().supportedEffectWithType(2).first(), QStringLiteral("FadeWhite"));
    EXPECT_EQ(catalogue().supportedEffectWithType(3).size(), 4);
    const QStringList animations = catalogue().supportedEffectWithType(5);
    ASSERT_EQ(animations.size(), 26);
    EXPECT_FALSE(animations.contains("CycleTypeNone"));
    EXPECT_EQ(animations[12], QStringLiteral("CycleTypeJumpUp"));
    EXPECT_EQ(catalogue().supportedEffectWithType(6).size(), 12);
    for (int kind : {0, 4, 7})
        EXPECT_TRUE(catalogue().supportedEffectWithType(kind).isEmpty()) << kind;
    EXPECT_EQ(catalogue().supportedVideoAnimationTypesWithName(),
              QStringList({"Wipe Down", "Wipe Right", "Vertical Open", "Shaking", "Closing"}));
    const QList<int32_t> intensity = catalogue().supportIntensityArray();
    ASSERT_EQ(intensity.size(), 20);
    EXPECT_FALSE(intensity.contains(9));
    // Index 9 holds 46, so an index into this list cannot be used as the number itself.
    EXPECT_EQ(intensity[9], 46);
}

TEST(VEEffectManager, VideoEffectNumbers)
{
    EXPECT_FALSE(catalogue().isSupportVideioAnimationWithType(46));
    // The range runs from 47 to 51 with both ends included; the neighbours 46 and 52 are tested to
    // catch a limit that is off by one.
    EXPECT_TRUE(catalogue().isSupportVideioAnimationWithType(47));
    EXPECT_TRUE(catalogue().isSupportVideioAnimationWithType(51));
    EXPECT_FALSE(catalogue().isSupportVideioAnimationWithType(52));
}

TEST(VEEffectManager, EqualiserPresets)
{
    EXPECT_EQ(catalogue().effectTypeWithName("EQEffectRock"), 8);
    EXPECT_EQ(catalogue().effectTypeWithName("EQEffectCustom"), 11);
    EXPECT_EQ(catalogue().effectTypeWithName("Rock"), 0);

    // A preset is a complete settings object: it carries its own number and ten gains, while the
    // volume keeps the 1 of a new object.
    const auto pop = catalogue().paramsWithEffectType(1);
    EXPECT_EQ(pop->audioPeakEffectType(), 1);
    EXPECT_EQ(pop->s31Gain(), 3.5f);
    EXPECT_EQ(pop->s16KGain(), 2.5f);
    EXPECT_EQ(pop->volume(), 1);
    const auto rural = catalogue().paramsWithEffectType(9);
    EXPECT_EQ(rural->gains(), (std::array<float, 10>{5, 4.5f, 2.5f, -5.5f, 0.5f, 0.5f, -5.5f, 3, 7.5f, 4.5f}));

    // An unlisted number still gives an object, which keeps the number asked for and has ten zero
    // gains. Callers therefore cannot recognise an unknown preset by a null result.
    const auto outside = catalogue().paramsWithEffectType(12);
    EXPECT_EQ(outside->audioPeakEffectType(), 12);
    EXPECT_EQ(outside->gains(), (std::array<float, 10>{}));
}
