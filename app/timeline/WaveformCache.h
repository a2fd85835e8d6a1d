#pragma once
// The loudness of media files for the timeline's waveforms: one signed
// 16-bit value per 1/150 s of a file, the largest absolute sample of any of
// the file's channels in that window (-32768 counts as 32767). It is built once per file on the global queue by the engine's
// audio decoder, reduced window by window while decoding so memory stays
// small whatever the length and channel count, and kept as a file in the
// per-user cache folder: "AudioPCMCache" of "Tavlo Editor", the values in
// the machine's byte order, no header. The cache file is named after the
// media file's full path, size and modification time, so two files of one
// name never share a waveform and a changed file gets a new one.
//
// Threads: peaksFor and request from the main thread; files are read and
// built on the global queue and the callbacks run on the main queue. The
// other calls run on any thread.

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace timeline {

struct WaveformPeaks {
    static constexpr int kValuesPerSecond = 150;
    // Value k stands for the media time k / kValuesPerSecond.
    std::vector<int16_t> values;
    double duration() const { return double(values.size()) / kValuesPerSecond; }
    // The largest value of [start, start + length) seconds as a fraction of
    // full scale, 0 outside the file.
    float peakIn(double start, double length) const;
};

class WaveformCache {
public:
    // The cache folder, made when missing.
    static QString cacheFolder();
    // The cache file of a media file: "<name>_<extension>_<key>.data".
    static QString audioCacheWithFilePath(const QString& path);
    // Decodes the file and reduces it; none when it does not open, has no
    // sound, or reports a sample rate or channel count of 0.
    static std::shared_ptr<const WaveformPeaks> buildPeaks(const QString& path);
    // The cache file's values, or none when the file is missing or empty.
    static std::shared_ptr<const WaveformPeaks> readCacheFile(const QString& cachePath);
    // The cache file's values, else built now and written (atomically, one
    // writer of a cache file at a time).
    static std::shared_ptr<const WaveformPeaks> readPeaks(const QString& path);
    // The peaks already loaded for the file as it is now, or none.
    static std::shared_ptr<const WaveformPeaks> peaksFor(const QString& path);
    // Calls `done` on the main queue with the file's peaks (none when it has
    // no sound), loading them once however often it is asked for.
    static void request(const QString& path, std::function<void(std::shared_ptr<const WaveformPeaks>)> done);
};

} // namespace timeline
