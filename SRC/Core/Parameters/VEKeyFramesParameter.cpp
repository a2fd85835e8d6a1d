/*
 * Reads, writes, copies, searches and edits a clip's composite keyframes and the sample lists that
 * go with them. Loading turns each stored list into points and sorts it by time, and saving puts
 * the lists back under the same keys. Composite keyframes are looked up by a text with hours,
 * minutes, seconds and frame, samples by a coarser text in tenths of a second. Removing a
 * keyframe's part therefore clears its bit and also drops the matching sample from each list of
 * that part. Clearing and cutting go through timedLists, which leaves the speed samples out. The
 * lists must hold no null pointers, since points are used unchecked throughout.
 */
#include "Core/Parameters/VEKeyFramesParameter.h"

#include "Core/Project/VAGeneral.h"
#include "Core/Project/VEPlistValue.h"
#include "Core/Project/VEKeyFramesPoint.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

using namespace foundation::plistKeyLiterals;

namespace {

// These strings stand a second time as literals in putParameters. Changing one place alone would
// save a list under a key that loading does not look for.
const char* const kKeyframePointsKey = "keyframePoints";
const char* const kAnchorKey = "anchorPointKeyFrame";
const char* const kScaleKey = "scaleKeyFrame";
const char* const kPositionKey = "positionKeyFrame";
const char* const kRotateKey = "rotateKeyFrame";
const char* const kOpacityKey = "opacityKeyFrame";
const char* const kAudioLevelKey = "audioLevelKeyFrame";
const char* const kSpeedKey = "speeds";
const char* const kTailorKey = "tailorPointKeyFrame";

// Padded hours, minutes and seconds, then the unpadded frame: 61.5 s at 30 fps gives
// "00:01:01.15".
const QString kTimeFormat = QStringLiteral("%02zi:%02zi:%02zi.%zi");

// Whole seconds of a single-precision time, truncated toward zero; times
// beyond what the text can show are held at its ends instead of overflowing.
int64_t wholeSeconds(float time)
{
    // NaN has to leave before the clamp, which would pass it through to an integer cast that is
    // undefined for it. Infinities are handled by the clamp.
    if (std::isnan(time))
        return 0;
    constexpr float kLimit = 9.0e15f;
    return static_cast<int64_t>(std::clamp(time, -kLimit, kLimit));
}

int64_t roundHalfAway(float value)
{
    if (!std::isfinite(value))
        return 0;
    // The bound of one thousand million keeps the result within a long of 32 bits, as on Windows.
    // Halves go away from zero: 14.5 gives 15 and -14.5 gives -15.
    return static_cast<int64_t>(std::lround(std::clamp(value, -1.0e9f, 1.0e9f)));
}

// Fills a time format with hours, minutes, seconds and the last field. Only
// integer conversions ("%zi", "%02zi", ...) and "%%" are understood, so a
// format can never make the formatter read anything but these four numbers.
QString formatTime(const QString& format, int64_t hours, int64_t minutes, int64_t seconds, int64_t last)
{
    const int64_t values[4] = {hours, minutes, seconds, last};
    int next = 0;
    QString out;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c != u'%') {
            out.append(c);
            continue;
        }
        if (i + 1 < format.size() && format.at(i + 1) == u'%') {
            out.append(u'%');
            ++i;
            continue;
        }
        // Reads one conversion from behind the percent sign: an optional zero flag, a width,
        // length letters, then the type letter. For "%02zi" and the value 5 this gives zero
        // padding, width 2 and the text "05".
        qsizetype j = i + 1;
        bool zeroPad = false;
        if (j < format.size() && format.at(j) == u'0') {
            zeroPad = true;
            ++j;
        }
        int width = 0;
        // The loop stops once the width reaches 100, so it can grow to 999 at most and a long run
        // of digits can neither overflow it nor ask for huge padding.
        while (j < format.size() && format.at(j).isDigit() && width < 100)
            width = width * 10 + format.at(j++).digitValue();
        while (j < format.size() && (format.at(j) == u'z' || format.at(j) == u'l' || format.at(j) == u'h'))
            ++j;
        if (j < format.size() && (format.at(j) == u'i' || format.at(j) == u'd' || format.at(j) == u'u')) {
            // A fifth or later conversion prints 0 rather than reading past the four values.
            const int64_t v = next < 4 ? values[next] : 0;
            ++next;
            out.append(QString::number(v).rightJustified(width, zeroPad ? u'0' : u' '));
            // Stops on the type letter; the loop's own increment then steps past it.
            i = j;
            continue;
        }
        // Only the percent sign is put out here and the index stays on it. The characters behind
        // it follow as plain text, so "%5x" comes out unchanged and uses up no value.
        out.append(c); // anything else stays as written
    }
    return out;
}

