#pragma once
// Small media files made at test time with the FFmpeg libraries: a moving
// test picture (H.264) and a tone (AAC), and a probe of what a file holds.

#include <QString>
#include <QStringList>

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

struct Probe {
    bool ok = false;
    QStringList streams; // "video:h264", "audio:aac", ...
    double duration = 0; // seconds
    int sampleRate = 0;
    int channels = 0;
    QString language;    // of the first subtitle stream
    QString formatName;
};
Probe probe(const QString& path);

} // namespace fixture
