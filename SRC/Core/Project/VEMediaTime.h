#pragma once
// Media times of the engine: the platform's rational time at the one fixed
// timescale 2147483647. Clip times are seconds; a caller turns seconds s into
// a media time with time_make(int64_t(s * 2147483647)), the product truncated
// toward zero.

#include "platform/foundation/MediaTime.h"

#include <cstdint>

inline constexpr int32_t kVEMediaTimescale = foundation::MediaTime::kEngineTimescale;

// The time with that value at timescale 2147483647.
foundation::MediaTime time_make(int64_t value);
// Seconds of a valid time; 0 for an invalid one (never not-a-number).
double time_seconds(const foundation::MediaTime& time);
// The sum of two valid times; the valid one alone when only one is; a valid
// zero at timescale 2147483647 when neither is.
foundation::MediaTime time_add(const foundation::MediaTime& a, const foundation::MediaTime& b);