// The tenth-of-a-second text that value samples are matched by.
QString tenthText(double seconds)
{
    return VAGeneral::timeStringWithSeconds(seconds);
}

// Times read from a file may be NaN; they sort after every number.
double sortKey(const std::shared_ptr<VEKeyFramesPoint>& point)
{
    const double t = point->time();
    // Comparing NaN directly would break the strict ordering that stable_sort requires. As
    // infinity it ties with a truly infinite time, and ties keep their order.
    return std::isnan(t) ? std::numeric_limits<double>::infinity() : t;
}

VEKeyFramesPointList readList(const std::vector<foundation::PlistValueView>& entries)
{
    VEKeyFramesPointList list = VEKeyFramesParameter::convertStringToValue(entries);
    // The evaluation walks the samples in list order as ascending time; a file
    // with samples out of order would otherwise interpolate backwards.
    VEKeyFramesParameter::sortByTime(list);
    return list;
}

VEKeyFramesPointList readList(const foundation::PlistDictView& dictionary, const char* key)
{
    return readList(dictionary.list(QLatin1String(key)));
}

// Removes at most one sample, the first whose tenth-of-a-second text matches; without a match the
// list stays as it is. The second search, by pointer, cannot fail because the point came from this
// list.
void removeFirstAt(VEKeyFramesPointList& list, double time)
{
    const auto found = VEKeyFramesParameter::currentParameterWithCurrentTime(time, list);
    if (found)
        list.erase(std::find(list.begin(), list.end(), found));
}

// Translates a kind (10 to 13) into a test of the part bits. A keyframe of type 5 (1 + 4) matches
// transform and audio but not crop. The kind for all matches even a keyframe with no bit set.
bool matchesKind(int64_t type, int kind)
{
    switch (kind) {
    case VEKeyFramesParameter::kKindTransform:
        return type & VEKeyFramesParameter::kPartTransform;
    case VEKeyFramesParameter::kKindCrop:
        return type & VEKeyFramesParameter::kPartCrop;
    case VEKeyFramesParameter::kKindAudio:
        return type & VEKeyFramesParameter::kPartAudio;
    case VEKeyFramesParameter::kKindAll:
        return true;
    default:
        return false;
    }
}

} // namespace

void VEKeyFramesParameter::sortByTime(VEKeyFramesPointList& points)
{
    std::stable_sort(points.begin(), points.end(),
                     [](const auto& a, const auto& b) { return sortKey(a) < sortKey(b); });
}

QString VEKeyFramesParameter::timeIntervalToString(float time, const QString& format, double fps)
{
    const int64_t w = wholeSeconds(time);
    // The fraction keeps the sign of the time, and the rounded frame is not carried into the
    // seconds: 1.99 s at 30 fps gives 29.7 and so frame 30 of second 1.
    const float fraction = time - static_cast<float>(w);
    const float frames = fraction * static_cast<float>(fps);
    return formatTime(format, w / 3600, (w % 3600) / 60, w % 60, roundHalfAway(frames));
}

