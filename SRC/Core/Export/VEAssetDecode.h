#pragma once
// Reads one media file for the quick single-file conversion through the
// engine's decoder (VEMediaDecoder): the video as BGRA pixel buffers scaled
// to an output size, one frame per requested output time (the first frame
// at or after the time), and the audio as mono 16-bit PCM cut into frames
// of a fixed sample count by an AudioMerge. A speed curve (speed points)
// maps output times to source times for the video and stretches the audio
// through SoundTouch.
//
// Use: create, optionally set a time range and `audioLastPosition`, `start`,
// then for each output time set `currentTime`, read the video frame and the
// audio. One caller at a time (not thread-safe).

#include "Core/Export/AudioMerge.h"
#include "Core/Render/VEPixelBufferFrame.h"

#include <QSizeF>
#include <QString>

#include <memory>
#include <vector>

class VEKeyFramesPoint;
class VEMediaDecoder;
struct SwsContext;
namespace soundtouch {
class SoundTouch;
}

class VEAssetDecode {
public:
    // Null for a missing file, a "3gp" or "ts" file, a file the decoder
    // cannot open, a duration below 0.1 s or a picture size that is not normal.
    static std::shared_ptr<VEAssetDecode> initWithFilePath(const QString& path, const QSizeF& outputSize,
                                                           int64_t audioSampleRate, int audioFrameSize);
    static std::shared_ptr<VEAssetDecode> initWithFilePath(const QString& path, int64_t audioSampleRate,
                                                           int audioFrameSize)
    {
        return initWithFilePath(path, QSizeF(), audioSampleRate, audioFrameSize);
    }
    ~VEAssetDecode();
    VEAssetDecode(const VEAssetDecode&) = delete;
    VEAssetDecode& operator=(const VEAssetDecode&) = delete;

    void start();
    void stop();
    bool isReading() const { return m_reading; }
    // Restricts the reading to [start, start + duration) seconds; ignored while reading.
    void setTimeRange(double start, double duration);
    // Restricts the reading to the range from t to the end; ignored while reading.
    void setSeekTime(float seconds);

    // The frame for `currentTime`; `finished` tells that the file's pictures ran out.
    std::shared_ptr<VEPixelBufferFrame> readNextVideoDataAndIsFinished(bool* finished);
    // The next block of sound (one frame, empty past `audioLastPosition`), or
    // null when the reading ended.
    std::unique_ptr<VEAudioFrames> readNextAudioData();
    // Blocks until they cover `maxTime` seconds (or the sound ends), re-cut into
    // frames of `audioFrameSize` samples; the rest waits for the next call.
    VEAudioFrames readNextAudioWithMaxTime(float maxTime);

    double videoTimeForPlayTime(double playTime) const;
    double playTimeForVideoTime(double videoTime) const;
    float fetchSpeedWithVideoTime(float time) const;

    QString filePath() const { return m_filePath; }
    float duration() const { return m_duration; }
    float inputFPS() const { return m_inputFPS; }
    float outoutFPS() const { return m_outoutFPS; }
    void setOutoutFPS(float value) { m_outoutFPS = value; }
    QSizeF videoSize() const { return m_videoSize; }
    QSizeF outputSize() const { return m_outputSize; }
    int orientation() const { return m_orientation; }
    float currentTime() const { return m_currentTime; }
    void setCurrentTime(float value) { m_currentTime = value; }
    const std::vector<std::shared_ptr<VEKeyFramesPoint>>& speeds() const { return m_speeds; }
    void setSpeeds(std::vector<std::shared_ptr<VEKeyFramesPoint>> speeds) { m_speeds = std::move(speeds); }
    int64_t sampleRate() const { return m_sampleRate; }
    // The rate the sound is read at: the requested one, 44100 when none is asked for.
    int audioReadRate() const { return m_audioRate; }
    int audioFrameSize() const { return m_audioFrameSize; }
    float audioLastPosition() const { return m_audioLastPosition; }
    void setAudioLastPosition(float value) { m_audioLastPosition = value; }
    bool isStopDecode() const { return m_isStopDecode; }
    bool hasVideo() const { return m_hasVideo; }
    bool hasAudio() const { return m_hasAudio; }

private:
    VEAssetDecode();
    double rangeStart() const;
    double rangeEnd() const;
    // The next decoded picture at or after `t` (source seconds), or none.
    std::shared_ptr<VEPixelBufferFrame> frameAtOrAfter(double t);
    std::shared_ptr<VEPixelBufferFrame> wrapCurrentFrame();

    QString m_filePath;
    std::unique_ptr<VEMediaDecoder> m_decoder;
    SwsContext* m_scaler = nullptr;
    float m_duration = 0;
    float m_inputFPS = 0;
    float m_outoutFPS = 0;
    QSizeF m_videoSize;
    QSizeF m_outputSize;
    int m_orientation = 0;
    float m_currentTime = 0;
    std::vector<std::shared_ptr<VEKeyFramesPoint>> m_speeds;
    std::shared_ptr<VEPixelBufferFrame> m_pixelFrame;
    AudioMerge m_audioMerge;
    std::unique_ptr<AudioMerge> m_dealMerge;
    int64_t m_sampleRate = 0;
    int m_audioRate = 44100;
    int m_audioFrameSize = 0;
    float m_audioLastPosition = 0;
    bool m_isStopDecode = false;
    float m_audioSpeed = 1;
    std::unique_ptr<soundtouch::SoundTouch> m_soundTouch;
    bool m_hasVideo = false;
    bool m_hasAudio = false;
    bool m_reading = false;
    bool m_videoEnded = false;
    bool m_audioEnded = false;
    bool m_firstAudioRead = true;
    double m_rangeStart = 0;
    double m_rangeDuration = -1; // < 0: to the end
};
