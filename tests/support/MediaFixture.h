#pragma once
// Small media files made at test time with the FFmpeg libraries: a few frames
// of a test pattern that carries its own frame number, and a tone or a ramp.
//
// The picture: the upper half holds the frame number as 8 vertical bars
// (bar i is bright when bit 7 - i of the number is set, most significant bit
// on the left), the lower half is a flat grey of 128. Chroma: Cb is 60 in the
// left half of the chroma plane and 200 in the right half, Cr is 170
// everywhere, so a wrong chroma stride shears the Cb edge row by row.

#include <QImage>
#include <QString>

#include <cstdint>
#include <vector>

struct AVFrame;

namespace mediafixture {

enum class VideoCodec { Default, MPEG4, H264, HEVC, GIF };
enum class AudioCodec { Default, AAC, MP3, PCM, FLAC };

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
    // The width of a pixel to its height, as camcorders write pixels that
    // are not square; 0/0 writes none.
    struct { int num = 0, den = 0; } pixelAspect;
    // Default: MPEG-4 part 2, GIF for ".gif".
    VideoCodec videoCodec = VideoCodec::Default;
    // Default: AAC, PCM for ".wav", MP3 for ".mp3" and ".avi", FLAC for ".flac".
    AudioCodec audioCodec = AudioCodec::Default;
    // Frames from one key frame to the next.
    int gop = 5;
    // The first picture's stamp, in seconds (whole frame intervals), as
    // camera files start a second or more in; times of the pictures
    // (frameTime) count from it.
    double videoStart = 0;
    // Full-range (JPEG) levels: the bright bars are 255 and the dark 0 instead of 235 and 16.
    bool fullRange = false;
    // Variable frame rate: frame n lasts two frame intervals when n is odd,
    // one when it is even (see frameTime).
    bool variableFrameRate = false;
    // Audio samples are a ramp instead of a tone: sample frame i holds
    // rampValue(i) in the first channel and -rampValue(i) in the others.
    // Exact through PCM.
    bool rampAudio = false;
    // The tone: frequency in Hz and peak as a fraction of full scale.
    double toneFrequency = 440;
    double toneAmplitude = 0.3;
    // Sync marks: each of these frames is all white, and the sound falls
    // silent for `silenceBeforeFlash` seconds before it, so that the tone
    // starts again exactly with the flash.
    std::vector<int> flashFrames;
    double silenceBeforeFlash = 0.4;
    // The bottom of the picture is noise that changes every frame,
    // so that an encoder has to spend its bit rate (a still pattern takes
    // almost none).
    bool movingNoise = false;
    // The tone only in this channel, silence in the others; -1: in every channel.
    int toneChannel = -1;
    // White noise under the tone (and its silences), its peak as a fraction
    // of full scale: the same, repeatable noise in every channel.
    double noiseAmplitude = 0;
};

// Writes the file (container from the extension: mp4, mov, m4a, avi, mp3,
// wav, gif ...) and returns whether it worked.
bool write(const QString& path, const Options& options = {});

// A fresh file path in a fresh folder: `stem`, a unique tag and `extension`.
// Probe answers are cached by file name and size across runs, so fixtures
// never reuse a name.
QString uniquePath(const QString& stem, const QString& extension);

// Writes a fixture to a fresh path and returns the path, or an empty text when
// the writing failed (for example an encoder the machine lacks).
QString make(const QString& stem, const QString& extension, const Options& options = {});

// Whether the machine's FFmpeg can encode that codec.
bool canEncode(VideoCodec codec);

// The frame number shown by a decoded picture of the pattern (its luma plane),
// or -1 when the picture does not carry one.
int frameNumberOf(const uint8_t* luma, int bytesPerRow, int width, int height);
// The same for a BGRA picture (premultiplied bytes B, G, R, A), seen as grey;
// -1 for no bytes.
int frameNumberOfBGRA(const uint8_t* bgra, int bytesPerRow, int width, int height);

// A decoded picture as RGB (QImage::Format_RGB888), converted with the matrix
// (BT.709 or BT.601) and the range its frame carries, as a player follows
// them; null when it cannot be converted.
QImage rgbPictureOf(const AVFrame& frame);
// The first picture of the file's video stream at or after `seconds` (within
// a millisecond), as rgbPictureOf gives it; null when the file does not play.
QImage decodedPictureAt(const QString& path, double seconds);

// Presentation time in seconds of frame n of a fixture written with these options.
double frameTime(const Options& options, int n);

// The value of sample frame i of a ramp.
inline int16_t rampValue(int64_t i) { return static_cast<int16_t>(i % 30000); }

// A HEIC file of the picture (RGB, even sides), coded by libheif's HEVC
// encoder at a high quality, carrying the EXIF-style turn `orientation`
// (1 = none, 6 = a quarter clockwise). Empty when it cannot be made.
QByteArray encodeHeic(const QImage& picture, int orientation = 1);
// The JPEG file `jpeg` with an Exif segment of one entry after its start
// mark: the turn `orientation` a phone writes (6 = a quarter clockwise for a
// portrait photo stored on its side).
QByteArray withOrientationMark(const QByteArray& jpeg, int orientation);

} // namespace mediafixture
