#pragma once
// The process-wide parking place of the decoders of released clip readers:
// the next reader of the same file at the same rate takes the open decoder
// out instead of opening the file again. Emptied when a project mixer is
// released and around exports.

#include <QString>

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class VEAudioSourceDecoder;

class VEDecoderCacheObject {
public:
    // None unless a decoder, a path and a rate other than 0 are given.
    static std::shared_ptr<VEDecoderCacheObject> objectWithDecoder(std::shared_ptr<VEAudioSourceDecoder> decoder,
                                                                   int32_t sampleRate, const QString& path);
    std::shared_ptr<VEAudioSourceDecoder> decoder;
    int32_t sampleRate = 0;
    QString path;
};

class VEAudioSourceDecoderCache {
public:
    static VEAudioSourceDecoderCache& defaultCache();

    void addDecoder(std::shared_ptr<VEAudioSourceDecoder> decoder, int32_t sampleRate, const QString& path);
    // The first decoder parked for that path and rate, taken out of the cache.
    std::shared_ptr<VEAudioSourceDecoder> decoderForPath(const QString& path, int32_t sampleRate);
    void clearDecoderForPath(const QString& path);
    void clearAllDecoder();
    int64_t count() const;

private:
    mutable std::mutex m_mutex;
    std::vector<std::shared_ptr<VEDecoderCacheObject>> m_decodersInfo;
};
