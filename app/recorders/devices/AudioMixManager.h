#pragma once
// Joins sound files recorded at different moments into one AAC sound in an
// M4A file: each segment sits at its own start time on one timeline, with
// silence wherever none plays. Segments are placed at their absolute times
// (times count in 1/10000 s, the fraction below dropped), never shifted by
// the ones before them; where two overlap they are mixed. A segment plays
// for the shorter of its file's length and the length given. A segment
// whose file is missing or cannot be read is logged and counted, and its
// place stays silent for the length given. The export decodes, mixes and
// encodes on a background thread into a hidden file beside the result, and
// moves it into place only when complete, so a failed export leaves no
// partial file and hands on no path. The callback comes on the main queue;
// the mixer keeps itself alive until then.

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class AudioMixManager : public std::enable_shared_from_this<AudioMixManager> {
public:
    // (the result's path, or empty when the export failed; the error, or empty)
    using Block = std::function<void(const QString& path, const QString& error)>;

    static constexpr int kTimescale = 10000;
    static constexpr int kSampleRate = 44100;
    static constexpr int kChannels = 2;

    static std::shared_ptr<AudioMixManager> initWithAudioPath(const QString& audioPath);
    explicit AudioMixManager(const QString& audioPath);

    void addAudioTrackWithFile(const QString& path, double startTime, double duration);
    // The file's whole sound at the start time; a missing file adds nothing.
    void addAudioTrackWithFile(const QString& path, double startTime);
    void exportWithBlock(Block block);

    const QString& audioPath() const { return m_audioPath; }
    void setAudioPath(const QString& path) { m_audioPath = path; }
    int missingSegmentCount() const { return m_missingSegments; }
    bool isExporting() const { return m_exporting; }

    // The time value of seconds on the 1/10000 s timescale (the fraction dropped).
    static int64_t timeValue(double seconds);
    // The first sample of a time value at the output rate.
    static int64_t frameForTimeValue(int64_t value);

    struct Segment {
        QString path;
        int64_t startFrame = 0;
        int64_t maxFrames = -1; // -1: the whole file
        bool missing = false;
    };
    const std::vector<Segment>& segments() const { return m_segments; }

private:
    // Decodes, mixes and writes the result to `path`; the error or empty.
    static QString mixInto(const std::vector<Segment>& segments, const QString& path);

    QString m_audioPath;
    std::vector<Segment> m_segments;
    int m_missingSegments = 0;
    bool m_exporting = false;
};
