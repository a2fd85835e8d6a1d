#pragma once
// The adaptive gain of one track in a mix: every call sums the source into
// the destination with the track's running gain (`scale`), which an
// overloaded sum lowers and which recovers sample by sample.

#include "Core/Audio/VEAudioTypes.h"

#include <QByteArray>

#include <cstdint>

class VEAudioTrackMixTools {
public:
    float scale() const { return m_scale; }
    void setScale(float value) { m_scale = value; }

    // Adaptive-gain sums; `length` counts samples. Nothing when a pointer is null.
    void mixShortBuffer(const int16_t* source, int16_t* destination, int64_t length);
    void mixFloatBuffer(const float* source, float* destination, int64_t length);
    void mixByteBuffer(const uint8_t* source, uint8_t* destination, int64_t length);
    // Over the shorter of the two; 2 is 16-bit, 1 is 8-bit, any other type float.
    void mixData(const QByteArray& source, QByteArray& destination, int32_t dataType);

    // Sign-aware sums without gain.
    static void mixShortBufferStatic(const int16_t* source, int16_t* destination, int64_t length);
    static void mixFloatBufferStatic(const float* source, float* destination, int64_t length);
    static void mixByteBufferStatic(const uint8_t* source, uint8_t* destination, int64_t length);
    static void mixDataStatic(const QByteArray& source, QByteArray& destination, int32_t dataType);

private:
    float m_scale = 1.0f;
};
