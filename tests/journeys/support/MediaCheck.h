#pragma once
// What a journey asks of a file the editor wrote, through FFmpeg: its
// streams, its pictures at given times, and its sound.

#include <QColor>
#include <QImage>
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace journey::media {

struct Facts {
    bool opened = false;
    QString format;            // the container's short name ("mov,mp4,m4a,3gp,3g2,mj2")
    double duration = 0;       // the longest stream, seconds
    bool hasVideo = false;
    QString videoCodec;
    int width = 0, height = 0;
    double frameRate = 0;      // average
    double videoDuration = 0;
    double videoBitRate = 0;   // bits a second, from the packets' sizes over the stream's length
    int videoFrames = 0;       // pictures decoded
    std::vector<double> keyFrameTimes;
    bool hasAudio = false;
    QString audioCodec;
    int sampleRate = 0, channels = 0;
    double audioDuration = 0;
    double audioBitRate = 0;   // bits a second, from the packets' sizes over the stream's length
};

// Reads every packet (and decodes the pictures when `countFrames`).
Facts probe(const QString& path, bool countFrames = false);

// The picture shown at `seconds`, as RGB.
QImage frameAt(const QString& path, double seconds);

// Mono samples at the file's own rate, mixed down as FFmpeg's resampler mixes stereo to
// mono: both channels at 1/sqrt(2), so a tone in both reads about 1.41 times its level.
std::vector<float> sound(const QString& path, int* sampleRate);
// The level of a frequency (Goertzel) in a stretch of samples, 0..1 of a full-scale sine.
double toneLevel(const std::vector<float>& samples, int sampleRate, double frequency, double from, double to);
// The same read in parts of `part` seconds (the root mean square of their levels): where two recorded stretches
// join and the sine's phase jumps, only the part holding the join reads low.
double toneLevelInParts(const std::vector<float>& samples, int sampleRate, double frequency, double from, double to,
                        double part);
double rms(const std::vector<float>& samples, int sampleRate, double from, double to);

// Times at which the picture turns bright (its mean luma 50 or more over the
// picture before's) and at which the sound starts (its level over 0.05 after
// being below), for flash-and-beep sync checks.
std::vector<double> flashTimes(const QString& path, double step);
std::vector<double> beepTimes(const std::vector<float>& samples, int sampleRate);

// The mean colour of an area of a picture, from every `step`-th pixel of
// every `step`-th row; how far apart two colours are (the largest difference
// of a component); a colour as "#rrggbb", for messages.
QRgb meanColour(const QImage& image, const QRect& area, int step = 1);
// The share of an area's pixels for which `test` holds, 0..1.
double share(const QImage& image, const QRect& area, const std::function<bool(QColor)>& test);
// The share of an area's pixels that are not black, 0..1.
double litShare(const QImage& image, const QRect& area);
// The mean difference of grey between two pictures over an area, 0..255, at
// every `step`th pixel of every `step`th row.
double meanDifference(const QImage& a, const QImage& b, const QRect& area, int step = 3);
int colourDistance(QRgb a, QRgb b);
std::string describeColour(QRgb colour);
// The spread of brightness in an area of a grab: how far text or a picture
// stands out from what is behind it (0 for an area of one shade).
int contrast(const QImage& shot, const QRect& area);

} // namespace journey::media
