/*
 * Translates between effect names and the numbers stored with a clip, using constant tables. In
 * the filter, animation and equaliser tables the position of a name gives its number, while
 * transitions and mosaics carry explicit numbers. Lookups go through two small search helpers, and
 * a name that is not found ends as 0. The same tables also supply the lists of names on offer, and
 * the equaliser table fills new audio parameters.
 */
#include "Core/Parameters/VEEffectManager.h"

#include "Core/Parameters/VEAudioRenderParameter.h"

#include "platform/foundation/Log.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace {

// Used where list order and number differ: "RoundZoomOut" (54) is listed before "SquareSwire"
// (53).
struct NamedNumber {
    const char* name;
    int32_t number;
};

// Filter numbers 1 to 51 by name; "None" marks the numbers without one.
const char* const kFilterNames[] = {
    "Water",        "Classic",    "B&W",        "Vintage",   "Forest",    "Sand",       "Gold",
    "Sky",          "Blur",       "Grass",      "Licorice",  "Basalt",    "Malachite",  "Gymnopedies",
    "Creek",        "Kyoto",      "Bluevelvet", "Velde",     "Rosewood",  "Thames",     "Beautiful",
    "Relief",       "Radialblur", "Linearblur", "Mask",      "None",      "None",       "None",
    "Triangle",     "Neon",       "Ghost",      "Swirl",     "Fisheye",   "Wave",       "Whirlpool",
    "Glitch",       "TVwall",     "Videowall",  "None",      "None",      "None",       "None",
    "None",         "None",       "None",       "CustomLookUp", "Wipe Down", "Wipe Right", "Closing",
    "Vertical Open", "Shaking",
};
// A filter's number is its position plus one, so dropping an entry would renumber all that follow;
// the unnamed slots must stay.
static_assert(std::size(kFilterNames) == 51);

// The transitions in the order of the supported list; a number of 0 is a
// name the engine lists but does not recognise.
const NamedNumber kTransitions[] = {
    {"FadeWhite", 1},         {"FadeBlack", 2},       {"Cross", 3},           {"Radial", 4},
    {"LeftTranslate", 5},     {"RightTranslate", 6},  {"MotionBlurX", 7},     {"MotionBlurY", 8},
    {"GradientBlur", 9},      {"Circle", 10},         {"Sector", 11},         {"WaterRipple", 12},
    {"RotateBlur", 13},       {"BlurryCross1", 14},   {"BlurryCross2", 15},   {"BlurryCross3", 16},
    {"BlurryCross4", 17},     {"BlurryRoll1", 18},    {"BlurryRoll2", 19},    {"BlurryRoll3", 20},
    {"BlurryRoll4", 21},      {"ColMerge", 22},       {"ColSplit", 23},       {"ColSplit2", 24},
    {"ColWhisk", 25},         {"CrossWhisk", 0},      {"CrossShutter1", 27},  {"CrossShutter2", 28},
    {"GridZoomIn", 29},       {"GridZoomOut", 30},    {"MoveRectangle1", 31}, {"MoveRectangle2", 32},
    {"PinWheel", 33},         {"LinearWipe", 34},     {"LinearWipeDown", 35}, {"LinearWipeRight", 36},
    {"SkewLeftMerge", 37},    {"SkewLeftSplit", 0},   {"SkewRightMerge", 39}, {"SkewRightSplit", 40},
    {"RowMerge", 41},         {"RowSplit", 42},       {"RowSplit2", 0},       {"RowWhisk", 44},
    {"RollAnticlockwise", 45}, {"RollClockwise", 46}, {"Evaporate1", 47},     {"Evaporate2", 48},
    {"Duplicate", 49},        {"PushLeft", 50},       {"Push", 51},           {"Squares", 52},
    {"RoundZoomOut", 54},     {"Round Zoom In", 55},  {"Fade", 56},           {"Wipe", 57},
    {"SquareSwire", 53},      {"Bar", 58},
};
static_assert(std::size(kTransitions) == 58);

// Number 3 has no name here, and "Pixel" shares 0 with the result for an unknown name.
const NamedNumber kMosaics[] = {{"Pixel", 0}, {"Round", 1}, {"Hexagon", 2}, {"Grainy", 4}};

// The position is the number, as in the cycle and direction tables below, so entries may not be
// reordered. Entry 0 is also what an unknown name falls back to.
const char* const kBaseTypes[] = {
    "BaseTypeNone",       "BaseTypeAlpha",       "BaseTypeToRight",    "BaseTypeToLeft",
    "BaseTypeToUP",       "BaseTypeToDown",      "BaseTypeEnlarge",    "BaseTypeShrink",
    "BaseTypeScrollRight", "BaseTypeScrollLeft", "BaseTypeScrollUp",   "BaseTypeScrollDown",
};

