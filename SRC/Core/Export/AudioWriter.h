#pragma once
// Encodes mono 16-bit blocks into an audio file through the codec session
// (the quick conversion's sound at rates the movie writer does not take).

#include "Core/Export/VECodecSession.h"

#include <QString>

#include <memory>

class AudioWriter {
public:
    AudioWriter();
    ~AudioWriter();
    // Opens the session; false (and `frameSize` 0) when it cannot.
    bool exportAudioWithOutputPath(const QString& path, const QString& audioCodec, int sampleRate,
                                   const QString& channel, int bitRate);
    bool addAuioData(const int16_t* samples, int length, float time);
    // Finishes the file; the first failure of the whole file, empty when complete.
    QString endWrite();
    void cancel();
    int frameSize() const { return m_frameSize; }
    int sampleRate() const { return m_sampleRate; }

private:
    std::unique_ptr<VECodecSession> m_encoder;
    int m_sampleRate = 0;
    int m_frameSize = 0;
    bool m_open = false;
};
