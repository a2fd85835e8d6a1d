#pragma once
// Uncompressed stereo ALAC frames as a sender writes them, for the sound tests.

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

} // namespace testsupport
