#pragma once
// Reads the samples of a media file in order through the media layer's
// asset reader and hands out the sample that covers a requested time,
// stepping forward sample by sample and starting again from the beginning
// when the time lies behind the current sample or more than 5 s ahead of it.
// Pictures come as BGRA image buffers, sound as 44.1 kHz stereo 16-bit PCM.

#include "platform/media/SampleBuffer.h"

#include <QString>

#include <memory>

namespace media {
class AssetReader;
}
namespace foundation {
class DispatchSemaphore;
}

class VEVideoSourceGeneralReader {
public:
    // None when the file cannot be read or has no sound track.
    static std::shared_ptr<VEVideoSourceGeneralReader> generalReaderWithFilePath(const QString& path);
    ~VEVideoSourceGeneralReader();

    QString filePath() const { return m_filePath; }
    // Stores the path and starts reading it from the beginning.
    void setFilePath(const QString& path);
    // Starts reading from the beginning (the time is not applied); true when usable.
    bool resetReaderFromTime(double seconds);
    void decodeNextFrame();
    void decodeNextAudioFrame();
    // The sample covering the time (see above), or none.
    media::SampleBufferPtr copyNextPixelBufferForTime(double seconds);
    media::SampleBufferPtr copyNextAudioBufferForTime(double seconds);

    media::SampleBufferPtr sampleBuffer() const { return m_sampleBuffer; }
    media::SampleBufferPtr nextSampleBuffer() const { return m_nextSampleBuffer; }
    double currentTime() const { return m_currentTime; }
    double presentEndDuration() const { return m_presentEndDuration; }
    bool didFinishedInit() const { return m_didFinishedInit; }

private:
    VEVideoSourceGeneralReader();
    void updateTimes();
    media::SampleBufferPtr copyForTime(double seconds, bool video);

    QString m_filePath;
    std::unique_ptr<media::AssetReader> m_reader;
    media::SampleBufferPtr m_sampleBuffer;
    media::SampleBufferPtr m_nextSampleBuffer;
    double m_currentTime = 0;
    double m_presentEndDuration = 36000;
    std::shared_ptr<foundation::DispatchSemaphore> m_dataAccess;
    bool m_didFinishedInit = false;
    // The held samples are pictures (else sound).
    bool m_holdsVideo = false;
};
