#pragma once
// Stereo ALAC and AAC-ELD frames as a sender writes them, for the sound tests.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace testsupport {

class BitWriter
{
public:
    void put(uint32_t value, int bits)
    {
        for (int i = bits - 1; i >= 0; --i) {
            if (m_bit % 8 == 0)
                m_bytes.push_back(0);
            if ((value >> i) & 1)
                m_bytes.back() |= uint8_t(0x80 >> (m_bit % 8));
            ++m_bit;
        }
    }
    std::vector<uint8_t> bytes() const { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
    int m_bit = 0;
};

// A 1 kHz tone at 44.1 kHz as interleaved 16-bit stereo, left and right at
// different levels and phases, from sample `first` on.
inline std::vector<int16_t> toneSamples(int64_t first, int frames)
{
    std::vector<int16_t> samples(size_t(frames) * 2);
    for (int i = 0; i < frames; ++i) {
        const double t = double(first + i) / 44100.0;
        samples[size_t(2 * i)] = int16_t(std::lround(9000 * std::sin(2 * M_PI * 1000 * t)));
        samples[size_t(2 * i + 1)] = int16_t(std::lround(6000 * std::sin(2 * M_PI * 1000 * t + 1.1)));
    }
    return samples;
}

// One uncompressed stereo frame of the interleaved samples; a frame of other than
// 352 samples carries its own count.
inline std::vector<uint8_t> alacFrame(const int16_t* interleaved, int samples)
{
    BitWriter bits;
    bits.put(1, 3); // a channel pair
    bits.put(0, 4 + 12);
    const bool hasSize = samples != 352;
    bits.put(hasSize, 1);
    bits.put(0, 2);
    bits.put(1, 1); // not compressed
    if (hasSize)
        bits.put(uint32_t(samples), 32);
    for (int i = 0; i < 2 * samples; ++i)
        bits.put(uint16_t(interleaved[i]), 16);
    bits.put(7, 3); // end
    return bits.bytes();
}

// A frame whose every sample pair is (left, right).
inline std::vector<uint8_t> alacFrame(int samples, int16_t left, int16_t right)
{
    std::vector<int16_t> interleaved(size_t(2 * samples));
    for (int i = 0; i < samples; ++i) {
        interleaved[size_t(2 * i)] = left;
        interleaved[size_t(2 * i + 1)] = right;
    }
    return alacFrame(interleaved.data(), samples);
}

// One AAC-ELD channel pair written by hand (no ELD encoder exists here). The ELD
// syntax has no window bits, no pulse or gain-control flags and an implied common
// window; a band coded as perceptual noise needs no spectral codebook, so the left
// channel carries noise in bands 16 to 19 (bins 72 to 95 of 480, 3.3 to 4.4 kHz)
// and the right channel nothing at all. A silent frame codes no band.
inline std::vector<uint8_t> eldFrame(bool silent)
{
    BitWriter w;
    const int bands = silent ? 0 : 20;
    w.put(uint32_t(bands), 6); // max_sfb
    w.put(0, 2);               // no mid/side
    // Left: 16 zero bands, then 4 noise bands.
    w.put(100, 8); // global gain
    if (!silent) {
        w.put(0, 4);        // zero codebook
        w.put(16, 5);       // for 16 bands
        w.put(13, 4);       // noise
        w.put(4, 5);        // for 4 bands
        w.put(256 + 60, 9); // the first noise energy, as a raw offset
        for (int i = 0; i < 3; ++i)
            w.put(0, 1); // the others the same: the one-bit "no change"
    }
    w.put(0, 1); // no TNS
    // Right: every band zero.
    w.put(100, 8);
    if (!silent) {
        w.put(0, 4);
        w.put(20, 5);
    }
    w.put(0, 1);
    return w.bytes();
}

} // namespace testsupport