std::shared_ptr<VEKeyFramesParameter> VEKeyFramesParameter::initWithParameterDictionary(
    const std::optional<foundation::PlistDictView>& dictionary, LoneSpeedPoint lone)
{
    auto parameter = std::make_shared<VEKeyFramesParameter>();
    // Without a dictionary the result is an object with empty lists, never null.
    if (!dictionary)
        return parameter;
    const foundation::PlistDictView& d = *dictionary;
    parameter->m_keyframePoints = readList(d, kKeyframePointsKey);
    parameter->m_anchorPointArray = readList(d, kAnchorKey);
    parameter->m_scaleArray = readList(d, kScaleKey);
    parameter->m_positionArray = readList(d, kPositionKey);
    parameter->m_rotateArray = readList(d, kRotateKey);
    parameter->m_opacityArray = readList(d, kOpacityKey);
    parameter->m_audioLevelArray = readList(d, kAudioLevelKey);
    const std::vector<foundation::PlistValueView> speeds = d.list(QLatin1String(kSpeedKey));
    // Two or more speed points are read in either mode. A single one is read only with
    // LoneSpeedPoint::Read; with Left the list stays empty.
    if (lone == LoneSpeedPoint::Read || speeds.size() >= 2)
        parameter->m_speedArray = readList(speeds);
    parameter->m_tailorArray = readList(d, kTailorKey);
    return parameter;
}

void VEKeyFramesParameter::putParameters(foundation::PlistDictWriter& d) const
{
    // The keys read above (kAnchorKey ...), made with their lines by the
    // compiler; in the file's key order, so its writer lays the lists as they come.
    static constexpr foundation::PlistKey keys[] = {
        "anchorPointKeyFrame"_plistKey, "audioLevelKeyFrame"_plistKey, "keyframePoints"_plistKey,
        "opacityKeyFrame"_plistKey,     "positionKeyFrame"_plistKey,   "rotateKeyFrame"_plistKey,
        "scaleKeyFrame"_plistKey,       "speeds"_plistKey,             "tailorPointKeyFrame"_plistKey,
    };
    // Entry i is saved under keys[i], so both arrays must keep the same order and length. A new
    // list also has to be added to initWithParameterDictionary and copy, and to timedLists if cuts
    // and clearing should reach it.
    const VEKeyFramesPointList* lists[] = {&m_anchorPointArray, &m_audioLevelArray, &m_keyframePoints,
                                           &m_opacityArray,     &m_positionArray,   &m_rotateArray,
                                           &m_scaleArray,       &m_speedArray,      &m_tailorArray};
    for (size_t i = 0; i < std::size(keys); ++i)
        putPoints(d, keys[i], *lists[i]);
}

QVariantMap VEKeyFramesParameter::dictionaryOfParameter() const
{
    // Runs the same putParameters as a direct write, so the map and the file hold the same keys.
    return foundation::PlistDictWriter::map([this](foundation::PlistDictWriter& d) { putParameters(d); });
}

std::shared_ptr<VEKeyFramesParameter> VEKeyFramesParameter::copy() const
{
    auto parameter = std::make_shared<VEKeyFramesParameter>();
    parameter->m_keyframePoints = deepCopyArray(m_keyframePoints);
    parameter->m_anchorPointArray = deepCopyArray(m_anchorPointArray);
    parameter->m_positionArray = deepCopyArray(m_positionArray);
    parameter->m_scaleArray = deepCopyArray(m_scaleArray);
    parameter->m_rotateArray = deepCopyArray(m_rotateArray);
    parameter->m_opacityArray = deepCopyArray(m_opacityArray);
    parameter->m_audioLevelArray = deepCopyArray(m_audioLevelArray);
    parameter->m_speedArray = deepCopyArray(m_speedArray);
    parameter->m_tailorArray = deepCopyArray(m_tailorArray);
    return parameter;
}

void VEKeyFramesParameter::putPoints(foundation::PlistDictWriter& d, const foundation::PlistKey& key, const VEKeyFramesPointList& points)
{
    d.insertDictionaries(key, points.size(),
                         [&points](size_t i, foundation::PlistDictWriter& c) { points[i]->putParameters(c); });
}

QVariantList VEKeyFramesParameter::convertValueToString(const VEKeyFramesPointList& points)
{
    QVariantList list;
    list.reserve(qsizetype(points.size()));
    for (const auto& point : points)
        list.append(point->dictionaryOfParameter());
    return list;
}

// An entry that is not a dictionary still gives a point, read from an empty dictionary, so the
// result has as many points as the input. The order stays that of the input; sorting is left to
// the caller, as readList does.
VEKeyFramesPointList VEKeyFramesParameter::convertStringToValue(const std::vector<foundation::PlistValueView>& dictionaries)
{
    VEKeyFramesPointList points;
    points.reserve(dictionaries.size());
    for (const foundation::PlistValueView& entry : dictionaries)
        points.push_back(VEKeyFramesPoint::initWithParameterDictionary(entry.dict().value_or(foundation::PlistDictView())));
    return points;
}

