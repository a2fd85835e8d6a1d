#include "timeline/WaveformCache.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/media/AssetReader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>

namespace timeline {

namespace {

// Peaks need no more than this rate; the reader resamples down to it.
constexpr int kReadRate = 8000;

struct Entry {
    bool loaded = false;
    std::shared_ptr<const WaveformPeaks> peaks;
    std::vector<std::function<void(std::shared_ptr<const WaveformPeaks>)>> waiting;
};

// Touched on the main thread only.
std::map<QString, Entry>& entries()
{
    static std::map<QString, Entry> map;
    return map;
}

} // namespace

float WaveformPeaks::peakIn(double start, double length) const
{
    const double first = std::floor(start * kBucketsPerSecond);
    const double last = std::ceil((start + length) * kBucketsPerSecond);
    const int64_t from = std::max<int64_t>(0, int64_t(first));
    const int64_t to = std::min<int64_t>(int64_t(buckets.size()), std::max(int64_t(last), from + 1));
    float peak = 0;
    for (int64_t i = from; i < to; ++i)
        peak = std::max(peak, buckets[size_t(i)]);
    return peak;
}

std::shared_ptr<const WaveformPeaks> WaveformCache::readPeaks(const QString& path)
{
    media::AssetReaderSettings settings;
    settings.video = false;
    settings.audioSampleRate = kReadRate;
    settings.audioChannels = 2;
    auto reader = media::AssetReader::open(path, settings);
    if (!reader || !reader->hasAudioTrack())
        return nullptr;
    auto peaks = std::make_shared<WaveformPeaks>();
    constexpr int64_t perBucket = kReadRate / WaveformPeaks::kBucketsPerSecond;
    int64_t frame = 0;
    while (auto sample = reader->copyNextAudioSample()) {
        const int channels = std::max(1, sample->audioChannels);
        const int64_t count = sample->audioData.size() / int64_t(sizeof(int16_t));
        const auto* data = reinterpret_cast<const int16_t*>(sample->audioData.constData());
        // Blocks are placed by their own time, so a gap in the file stays silent.
        frame = std::max<int64_t>(frame, std::llround(sample->presentationTime * kReadRate));
        for (int64_t i = 0; i + channels <= count; i += channels, ++frame) {
            int magnitude = 0;
            for (int c = 0; c < channels; ++c)
                magnitude = std::max(magnitude, std::abs(int(data[i + c])));
            const size_t bucket = size_t(frame / perBucket);
            if (peaks->buckets.size() <= bucket)
                peaks->buckets.resize(bucket + 1, 0.0f);
            peaks->buckets[bucket] = std::max(peaks->buckets[bucket], std::min(1.0f, float(magnitude) / 32767.0f));
        }
    }
    return peaks;
}

std::shared_ptr<const WaveformPeaks> WaveformCache::peaksFor(const QString& path)
{
    auto found = entries().find(path);
    return found == entries().end() ? nullptr : found->second.peaks;
}

void WaveformCache::request(const QString& path, std::function<void(std::shared_ptr<const WaveformPeaks>)> done)
{
    Entry& entry = entries()[path];
    if (entry.loaded) {
        foundation::DispatchQueue::main()->async([peaks = entry.peaks, done] { done(peaks); });
        return;
    }
    entry.waiting.push_back(std::move(done));
    if (entry.waiting.size() > 1)
        return;
    foundation::DispatchQueue::global()->async([path] {
        auto peaks = readPeaks(path);
        foundation::DispatchQueue::main()->async([path, peaks] {
            Entry& ready = entries()[path];
            ready.loaded = true;
            ready.peaks = peaks;
            const auto waiting = std::move(ready.waiting);
            ready.waiting.clear();
            for (const auto& callback : waiting)
                callback(peaks);
        });
    });
}

} // namespace timeline
