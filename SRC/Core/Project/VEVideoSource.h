#pragma once
// The clip of a video file: playback speed with speed keyframes, the reverse
// flag, the clip's sound settings and fades, the separated-sound flag and a
// subtitle-track name; converts between play time and media time.

#include "Core/Project/VEPlaybackSource.h"

#include <QImage>

#include <functional>

class VEFrame;

class VEVideoSource : public VEPlaybackSource {
public:
    // Speed 1 with one speed point (0, 1).
    VEVideoSource();
    ~VEVideoSource() override;

    int32_t sourceType() const override { return VESourceTypeVideo; }
    void readParameterDictionary(const foundation::PlistDictView& dictionary, const QString& projectPath, bool fetchData) override;
    std::shared_ptr<VESource> copy() const override;

    static QStringList supportedFileTypes();

    bool isRewind() const { return m_isRewind; }
    // YES also sets the speed to 1 as `setSpeed` does: the duration is
    // rescaled so the clip covers the same media, and a constant speed's
    // point follows, so speed, speed points and duration agree.
    void setIsRewind(bool value);
    bool isSeparateAudio() const { return m_isSeparateAudio; }
    void setIsSeparateAudio(bool value)
    {
        m_isSeparateAudio = value;
        markChanged();
    }
    QString subtitleTrack() const { return m_subtitleTrack; }
    void setSubtitleTrack(const QString& value)
    {
        m_subtitleTrack = value;
        markChanged();
    }
    // The frame rate from the media facts.
    float fps() const;

    // The length of media the clip covers.
    float durationWithoutPlaybackSpeed() const;
    float framesDuration() const { return durationWithoutPlaybackSpeed(); }
    // The duration of the whole media after the trim point.
    void resetDuration();
    // Scales the times of the anchor, position, scale, rotation and opacity keyframes.
    void modifyKeyFramesPositionWhenSpeedChange(float factor);

    // The picture at time 0 in a 240 × 240 box; it becomes `thumbnail`, and
    // the completion runs on the main queue.
    void fetchVideoThumbnailComplete(std::function<void(const QImage&)> complete);
    // The picture at `time` fitted in `size`; the completion runs on the
    // frame reader's thread.
    void fetchVideoImageWithTime(double time, const QSizeF& size, std::function<void(const QImage&)> complete);

    QImage thumbnail() const;
    void setThumbnail(const QImage& value);
    // Attachments of the render code.
    QImage firstFrameImage, tailFrameImage;
    std::shared_ptr<VEFrame> firstFrame, tailFrame;

protected:
    void putKindParameters(foundation::PlistDictWriter& d, KindPlace place) const override;

private:
    bool m_isRewind = false;
    bool m_isSeparateAudio = false;
    QString m_subtitleTrack;
    mutable std::mutex m_thumbnailMutex;
    QImage m_thumbnail;
};
