/*
 * Sums one block of samples into another in place, either with a running gain or plainly. The
 * member functions hand each sample pair and the address of the gain to a scaled mix, so the gain
 * carries from sample to sample and from one call to the next; the static ones keep no state. Both
 * byte-array entry points find a common sample count, then pick the 16-bit, 8-bit or float loop by
 * data type. As each result depends on what was mixed before, a track's blocks should pass through
 * one object in playback order.
 */
#include "Core/Audio/VEAudioTrackMixTools.h"

#include "Core/Audio/VEAudioSampleMix.h"

#include <algorithm>

void VEAudioTrackMixTools::mixShortBuffer(const int16_t* source, int16_t* destination, int64_t length)
{
    if (!source || !destination)
        return;
    for (int64_t i = 0; i < length; ++i)
        destination[i] = mix_short_pair_scaled(destination[i], source[i], &m_scale);
}

void VEAudioTrackMixTools::mixFloatBuffer(const float* source, float* destination, int64_t length)
{
    if (!source || !destination)
        return;
    // The gain runs in a local during the loop and is stored back once afterwards; without that
    // store the next block would not start from the gain this one ended with.
    float gain = m_scale;
    for (int64_t i = 0; i < length; ++i)
        destination[i] = mix_float_pair_scaled(&gain, destination[i], source[i]);
    m_scale = gain;
}

void VEAudioTrackMixTools::mixByteBuffer(const uint8_t* source, uint8_t* destination, int64_t length)
{
    if (!source || !destination)
        return;
    for (int64_t i = 0; i < length; ++i)
        destination[i] = mix_byte_pair_scaled(destination[i], source[i], &m_scale);
}

namespace {

int64_t sampleCount(const QByteArray& a, const QByteArray& b, int32_t dataType)
{
    // The 16-bit and 8-bit type values double as their widths in bytes. Arrays of 10 and 7 bytes
    // taken as 16-bit give 7 / 2 = 3 samples, and the odd byte is left alone.
    const int32_t width = dataType == VEAudioDataTypeShort || dataType == VEAudioDataTypeByte ? dataType : 4;
    return std::min(a.size(), b.size()) / width;
}

} // namespace

void VEAudioTrackMixTools::mixData(const QByteArray& source, QByteArray& destination, int32_t dataType)
{
    const int64_t count = sampleCount(source, destination, dataType);
    // An empty array ends here, before data() would detach a shared destination.
    if (count <= 0)
        return;
    if (dataType == VEAudioDataTypeShort)
        mixShortBuffer(reinterpret_cast<const int16_t*>(source.constData()),
                       reinterpret_cast<int16_t*>(destination.data()), count);
    else if (dataType == VEAudioDataTypeByte)
        mixByteBuffer(reinterpret_cast<const uint8_t*>(source.constData()),
                      reinterpret_cast<uint8_t*>(destination.data()), count);
    else
        mixFloatBuffer(reinterpret_cast<const float*>(source.constData()),
                       reinterpret_cast<float*>(destination.data()), count);
}

void VEAudioTrackMixTools::mixShortBufferStatic(const int16_t* source, int16_t* destination, int64_t length)
{
    mix_shorts_into(destination, source, length);
}

void VEAudioTrackMixTools::mixFloatBufferStatic(const float* source, float* destination, int64_t length)
{
    mix_floats_into(destination, source, length);
}

void VEAudioTrackMixTools::mixByteBufferStatic(const uint8_t* source, uint8_t* destination, int64_t length)
{
    mix_bytes_into(destination, source, length);
}

void VEAudioTrackMixTools::mixDataStatic(const QByteArray& source, QByteArray& destination, int32_t dataType)
{
    const int64_t count = sampleCount(source, destination, dataType);
    if (count <= 0)
        return;
    if (dataType == VEAudioDataTypeShort)
        mixShortBufferStatic(reinterpret_cast<const int16_t*>(source.constData()),
                             reinterpret_cast<int16_t*>(destination.data()), count);
    else if (dataType == VEAudioDataTypeByte)
        mixByteBufferStatic(reinterpret_cast<const uint8_t*>(source.constData()),
                            reinterpret_cast<uint8_t*>(destination.data()), count);
    else
        mixFloatBufferStatic(reinterpret_cast<const float*>(source.constData()),
                             reinterpret_cast<float*>(destination.data()), count);
}
