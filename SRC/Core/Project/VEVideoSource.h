#pragma once
// The clip of a video file: playback speed with speed keyframes, the reverse
// flag, the clip's sound settings and fades, the separated-sound flag and a
// subtitle-track name; converts between play time and media time.

#include "Core/Project/VESource.h"

#include <QImage>

#include <functional>

class VEAudioRenderParameter;
class VEFrame;

class VEVideoSource : public VESource {
public:
    // Speed 1 with one speed point (0, 1).
    VEVideoSource();
    ~VEVideoSource() override;

    int32_t sourceType() const override { return VESourceTypeVideo; }
    void readParameterDictionary(const QVariantMap& dictionary, const QString& projectPath, bool fetchData) override;
    QVariantMap dictionaryOfParameter() const override;
    std::shared_ptr<VESource> copy() const override;

    static QStringList supportedFileTypes();

    double speed() const { return m_speed; }
    // Rescales the duration so the clip keeps covering the same media, then
    // brings the speed keyframes in line. A speed of 0 or below is refused
    // (returns false): the time maps divide by it.
    bool setSpeed(double speed);
    // Leaves a speed curve (two or more points) alone; otherwise one point (0, speed).
    void updateSpeedState();
    bool isRewind() const { return m_isRewind; }
    // YES also sets the speed to 1, without touching duration or speed points.
    void setIsRewind(bool value);
    bool isSeparateAudio() const { return m_isSeparateAudio; }
    void setIsSeparateAudio(bool value) { m_isSeparateAudio = value; }
    std::shared_ptr<VEAudioRenderParameter> audioRenderParameter() const;
    void setAudioRenderParameter(std::shared_ptr<VEAudioRenderParameter> value);
    bool audioHeadTransitionEnabled() const { return m_audioHeadTransitionEnabled; }
    void setAudioHeadTransitionEnabled(bool value) { m_audioHeadTransitionEnabled = value; }
    bool audioTailTransitionEnabled() const { return m_audioTailTransitionEnabled; }
    void setAudioTailTransitionEnabled(bool value) { m_audioTailTransitionEnabled = value; }
    float audioHeadTransitionDuration() const { return m_audioHeadTransitionDuration; }
    void setAudioHeadTransitionDuration(float value) { m_audioHeadTransitionDuration = value; }
    float audioTailTransitionDuration() const { return m_audioTailTransitionDuration; }
    void setAudioTailTransitionDuration(float value) { m_audioTailTransitionDuration = value; }
    QString subtitleTrack() const { return m_subtitleTrack; }
    void setSubtitleTrack(const QString& value) { m_subtitleTrack = value; }
    // The frame rate from the media facts.
    float fps() const;

    // The length of media the clip covers.
    float durationWithoutPlaybackSpeed() const;
    float framesDuration() const { return durationWithoutPlaybackSpeed(); }
    // The duration of the whole media after the trim point.
    void resetDuration();
    double videoTimeForPlayTime(double playTime) const;
    double playTimeForVideoTime(double videoTime) const;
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

private:
    double m_speed = 1.0;
    bool m_isRewind = false;
    bool m_isSeparateAudio = false;
    std::shared_ptr<VEAudioRenderParameter> m_audioRenderParameter; // never empty
    bool m_audioHeadTransitionEnabled = false;
    bool m_audioTailTransitionEnabled = false;
    float m_audioHeadTransitionDuration = 0;
    float m_audioTailTransitionDuration = 0;
    QString m_subtitleTrack;
    mutable std::mutex m_thumbnailMutex;
    QImage m_thumbnail;
};
