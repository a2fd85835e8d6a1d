#pragma once
// Sample types and media-time helpers shared by every stage of the audio
// engine. Buffers are interleaved by channel; the sample type code is the
// width of one sample in bytes.

#include "Core/Project/VEMediaTime.h"

#include <cstdint>

enum VEAudioDataType : int32_t {
    VEAudioDataTypeByte = 1,  // unsigned 8-bit, 127 is silence
    VEAudioDataTypeShort = 2, // signed 16-bit
    VEAudioDataTypeFloat = 4, // 32-bit float, -1..1
};

// The width in bytes of one sample of a type code; an unknown code counts as float.
inline int32_t audio_sample_width(int32_t dataType)
{
    return dataType == VEAudioDataTypeShort || dataType == VEAudioDataTypeByte ? dataType : 4;
}

// A span of media time: a start and a duration.
struct VEAudioTimeRange {
    foundation::MediaTime start;
    foundation::MediaTime duration;

    foundation::MediaTime end() const { return start + duration; }
    // From one time to another (the duration is their difference).
    static VEAudioTimeRange fromTimeToTime(const foundation::MediaTime& from, const foundation::MediaTime& to)
    {
        return {from, to - from};
    }
};

// The length of F frames at rate R: F x 2147483647 / R ticks, truncated.
inline int64_t audio_frames_ticks(int64_t frames, int32_t rate)
{
    return rate > 0 ? static_cast<int64_t>((static_cast<__int128>(frames) * kVEMediaTimescale) / rate) : 0;
}

// Seconds s as a media time: s x 2147483647 truncated toward zero.
inline foundation::MediaTime audio_time_with_seconds(double seconds)
{
    return time_make(static_cast<int64_t>(seconds * 2147483647.0));
}

// Seconds of a time; not-a-number for an invalid one.
double audio_time_seconds(const foundation::MediaTime& time);

// `count` ticks; a count of 0 or less gives 1 tick.
foundation::MediaTime time_make_positive(int64_t count);
// The sum when both are valid; the valid one when only one is; 1 tick when neither is.
foundation::MediaTime time_add_valid(const foundation::MediaTime& a, const foundation::MediaTime& b);

inline foundation::MediaTime audio_time_min(const foundation::MediaTime& a, const foundation::MediaTime& b)
{
    return foundation::MediaTime::compare(a, b) <= 0 ? a : b;
}
inline foundation::MediaTime audio_time_max(const foundation::MediaTime& a, const foundation::MediaTime& b)
{
    return foundation::MediaTime::compare(a, b) >= 0 ? a : b;
}

class QString;
// A media path with a leading "~" expanded to the home folder.
QString audio_expanded_path(const QString& path);
