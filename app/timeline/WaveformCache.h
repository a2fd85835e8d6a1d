#pragma once
// The loudness of audio files for the timeline's waveforms: the largest
// sample magnitude (0...1, channels mixed by taking the loudest) of every
// 1/100 s of a file's first audio track, read once per file and kept for the
// process.
//
// Threads: peaksFor and request from the main thread; files are read on the
// global queue and the callbacks run on the main queue.

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace timeline {

struct WaveformPeaks {
    static constexpr int kBucketsPerSecond = 100;
    std::vector<float> buckets;
    // The largest magnitude of [start, start + length) seconds, 0 outside the file.
    float peakIn(double start, double length) const;
};

class WaveformCache {
public:
    // Reads a file now; none when it does not open or has no sound.
    static std::shared_ptr<const WaveformPeaks> readPeaks(const QString& path);
    // The peaks already read, or none.
    static std::shared_ptr<const WaveformPeaks> peaksFor(const QString& path);
    // Calls `done` on the main queue with the file's peaks (none when it has
    // no sound), reading the file once however often it is asked for.
    static void request(const QString& path, std::function<void(std::shared_ptr<const WaveformPeaks>)> done);
};

} // namespace timeline
