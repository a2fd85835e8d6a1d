#pragma once
// A clip's keyframes, held twice: the composite keyframes the user sees (each
// with a part bit set: 1 transform, 2 crop, 4 audio) and one list of timed
// value samples per animated property, which the evaluation interpolates.
// Keyframe times are matched as texts, never as numbers.

#include "platform/foundation/PlistDictWriter.h"
#include "platform/foundation/PlistView.h"
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <vector>

class VEKeyFramesPoint;
using VEKeyFramesPointList = std::vector<std::shared_ptr<VEKeyFramesPoint>>;

class VEKeyFramesParameter {
public:
    // Composite kinds of fetchKeyframePointWithTime and removeKeyframePoint.
    enum KeyframeKind { kKindTransform = 10, kKindCrop = 11, kKindAudio = 12, kKindAll = 13 };
    // Part bits of a composite keyframe's type.
    enum PartBit { kPartTransform = 1, kPartCrop = 2, kPartAudio = 4 };

    VEKeyFramesParameter() = default;

    // How a stored speed list of fewer than two points is read: as it is, or
    // left empty for a clip that makes its lone point again from its speed.
    enum class LoneSpeedPoint { Read, Left };

    // Appends the points of each key in ascending time (equal times keep their
    // stored order); a missing key leaves its list empty.
    static std::shared_ptr<VEKeyFramesParameter> initWithParameterDictionary(
        const std::optional<foundation::PlistDictView>& dictionary, LoneSpeedPoint lone = LoneSpeedPoint::Read);
    QVariantMap dictionaryOfParameter() const;
    // The same, put as it is made (written straight into a file).
    void putParameters(foundation::PlistDictWriter& d) const;
    // Every point and every part of a point is duplicated, so the copy shares
    // nothing the editor can change with the original.
    std::shared_ptr<VEKeyFramesParameter> copy() const;

    static QVariantList convertValueToString(const VEKeyFramesPointList& points);
    static VEKeyFramesPointList convertStringToValue(const QVariantList& dictionaries);
    // The points put under `key` as the dictionaries that `convertValueToString` gives.
    static void putPoints(foundation::PlistDictWriter& d, const foundation::PlistKey& key,
                          const VEKeyFramesPointList& points);
    static VEKeyFramesPointList convertStringToValue(const std::vector<foundation::PlistValueView>& dictionaries);
    static VEKeyFramesPointList deepCopyArray(const VEKeyFramesPointList& points);
    // Orders the points by time, keeping the order of equal times; a time that
    // is not a number (as a file may hold) sorts after every number.
    static void sortByTime(VEKeyFramesPointList& points);

    // The first point whose tenth-of-a-second text equals the time's, or none.
    static std::shared_ptr<VEKeyFramesPoint> currentParameterWithCurrentTime(double time,
                                                                            const VEKeyFramesPointList& points);
    // The latest point more than 1 ms before the time, or none.
    static std::shared_ptr<VEKeyFramesPoint> previousParameterWithCurrentTime(double time,
                                                                             const VEKeyFramesPointList& points);
    // The earliest point more than 1 ms after the time, or none.
    static std::shared_ptr<VEKeyFramesPoint> nextParameterWithCurrentTime(double time,
                                                                         const VEKeyFramesPointList& points);

    // The first composite keyframe at the time's frame text whose parts match the kind.
    std::shared_ptr<VEKeyFramesPoint> fetchKeyframePointWithTime(double time, double fps, int type) const;
    std::shared_ptr<VEKeyFramesPoint> fetchKeyframePointWithTime(double time, int type) const;
    std::shared_ptr<VEKeyFramesPoint> fetchKeyframePointWithTime(double time) const;

    // Removes one kind's part (and its samples) from a listed keyframe, found by identity.
    bool removeKeyframePoint(const std::shared_ptr<VEKeyFramesPoint>& point, int type = kKindAll);

