#pragma once
// Scales a block by a gain between 0 and 1; a gain outside that range leaves
// the block as it is (no boost, no inversion).

#include <cstdint>

class VEAudioVolumeFilter {
public:
    int32_t channels() const { return m_channels; }
    void setChannels(int32_t value) { m_channels = value; }

    bool applyFloatSamples(float* samples, int64_t numFrames, float volumeRate) const;
    // Products are rounded to the nearest integer, ties to even.
    bool applyShortSamples(int16_t* samples, int64_t numFrames, float volumeRate) const;

private:
    int32_t m_channels = 2;
};
