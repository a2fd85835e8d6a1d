#pragma once
// A rational media time (value / timescale with flags), standing where the
// media frameworks' times stand. The engine uses timescale 2147483647.

#include <cstdint>

namespace foundation {

struct MediaTime {
    enum Flags : uint32_t {
        Valid = 1,
        HasBeenRounded = 2,
        PositiveInfinity = 4,
        NegativeInfinity = 8,
        Indefinite = 16,
    };
    static constexpr int32_t kEngineTimescale = 2147483647;

    int64_t value = 0;
    int32_t timescale = 0;
    uint32_t flags = 0;

    static MediaTime make(int64_t value, int32_t timescale);
    // Rounds to the nearest step of the timescale.
    static MediaTime withSeconds(double seconds, int32_t timescale = kEngineTimescale);
    static MediaTime zero() { return make(0, 1); }
    static MediaTime invalid() { return {}; }
    static MediaTime positiveInfinity() { return {0, 0, Valid | PositiveInfinity}; }
    static MediaTime negativeInfinity() { return {0, 0, Valid | NegativeInfinity}; }
    static MediaTime indefinite() { return {0, 0, Valid | Indefinite}; }

    bool isValid() const { return (flags & Valid) != 0; }
    bool isNumeric() const { return isValid() && !(flags & (PositiveInfinity | NegativeInfinity | Indefinite)) && timescale > 0; }
    double seconds() const;
    // The same time at another timescale, rounded to the nearest step.
    MediaTime convertScale(int32_t newTimescale) const;

    MediaTime operator+(const MediaTime& other) const;
    MediaTime operator-(const MediaTime& other) const;
    // -1, 0 or 1; invalid times sort before valid ones.
    static int compare(const MediaTime& a, const MediaTime& b);
    bool operator==(const MediaTime& o) const { return compare(*this, o) == 0; }
    bool operator<(const MediaTime& o) const { return compare(*this, o) < 0; }
};

} // namespace foundation