const char* const kCycleTypes[] = {
    "CycleTypeNone",     "CycleTypeJumpUp", "CycleTypePositiveRotateZ", "CycleTypeReverseRotateZ",
    "CycleTypeRotateY",  "CycleTypeRotateX", "CycleTypeSeesaw",         "CycleTypeShake",
    "CycleTypeHeartbeat", "CycleTypeSwing", "CycleTypeLight",
};

// This table has no "none" entry: an unknown name reads as "ScrollDirectionTypeUp".
const char* const kDirectionTypes[] = {
    "ScrollDirectionTypeUp", "ScrollDirectionTypeDown", "ScrollDirectionTypeLeft", "ScrollDirectionTypeRight",
};

// Positions are the preset numbers; the last, 11, equals
// VEAudioRenderParameter::kCustomEffectType.
const char* const kEqualizerNames[] = {
    "EQEffectDefault", "EQEffectPop",  "EQEffectDance", "EQEffectBlue",  "EQEffectClassic",  "EQEffectJazz",
    "EQEffectSlow",    "EQEffectElectronic", "EQEffectRock", "EQEffectRural", "EQEffectVocal", "EQEffectCustom",
};

// Gains in decibels, 31 Hz band first, by preset number.
const std::array<float, 10> kEqualizerGains[] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {3.5f, 2, 0, -3, -6, -6, -3, 0, 1, 2.5f},
    {3, 6, 8, 3, -2, 0, 4, 7, 9, 10},
    {3, 6, 8, -2, -6, 0, 4, 7, 9, 10},
    {0, 0, 0, 0, 0, 0, -6, -6, -6, -8},
    {0, 0, 1, 4, 4, 4, 0, 1, 3, 3},
    {5, 4, 2, 0, -2, 0, 3, 6, 7, 8},
    {6, 5, 0, -5, -4, 0, 6, 8, 8, 7},
    {7, 4, -4, 7, -2, 1, 5, 7, 9, 9},
    {5, 4.5f, 2.5f, -5.5f, 0.5f, 0.5f, -5.5f, 3, 7.5f, 4.5f},
    {-2, -1, -1, 0, 3, 4, 3, 0, 0, 1},
    {2, 5, 8, 2, 0, 0, 5, -3, -2, -8},
};
// Names and gains are matched by position, so both tables must grow together.
static_assert(std::size(kEqualizerGains) == std::size(kEqualizerNames));

// The filters the browser offers, in its order ("Flip", "Mirror" and "Mosaic"
// are built from their numbers and have no number by name).
const char* const kSupportedFilters[] = {
    "Water",     "Classic",    "B&W",         "Vintage",  "Forest",     "Sand",   "Gold",    "Sky",
    "Blur",      "Grass",      "Licorice",    "Basalt",   "Malachite",  "Gymnopedies", "Creek", "Kyoto",
    "Bluevelvet", "Velde",     "Rosewood",    "Thames",   "Beautiful",  "Relief", "Radialblur", "Linearblur",
    "Flip",      "Mirror",     "Mosaic",      "Triangle", "Neon",       "Ghost",  "Swirl",   "Fisheye",
    "Wave",      "Whirlpool",  "TVwall",      "Videowall", "CustomLookUp",
};
static_assert(std::size(kSupportedFilters) == 37);

// These bounds cover "Wipe Down" (47) to "Shaking" (51) in kFilterNames and must follow that table
// if it changes.
constexpr int32_t kFirstVideoAnimation = 47;
constexpr int32_t kLastVideoAnimation = 51;

// Exact, case-sensitive search that returns the first match. A miss gives -1 because 0 is a valid
// position.
template <size_t N>
int64_t indexOf(const char* const (&names)[N], const QString& name)
{
    for (size_t i = 0; i < N; ++i) {
        if (name == QLatin1String(names[i]))
            return int64_t(i);
    }
    return -1;
}

// A miss gives 0, which a caller can't tell from an entry whose own number is 0.
template <size_t N>
int32_t numberOf(const NamedNumber (&table)[N], const QString& name)
{
    for (const NamedNumber& entry : table) {
        if (name == QLatin1String(entry.name))
            return entry.number;
    }
    return 0;
}

// A start position above 0 leaves out the leading entries.
template <size_t N>
void appendNames(QStringList& list, const char* const (&names)[N], size_t from = 0)
{
    for (size_t i = from; i < N; ++i)
        list.append(QString::fromUtf8(names[i]));
}

} // namespace

VEEffectManager& VEEffectManager::defaultManager()
{
    static VEEffectManager manager; // made once, thread-safe
    return manager;
}