    // Empties every list but the speed samples.
    void clearKeyFrames();
    // As clearKeyFrames, keeping the opacity samples too.
    void removeAllKeyValue();
    // Distinct "%.1f" texts of every sample time but the speed samples.
    QStringList markTimesOfKeyFrame() const;

    // The two halves of a cut at clip time `time`: the first keeps what lies
    // before it, the second what lies at or after it, moved to start at 0.
    void removeKeyframePointWithTime(double time);
    void updateKeyframePointWithTime(double time);

    // Hours, minutes, seconds and the frame within the second at `fps`.
    static QString timeIntervalToString(float time, const QString& format, double fps);

    const VEKeyFramesPointList& keyframePoints() const { return m_keyframePoints; }
    VEKeyFramesPointList& keyframePoints() { return m_keyframePoints; }
    void setKeyframePoints(VEKeyFramesPointList list) { m_keyframePoints = std::move(list); }
    const VEKeyFramesPointList& anchorPointArray() const { return m_anchorPointArray; }
    VEKeyFramesPointList& anchorPointArray() { return m_anchorPointArray; }
    void setAnchorPointArray(VEKeyFramesPointList list) { m_anchorPointArray = std::move(list); }
    const VEKeyFramesPointList& positionArray() const { return m_positionArray; }
    VEKeyFramesPointList& positionArray() { return m_positionArray; }
    void setPositionArray(VEKeyFramesPointList list) { m_positionArray = std::move(list); }
    const VEKeyFramesPointList& scaleArray() const { return m_scaleArray; }
    VEKeyFramesPointList& scaleArray() { return m_scaleArray; }
    void setScaleArray(VEKeyFramesPointList list) { m_scaleArray = std::move(list); }
    const VEKeyFramesPointList& rotateArray() const { return m_rotateArray; }
    VEKeyFramesPointList& rotateArray() { return m_rotateArray; }
    void setRotateArray(VEKeyFramesPointList list) { m_rotateArray = std::move(list); }
    const VEKeyFramesPointList& opacityArray() const { return m_opacityArray; }
    VEKeyFramesPointList& opacityArray() { return m_opacityArray; }
    void setOpacityArray(VEKeyFramesPointList list) { m_opacityArray = std::move(list); }
    const VEKeyFramesPointList& audioLevelArray() const { return m_audioLevelArray; }
    VEKeyFramesPointList& audioLevelArray() { return m_audioLevelArray; }
    void setAudioLevelArray(VEKeyFramesPointList list) { m_audioLevelArray = std::move(list); }
    const VEKeyFramesPointList& speedArray() const { return m_speedArray; }
    VEKeyFramesPointList& speedArray() { return m_speedArray; }
    void setSpeedArray(VEKeyFramesPointList list) { m_speedArray = std::move(list); }
    const VEKeyFramesPointList& tailorArray() const { return m_tailorArray; }
    VEKeyFramesPointList& tailorArray() { return m_tailorArray; }
    void setTailorArray(VEKeyFramesPointList list) { m_tailorArray = std::move(list); }

    // No behaviour depends on it; neither saved nor copied.
    bool isShowKeyFrames() const { return m_isShowKeyFrames; }
    void setIsShowKeyFrames(bool value) { m_isShowKeyFrames = value; }

private:
    // The lists a cut splits and clearKeyFrames empties: all but the speed samples.
    std::vector<VEKeyFramesPointList*> timedLists();

    VEKeyFramesPointList m_keyframePoints;
    VEKeyFramesPointList m_anchorPointArray;
    VEKeyFramesPointList m_positionArray;
    VEKeyFramesPointList m_scaleArray;
    VEKeyFramesPointList m_rotateArray;
    VEKeyFramesPointList m_opacityArray;
    VEKeyFramesPointList m_audioLevelArray;
    VEKeyFramesPointList m_speedArray;
    VEKeyFramesPointList m_tailorArray;
    bool m_isShowKeyFrames = false;
};
