/*
 * Multiplies interleaved samples in place by a gain and returns false, with the block untouched,
 * for a null pointer or an out-of-range gain.
 */
#include "Core/Audio/VEAudioVolumeFilter.h"

#include <cmath>

bool VEAudioVolumeFilter::applyFloatSamples(float* samples, int64_t numFrames, float volumeRate) const
{
    if (!samples || volumeRate > 1.0f || volumeRate < 0.0f)
        return false;
    const int64_t n = numFrames * m_channels;
    for (int64_t i = 0; i < n; ++i)
        samples[i] *= volumeRate;
    return true;
}

bool VEAudioVolumeFilter::applyShortSamples(int16_t* samples, int64_t numFrames, float volumeRate) const
{
    if (!samples || volumeRate > 1.0f || volumeRate < 0.0f)
        return false;
    const int64_t n = numFrames * m_channels;
    // A gain up to 1 cannot leave the 16-bit range, so no clamp is needed.
    for (int64_t i = 0; i < n; ++i)
        samples[i] = static_cast<int16_t>(std::nearbyint(float(samples[i]) * volumeRate));
    return true;
}