VEKeyFramesPointList VEKeyFramesParameter::convertStringToValue(const QVariantList& dictionaries)
{
    VEKeyFramesPointList points;
    points.reserve(size_t(dictionaries.size()));
    for (const QVariant& entry : dictionaries)
        points.push_back(VEKeyFramesPoint::initWithParameterDictionary(veplist::mapValue(entry).value_or(QVariantMap())));
    return points;
}

VEKeyFramesPointList VEKeyFramesParameter::deepCopyArray(const VEKeyFramesPointList& points)
{
    VEKeyFramesPointList copies;
    copies.reserve(points.size());
    for (const auto& point : points)
        copies.push_back(point->copy());
    return copies;
}

std::shared_ptr<VEKeyFramesPoint> VEKeyFramesParameter::currentParameterWithCurrentTime(
    double time, const VEKeyFramesPointList& points)
{
    // Comparing texts makes nearby times equal: a sample at 2.02 is found for 2.04. If several
    // share the tenth, the first in list order wins.
    const QString wanted = tenthText(time);
    for (const auto& point : points) {
        if (tenthText(point->time()) == wanted)
            return point;
    }
    return nullptr;
}

std::shared_ptr<VEKeyFramesPoint> VEKeyFramesParameter::previousParameterWithCurrentTime(
    double time, const VEKeyFramesPointList& points)
{
    std::shared_ptr<VEKeyFramesPoint> best;
    for (const auto& point : points) {
        const double t = point->time();
        // Written as a negated test so that a NaN time is skipped too. Times of -1 and below never
        // count. For time 2.0, a point at 1.9995 lies within the 1 ms margin and is passed over
        // for one at 1.0.
        if (!(t < time - 0.001) || t <= -1)
            continue;
        // The whole list is searched, so it need not be sorted. Of equal times the first is kept.
        if (!best || t > best->time())
            best = point;
    }
    return best;
}

std::shared_ptr<VEKeyFramesPoint> VEKeyFramesParameter::nextParameterWithCurrentTime(
    double time, const VEKeyFramesPointList& points)
{
    std::shared_ptr<VEKeyFramesPoint> best;
    for (const auto& point : points) {
        const double t = point->time();
        // The negation skips NaN here as well. For time 2.0, a point at 2.0005 is still the
        // current one, and the answer is the next at, say, 2.5.
        if (!(t > time + 0.001))
            continue;
        if (!best || t < best->time())
            best = point;
    }
    return best;
}

std::shared_ptr<VEKeyFramesPoint> VEKeyFramesParameter::fetchKeyframePointWithTime(double time, double fps,
                                                                                   int type) const
{
    if (type < kKindTransform || type > kKindAll)
        return nullptr;
    // Two times match when they round to the same frame of the same second. At 30 fps, 1.01 s is
    // frame 0.3 and matches 1.0 s, while 1.02 s is frame 0.6, rounds to 1 and does not.
    const QString wanted = timeIntervalToString(float(time), kTimeFormat, fps);
    for (const auto& point : m_keyframePoints) {
        if (matchesKind(point->keyFramesPointType(), type)
            && timeIntervalToString(float(point->time()), kTimeFormat, fps) == wanted)
            return point;
    }
    return nullptr;
}

// Always matches on a grid of 30 frames per second; a caller working at another rate has to use
// the overload that takes it.
std::shared_ptr<VEKeyFramesPoint> VEKeyFramesParameter::fetchKeyframePointWithTime(double time, int type) const
{
    return fetchKeyframePointWithTime(time, 30, type);
}

std::shared_ptr<VEKeyFramesPoint> VEKeyFramesParameter::fetchKeyframePointWithTime(double time) const
{
    return fetchKeyframePointWithTime(time, 30, kKindAll);
}

