#pragma once
// What the export tests read back from a written file, straight through
// libavformat, and the pictures and tones they feed the writers.

#include <QString>

#include <cstdint>
#include <string>
#include <vector>

namespace exporttest {

struct MediaFacts {
    bool opened = false;
    std::string videoCodec; // FFmpeg codec name
    std::string audioCodec;
    std::string container;  // FFmpeg muxer/demuxer name
    int width = 0;
    int height = 0;
    int videoFrames = 0;    // video packets
    double videoDuration = 0;
    double audioDuration = 0;
    int sampleRate = 0;
    int channels = 0;
    double duration = 0;    // the container's
    int profile = -99;
    std::vector<int64_t> videoPts; // presentation stamps in the stream's time base
    double videoTimeBase = 0;
    double audioPeak = 0;   // largest decoded sample magnitude, 0..1
    int64_t audioSamples = 0; // sample frames decoded, the encoder's delay and padding left out
};

MediaFacts readBack(const QString& path, bool decodeAudio = false);

// A file written through the codec session: `frames` pictures of a moving
// bar and the matching tone in the session's block size.
struct Job {
    QString extension;
    const char* videoCodec;
    const char* audioCodec;
    int width;
    int height;
    float fps;
    int frames;
    int sampleRate;
    const char* layout;
};
// Returns the finish result (empty = complete), "open failed" when the
// output did not open (its error in `openError`).
std::string writeJob(const QString& path, const Job& job, std::string* openError = nullptr);

// A YUV 4:2:0 picture of a moving bar, planes packed without padding.
struct YuvPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> y, u, v;
};
YuvPicture testPicture(int width, int height, int index);

// `frames` stereo (or `channels`) 16-bit samples of a 440 Hz tone starting at sample `start`.
std::vector<int16_t> tone(int frames, int channels, int sampleRate, int64_t start, double amplitude = 0.5);

} // namespace exporttest
