#pragma once
// Tiny media files made at test time with the FFmpeg libraries: a few frames
// of a moving test pattern and a short tone.

#include <QString>

namespace mediafixture {

struct Options {
    int width = 64;
    int height = 48;
    int frames = 25;
    int fps = 25;
    bool video = true;
    bool audio = true;
    int sampleRate = 44100;
    int channels = 2;
    // Written as the stream's rotation (display matrix), in degrees.
    int rotation = 0;
};

// Writes the file (container from the extension: mp4, mov, m4a, wav ...) and
// returns whether it worked. Video is MPEG-4 part 2, audio AAC (PCM for wav).
bool write(const QString& path, const Options& options = {});

// A fresh file path in a fresh folder: `stem`, a unique tag and `extension`.
// Probe answers are cached by file name and size across runs, so fixtures
// never reuse a name.
QString uniquePath(const QString& stem, const QString& extension);

} // namespace mediafixture
