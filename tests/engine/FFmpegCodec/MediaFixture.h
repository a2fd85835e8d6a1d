#pragma once
// Media files of the runner's tests, made at test time with the FFmpeg
// libraries: clips of the shared test pattern (H.264) and tone (AAC), an ASS
// script, DVD subtitles, and a probe of what a file holds.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace fixture {

struct VideoSpec {
    int width = 96;
    int height = 54;
    int fps = 12;
    double seconds = 2.5;
    bool audio = true;
    int sampleRate = 22050;
    int channels = 1;
};

// Writes an MP4 (or another container by extension) with the given streams.
bool makeVideo(const QString& path, const VideoSpec& spec);
// Writes a tone only, AAC in M4A/MP4 or PCM in WAV.
bool makeAudio(const QString& path, double seconds, int sampleRate, int channels);
// Writes a small ASS script with one line.
bool makeAss(const QString& path);

// One bitmap subtitle: a filled rectangle of one colour (0xAARRGGBB) shown
// from start to end (seconds).
struct BitmapSubtitle {
    double start = 0, end = 0;
    int x = 0, y = 0, w = 0, h = 0;
    uint32_t argb = 0xffffffff;
};
// Writes DVD (bitmap) subtitles into a Matroska file; a canvas of 0x0
// writes no size into the stream.
bool makeBitmapSubtitles(const QString& path, int canvasWidth, int canvasHeight,
                         const std::vector<BitmapSubtitle>& subtitles);

struct Probe {
    bool ok = false;
    QStringList streams; // "video:h264", "audio:aac", ...
    double duration = 0; // seconds
    int sampleRate = 0;
    int channels = 0;
    int width = 0, height = 0; // of the first video stream
    QString language;    // of the first subtitle stream
    QString formatName;
};
Probe probe(const QString& path);

// One decoded line of the first subtitle stream: its times (seconds) and its
// text without the event fields in front of it.
struct SubtitleLine {
    double start = 0, end = 0;
    QString text;
};
std::vector<SubtitleLine> subtitleLines(const QString& path);

} // namespace fixture