// Returns names in table order; a kind outside EffectKind, such as 4, gives an empty list.
QStringList VEEffectManager::supportedEffectWithType(int32_t type) const
{
    QStringList list;
    switch (type) {
    case kEffectFilter:
        appendNames(list, kSupportedFilters);
        break;
    case kEffectTransition:
        // Names numbered 0, such as "CrossWhisk", are listed too, although transitionTypeWithName
        // returns 0 for them.
        for (const NamedNumber& entry : kTransitions)
            list.append(QString::fromUtf8(entry.name));
        break;
    case kEffectMosaic:
        for (const NamedNumber& entry : kMosaics)
            list.append(QString::fromUtf8(entry.name));
        break;
    case kEffectAnimation:
        // Three tables are joined into one list of 26 names (12 + 10 + 4). "BaseTypeNone" remains
        // as its only "none" entry.
        appendNames(list, kBaseTypes);
        appendNames(list, kCycleTypes, 1); // without "CycleTypeNone"
        appendNames(list, kDirectionTypes);
        break;
    case kEffectEqualizer:
        appendNames(list, kEqualizerNames);
        break;
    default:
        break;
    }
    return list;
}

QString VEEffectManager::filterNameFromFilterType(int32_t type) const
{
    // Numbers start at 1, so 1 reads position 0 ("Water") and 51 the last one ("Shaking"); 0,
    // negatives and 52 upward never reach the table.
    if (type < 1 || type > int32_t(std::size(kFilterNames)))
        return QStringLiteral("None");
    return QString::fromUtf8(kFilterNames[type - 1]);
}

int32_t VEEffectManager::videoTypeFilterWithName(const QString& name) const
{
    foundation::log("VEEffectManager", QStringLiteral("取FilterTYpeName %1").arg(name), foundation::LogLevel::Debug);
    // Without this test the search would stop at the first unnamed slot, position 25, and return
    // 26 instead of 0.
    if (name == QLatin1String("None"))
        return 0;
    const int64_t index = indexOf(kFilterNames, name);
    // Turns the position back into a number: "CustomLookUp" at position 45 gives 46. "Flip",
    // "Mirror" and "Mosaic" are not in the table and give 0.
    return index < 0 ? 0 : int32_t(index + 1);
}

int32_t VEEffectManager::transitionTypeWithName(const QString& name) const
{
    return numberOf(kTransitions, name);
}

int32_t VEEffectManager::mosaicTypeWithName(const QString& name) const
{
    return numberOf(kMosaics, name);
}

// Raises the -1 of a miss to 0, so an unknown name acts as "BaseTypeNone".
int64_t VEEffectManager::basicTypeWithName(const QString& name) const
{
    return std::max<int64_t>(indexOf(kBaseTypes, name), 0);
}

int64_t VEEffectManager::cycleTypeWithName(const QString& name) const
{
    return std::max<int64_t>(indexOf(kCycleTypes, name), 0);
}

int64_t VEEffectManager::directionTypeWithName(const QString& name) const
{
    return std::max<int64_t>(indexOf(kDirectionTypes, name), 0);
}

// An unknown name selects preset 0, "EQEffectDefault", whose gains are all 0.
int32_t VEEffectManager::effectTypeWithName(const QString& name) const
{
    return int32_t(std::max<int64_t>(indexOf(kEqualizerNames, name), 0));
}

std::shared_ptr<VEAudioRenderParameter> VEEffectManager::paramsWithEffectType(int32_t type) const
{
    auto parameter = std::make_shared<VEAudioRenderParameter>();
    // The number is stored even when it lies outside the table; the gains then keep their initial
    // zeros. The equaliser switch isn't touched here, so it stays off until the caller sets it.
    parameter->setAudioPeakEffectType(type);
    if (type >= 0 && type < int32_t(std::size(kEqualizerGains)))
        parameter->setGains(kEqualizerGains[type]);
    return parameter;
}

// The order is a display order, not a numeric one: the numbers behind these names are 47, 48, 50,
// 51 and 49.
QStringList VEEffectManager::supportedVideoAnimationTypesWithName() const
{
    return {QStringLiteral("Wipe Down"), QStringLiteral("Wipe Right"), QStringLiteral("Vertical Open"),
            QStringLiteral("Shaking"), QStringLiteral("Closing")};
}

bool VEEffectManager::isSupportVideioAnimationWithType(int32_t type) const
{
    return type >= kFirstVideoAnimation && type <= kLastVideoAnimation;
}

QList<int32_t> VEEffectManager::supportIntensityArray() const
{
    // Holds the numbers accepted by VEFilterNodeKinds::takesIntensity plus 46, the user's own
    // table, placed between 10 and 11. Number 9 is absent.
    return {1, 2, 3, 4, 5, 6, 7, 8, 10, 46, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
}
