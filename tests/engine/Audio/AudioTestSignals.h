#pragma once
// Signals and measurements the audio tests share: generated tones and noise,
// levels and frequencies measured on interleaved blocks.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace audiotest {

// Interleaved float sine of `frames` frames; channel c gets frequency freqs[c].
inline std::vector<float> sine(int64_t frames, int rate, const std::vector<double>& freqs, double amplitude,
                               int64_t startFrame = 0)
{
    const int ch = int(freqs.size());
    std::vector<float> out(size_t(frames * ch));
    for (int64_t f = 0; f < frames; ++f)
        for (int c = 0; c < ch; ++c)
            out[size_t(f * ch + c)] =
                float(amplitude * std::sin(2.0 * M_PI * freqs[size_t(c)] * double(f + startFrame) / rate));
    return out;
}

inline std::vector<int16_t> toShort(const std::vector<float>& x)
{
    std::vector<int16_t> out(x.size());
    for (size_t i = 0; i < x.size(); ++i)
        out[i] = int16_t(std::lrint(std::clamp(x[i], -1.0f, 1.0f) * 32767.0f));
    return out;
}

// Root mean square of channel c (of ch) over frames [from, to).
template <class T>
double rms(const std::vector<T>& x, int ch, int c, int64_t from, int64_t to)
{
    double sum = 0;
    for (int64_t f = from; f < to; ++f) {
        const double v = double(x[size_t(f * ch + c)]);
        sum += v * v;
    }
    return to > from ? std::sqrt(sum / double(to - from)) : 0.0;
}

// Amplitude of the component at `freq` in channel c over [from, to) (Goertzel).
template <class T>
double toneAmplitude(const std::vector<T>& x, int ch, int c, int64_t from, int64_t to, double freq, int rate)
{
    const double w = 2.0 * M_PI * freq / rate;
    double re = 0, im = 0;
    for (int64_t f = from; f < to; ++f) {
        const double v = double(x[size_t(f * ch + c)]);
        re += v * std::cos(w * double(f));
        im -= v * std::sin(w * double(f));
    }
    return 2.0 * std::sqrt(re * re + im * im) / double(to - from);
}

// Frequency of channel c over [from, to) from its rising zero crossings.
template <class T>
double zeroCrossingFrequency(const std::vector<T>& x, int ch, int c, int64_t from, int64_t to, int rate)
{
    int64_t first = -1, last = -1, count = 0;
    for (int64_t f = from + 1; f < to; ++f) {
        if (x[size_t((f - 1) * ch + c)] < 0 && x[size_t(f * ch + c)] >= 0) {
            if (first < 0)
                first = f;
            else
                ++count;
            last = f;
        }
    }
    return count > 0 ? double(count) * rate / double(last - first) : 0.0;
}

inline std::vector<float> whiteNoise(int64_t samples, double amplitude, unsigned seed)
{
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> d(-amplitude, amplitude);
    std::vector<float> out(static_cast<size_t>(samples));
    for (auto& v : out)
        v = float(d(gen));
    return out;
}

} // namespace audiotest

#include <QFile>
#include <QString>

namespace audiotest {

// Writes interleaved 16-bit samples as a plain RIFF/WAVE file.
inline bool writeWav(const QString& path, int rate, int channels, const std::vector<int16_t>& samples)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    auto u32 = [&](uint32_t v) { file.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { file.write(reinterpret_cast<const char*>(&v), 2); };
    const uint32_t bytes = uint32_t(samples.size() * 2);
    file.write("RIFF", 4);
    u32(36 + bytes);
    file.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(uint16_t(channels));
    u32(uint32_t(rate));
    u32(uint32_t(rate * channels * 2));
    u16(uint16_t(channels * 2));
    u16(16);
    file.write("data", 4);
    u32(bytes);
    file.write(reinterpret_cast<const char*>(samples.data()), qint64(bytes));
    return file.error() == QFile::NoError;
}

} // namespace audiotest
