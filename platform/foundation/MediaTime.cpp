/*
 * Does arithmetic on times kept as a count of 1/timescale second steps, with flags for values that
 * are not plain numbers. Products are formed in 128 bits, where a 64-bit count times a 32-bit
 * scale cannot overflow, and are checked before being narrowed back. A sum or conversion that is
 * too large becomes an infinity, and a lossy one carries HasBeenRounded. Subtraction adds the
 * negated operand, and addition first brings both operands to one timescale.
 */
#include "platform/foundation/MediaTime.h"

#include <cmath>
#include <limits>
#include <numeric>

namespace foundation {

namespace {

using int128 = __int128;

bool fitsInt64(int128 v)
{
    return v >= std::numeric_limits<int64_t>::min() && v <= std::numeric_limits<int64_t>::max();
}

// value * newScale / oldScale, rounded half away from zero.
int128 rescale(int128 value, int128 oldScale, int128 newScale, bool& rounded)
{
    const int128 num = value * newScale;
    int128 q = num / oldScale;
    const int128 r = num % oldScale;
    rounded = r != 0;
    // The remainder has the sign of num, so its magnitude is compared with half of oldScale, which
    // must be positive. Taking -3 from scale 2 to 1 gives q = -1 and r = -1, and 2 * 1 >= 2 moves
    // q to -2.
    if (r != 0 && 2 * (r < 0 ? -r : r) >= oldScale)
        q += num < 0 ? -1 : 1;
    return q;
}

// Puts the kinds of time in one order for compare: invalid, negative infinity, numbers, positive
// infinity, indefinite.
int rank(const MediaTime& t)
{
    if (!t.isValid())
        return 0;
    if (t.flags & MediaTime::NegativeInfinity)
        return 1;
    if (t.flags & MediaTime::PositiveInfinity)
        return 3;
    if (t.flags & MediaTime::Indefinite)
        return 4;
    return 2;
}

} // namespace

MediaTime MediaTime::make(int64_t value, int32_t timescale)
{
    if (timescale <= 0)
        return invalid();
    return {value, timescale, Valid};
}

MediaTime MediaTime::withSeconds(double seconds, int32_t timescale)
{
    if (timescale <= 0 || std::isnan(seconds))
        return invalid();
    if (std::isinf(seconds))
        return seconds > 0 ? positiveInfinity() : negativeInfinity();
    const long double v = static_cast<long double>(seconds) * timescale;
    // Range checks come before llroundl, whose result is unspecified outside the 64-bit range.
    if (v >= static_cast<long double>(std::numeric_limits<int64_t>::max()))
        return positiveInfinity();
    if (v <= static_cast<long double>(std::numeric_limits<int64_t>::min()))
        return negativeInfinity();
    MediaTime t = make(static_cast<int64_t>(std::llroundl(v)), timescale);
    // Half a second at timescale 3 is 1.5 steps, stored as 2 and flagged.
    if (static_cast<long double>(t.value) != v)
        t.flags |= HasBeenRounded;
    return t;
}

double MediaTime::seconds() const
{
    if (!isValid())
        return std::numeric_limits<double>::quiet_NaN();
    if (flags & PositiveInfinity)
        return std::numeric_limits<double>::infinity();
    if (flags & NegativeInfinity)
        return -std::numeric_limits<double>::infinity();
    if ((flags & Indefinite) || timescale <= 0)
        return std::numeric_limits<double>::quiet_NaN();
    return static_cast<double>(value) / static_cast<double>(timescale);
}

MediaTime MediaTime::convertScale(int32_t newTimescale) const
{
    // Times without a count to scale pass through unchanged, but a bad new timescale gives invalid
    // even for them.
    if (!isNumeric() || newTimescale <= 0)
        return newTimescale <= 0 ? invalid() : *this;
    bool rounded = false;
    const int128 v = rescale(value, timescale, newTimescale, rounded);
    if (!fitsInt64(v))
        return v > 0 ? positiveInfinity() : negativeInfinity();
    MediaTime t = make(static_cast<int64_t>(v), newTimescale);
    if (rounded || (flags & HasBeenRounded))
        t.flags |= HasBeenRounded;
    return t;
}

MediaTime MediaTime::operator+(const MediaTime& other) const
{
    if (!isValid() || !other.isValid())
        return invalid();
    if ((flags & Indefinite) || (other.flags & Indefinite))
        return indefinite();
    const bool pos = (flags & PositiveInfinity) || (other.flags & PositiveInfinity);
    const bool neg = (flags & NegativeInfinity) || (other.flags & NegativeInfinity);
    if (pos && neg)
        return invalid();
    if (pos)
        return positiveInfinity();
    if (neg)
        return negativeInfinity();
    // Add at the least common multiple of the timescales when it fits, so the
    // sum is exact; otherwise at the larger one, rounding the other.
    const int64_t common = std::lcm(int64_t(timescale), int64_t(other.timescale));
    // 1/2 + 1/3 meets at 6, as 3/6 + 2/6. Timescales 2147483647 and 600 have a common multiple
    // beyond 32 bits, so 2147483647 is used.
    const int32_t scale = common <= std::numeric_limits<int32_t>::max() ? static_cast<int32_t>(common)
                                                                         : std::max(timescale, other.timescale);
    const MediaTime a = convertScale(scale);
    const MediaTime b = other.convertScale(scale);
    if (!a.isNumeric() || !b.isNumeric())
        return a + b; // one of them overflowed to an infinity
    const int128 sum = int128(a.value) + int128(b.value);
    if (!fitsInt64(sum))
        return sum > 0 ? positiveInfinity() : negativeInfinity();
    MediaTime t = make(static_cast<int64_t>(sum), scale);
    t.flags |= (a.flags | b.flags) & HasBeenRounded;
    return t;
}

MediaTime MediaTime::operator-(const MediaTime& other) const
{
    // An infinity is negated by swapping its flag. The smallest 64-bit value has no positive
    // counterpart, so subtracting it gives invalid.
    MediaTime negated = other;
    if (other.flags & PositiveInfinity)
        negated.flags = (other.flags & ~PositiveInfinity) | NegativeInfinity;
    else if (other.flags & NegativeInfinity)
        negated.flags = (other.flags & ~NegativeInfinity) | PositiveInfinity;
    else if (other.value == std::numeric_limits<int64_t>::min())
        return invalid();
    else
        negated.value = -other.value;
    return *this + negated;
}

int MediaTime::compare(const MediaTime& a, const MediaTime& b)
{
    const int ra = rank(a), rb = rank(b);
    // Two times of the same rank other than 2 are equal, whatever their other fields hold.
    if (ra != rb || ra != 2)
        return ra < rb ? -1 : ra > rb ? 1 : 0;
    // Cross-multiplying avoids division and rounding: 1/2 and 2/4 both give 4.
    const int128 l = int128(a.value) * b.timescale;
    const int128 r = int128(b.value) * a.timescale;
    return l < r ? -1 : l > r ? 1 : 0;
}

} // namespace foundation
