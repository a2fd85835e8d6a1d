/*
 * Saves, restores and copies a video clip's own fields on top of the playback base class, works
 * out how much media the clip covers, and fetches still pictures of it. Durations are in play
 * time, while the trim point and the original length are in media time; speed keyframes, when
 * present, decide the conversion between them. Pictures come from a frame reader that answers
 * through a callback, so the thumbnail sits behind a mutex and is stored from the main queue.
 */
#include "Core/Project/VEVideoSource.h"

#include "Core/Parameters/VEAudioRenderParameter.h"
#include "Core/Parameters/VEKeyFramesParameter.h"
#include "Core/Project/VEKeyFramesPoint.h"
#include "Core/Project/VEPlistValue.h"
#include "Core/Project/VESourceInfo.h"
#include "Core/Project/VESpeedMap.h"
#include "Core/Render/VEVideoSourceReader.h"

#include "platform/foundation/DispatchQueue.h"

#include <algorithm>
#include <cmath>

using namespace foundation::plistKeyLiterals;

using namespace veplist;

VEVideoSource::VEVideoSource() = default;

VEVideoSource::~VEVideoSource() = default;

QStringList VEVideoSource::supportedFileTypes()
{
    return {QStringLiteral("mov"), QStringLiteral("mp4"), QStringLiteral("3GP"), QStringLiteral("MOV"),
            QStringLiteral("MP4")};
}

void VEVideoSource::readParameterDictionary(const foundation::PlistDictView& d, const QString& projectPath, bool fetchData)
{
    VEPlaybackSource::readParameterDictionary(d, projectPath, fetchData);
    // The stored flag as it is: going through the setter would reset the speed.
    m_isRewind = boolAt(d, "isRewind");
    m_subtitleTrack = stringValue(d.value(QStringLiteral("subtitleTrack")));
    m_isSeparateAudio = boolAt(d, "isSeparateAudio");
}

void VEVideoSource::putKindParameters(foundation::PlistDictWriter& d, KindPlace place) const
{
    VEPlaybackSource::putKindParameters(d, place);
    // The place picks the keys written in this call, after the base class has written its own. A
    // null subtitle track writes no key, while an empty but non-null one does.
    if (place == KindPlace::AfterInfo) {
        d.insert("isRewind"_plistKey, m_isRewind);
        d.insert("isSeparateAudio"_plistKey, m_isSeparateAudio);
    } else if (place == KindPlace::AfterSubType && !m_subtitleTrack.isNull()) {
        d.insert("subtitleTrack"_plistKey, m_subtitleTrack);
    }
}

std::shared_ptr<VESource> VEVideoSource::copy() const
{
    auto source = std::make_shared<VEVideoSource>();
    copyPlaybackFieldsTo(*source);
    // Written to the field, as the setter would reset the copied speed to 1. The first-frame and
    // tail-frame attachments are not carried over here.
    source->m_isRewind = m_isRewind;
    source->setThumbnail(thumbnail());
    source->m_subtitleTrack = m_subtitleTrack;
    source->m_isSeparateAudio = m_isSeparateAudio;
    return source;
}

void VEVideoSource::setIsRewind(bool value)
{
    m_isRewind = value;
    // Clearing the flag leaves the speed as it is; the speed from before the reversal does not
    // come back.
    if (value)
        setSpeed(1.0);
    markChanged();
}

float VEVideoSource::fps() const
{
    return info()->fps();
}

float VEVideoSource::durationWithoutPlaybackSpeed() const
{
    const auto& speeds = keyFramesParameter()->speedArray();
    // With speed points the clip's end is mapped to a place in the media, counted from the file's
    // start, so the trim is taken off. Without them the constant speed is enough: 4 s of play at
    // speed 2 cover 8 s of media.
    if (!speeds.empty())
        return static_cast<float>(videoTimeForPlayTime(duration()) - trimLocation());
    return static_cast<float>(duration() * m_speed);
}

void VEVideoSource::resetDuration()
{
    const auto& speeds = keyFramesParameter()->speedArray();
    if (!speeds.empty())
        setDuration(playTimeForVideoTime(originalDuration()));
    else
        setDuration(originalDuration() - trimLocation());
}

void VEVideoSource::modifyKeyFramesPositionWhenSpeedChange(float factor)
{
    // The points are changed in place and the speed points are left out. A factor of 0.5 moves a
    // keyframe from 4 s to 2 s.
    const auto keyframes = keyFramesParameter();
    for (auto* list : {&keyframes->anchorPointArray(), &keyframes->positionArray(), &keyframes->scaleArray(),
                       &keyframes->rotateArray(), &keyframes->opacityArray()}) {
        for (const auto& point : *list)
            point->setTime(static_cast<float>(point->time() * factor));
    }
}

QImage VEVideoSource::thumbnail() const
{
    std::lock_guard lock(m_thumbnailMutex);
    return m_thumbnail;
}

void VEVideoSource::setThumbnail(const QImage& value)
{
    std::lock_guard lock(m_thumbnailMutex);
    m_thumbnail = value;
}

void VEVideoSource::fetchVideoThumbnailComplete(std::function<void(const QImage&)> complete)
{
    // A weak reference lets the clip go away while the picture is being read. The completion still
    // runs then; only storing the thumbnail is skipped. A null picture leaves the earlier
    // thumbnail standing.
    std::weak_ptr<VESource> weak = weak_from_this();
    fetchVideoImageWithTime(0, QSizeF(240, 240), [weak, complete = std::move(complete)](const QImage& image) {
        foundation::DispatchQueue::main()->async([weak, complete, image] {
            if (!image.isNull())
                if (auto self = std::static_pointer_cast<VEVideoSource>(weak.lock()))
                    self->setThumbnail(image);
            if (complete)
                complete(image);
        });
    });
}

void VEVideoSource::fetchVideoImageWithTime(double time, const QSizeF& size,
                                            std::function<void(const QImage&)> complete)
{
    const QSizeF original = originalSize();
    QSizeF renderSize(0, 0);
    if (original.width() > 0 && original.height() > 0) {
        // The smaller ratio keeps the proportions inside the box: 1920 × 1080 in 240 × 240 gives
        // 0.125, so 240 × 135. An unknown original size leaves 0 × 0 for the reader.
        const double scale = std::min(size.width() / original.width(), size.height() / original.height());
        renderSize = original * scale;
    }
    auto reader = std::dynamic_pointer_cast<VEVideoSourceReader>(
        VESourceReader::sourceReaderForSource(weak_from_this().lock(), renderSize));
    // Without a reader the completion gets a null image at once, on the caller's thread.
    if (!reader) {
        if (complete)
            complete(QImage());
        return;
    }
    // The callback holds the reader, so it lives until the picture arrives; it is cleared only
    // after the completion has had the image.
    reader->generateCGImagesAsynchronouslyForTimes(
        {time}, [reader, complete = std::move(complete)](const QImage& image, bool, const auto&, double, double) {
            if (complete)
                complete(image);
            reader->clear();
        });
}