bool VEKeyFramesParameter::removeKeyframePoint(const std::shared_ptr<VEKeyFramesPoint>& point, int type)
{
    // The keyframe has to be the very object in the list; an equal copy is refused with false. The
    // iterator stays valid down to the erase, since until then only the sample lists change.
    const auto listed = std::find(m_keyframePoints.begin(), m_keyframePoints.end(), point);
    if (!point || listed == m_keyframePoints.end())
        return false;
    const double t = point->time();
    auto removeTransformSamples = [&] {
        for (auto* list : {&m_anchorPointArray, &m_positionArray, &m_scaleArray, &m_opacityArray, &m_rotateArray})
            removeFirstAt(*list, t);
    };
    switch (type) {
    case kKindTransform:
        // Only the bit of this kind is cleared. A keyframe of type 5 becomes 4 and stays listed
        // for its audio part.
        point->setKeyFramesPointType(point->keyFramesPointType() & ~int64_t(kPartTransform));
        removeTransformSamples();
        break;
    case kKindCrop:
        point->setKeyFramesPointType(point->keyFramesPointType() & ~int64_t(kPartCrop));
        removeFirstAt(m_tailorArray, t);
        break;
    case kKindAudio:
        point->setKeyFramesPointType(point->keyFramesPointType() & ~int64_t(kPartAudio));
        removeFirstAt(m_audioLevelArray, t);
        break;
    case kKindAll:
        removeFirstAt(m_audioLevelArray, t);
        removeTransformSamples();
        removeFirstAt(m_tailorArray, t);
        // The argument may be a reference to this very list element, so nothing may read it after
        // the erase.
        m_keyframePoints.erase(listed);
        return true;
    default:
        break;
    }
    // Once the last part is gone the composite keyframe goes too, so type 4 minus audio gives 0
    // and the entry is removed.
    if (point->keyFramesPointType() == 0)
        m_keyframePoints.erase(listed);
    return true;
}

// The pointers lead into this object and are valid only while it lives. Clearing and both halves
// of a cut share this one choice of lists.
std::vector<VEKeyFramesPointList*> VEKeyFramesParameter::timedLists()
{
    return {&m_keyframePoints, &m_anchorPointArray, &m_positionArray, &m_scaleArray, &m_rotateArray,
            &m_opacityArray,   &m_audioLevelArray,  &m_tailorArray};
}

void VEKeyFramesParameter::clearKeyFrames()
{
    for (auto* list : timedLists())
        list->clear();
}

void VEKeyFramesParameter::removeAllKeyValue()
{
    for (auto* list : timedLists()) {
        // Compares addresses, so it is the opacity member itself that is spared, not a list with
        // equal content.
        if (list != &m_opacityArray)
            list->clear();
    }
}

QStringList VEKeyFramesParameter::markTimesOfKeyFrame() const
{
    QStringList marks;
    // The composite keyframes are not read, only the samples. Texts come in order of first
    // appearance, not of time: anchor samples at 0.5 and 2.0 and position samples at 1.0 and 2.0
    // give "0.5", "2.0", "1.0".
    for (const auto* list : {&m_anchorPointArray, &m_positionArray, &m_scaleArray, &m_rotateArray, &m_opacityArray,
                             &m_audioLevelArray, &m_tailorArray}) {
        for (const auto& point : *list) {
            const QString text = QString::asprintf("%.1f", point->time());
            if (!marks.contains(text))
                marks.append(text);
        }
    }
    return marks;
}

// A point exactly at the cut belongs to the second half. Cutting times 1, 2 and 3.5 at 2.0 leaves
// only 1 here, while updateKeyframePointWithTime keeps 2 and 3.5 as 0 and 1.5.
void VEKeyFramesParameter::removeKeyframePointWithTime(double time)
{
    for (auto* list : timedLists())
        std::erase_if(*list, [time](const auto& point) { return point->time() >= time; });
}

void VEKeyFramesParameter::updateKeyframePointWithTime(double time)
{
    for (auto* list : timedLists()) {
        // The earlier points have to go before the shift, because the comparison needs times still
        // counted from the old start.
        std::erase_if(*list, [time](const auto& point) { return point->time() < time; });
        // The points themselves are changed, so every holder of the same pointers sees the new
        // times. The two halves of a cut must therefore not share points, which copy() ensures,
        // and a point standing in two lists would be moved twice. An equal shift keeps the
        // ascending order.
        for (const auto& point : *list)
            point->setTime(point->time() - time);
    }
}
