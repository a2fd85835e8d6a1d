#pragma once
// How much of a block of mono samples is one frequency (Goertzel): near 1 for
// a pure tone of it, near 0 for sound without it.

#include <cmath>
#include <vector>

namespace testsupport {

inline double toneShare(const std::vector<float>& samples, double frequency, int rate)
{
    const double w = 2 * M_PI * frequency / rate;
    const double k = 2 * std::cos(w);
    double s1 = 0, s2 = 0, power = 0;
    for (float x : samples) {
        const double s0 = x + k * s1 - s2;
        s2 = s1;
        s1 = s0;
        power += double(x) * x;
    }
    const double tone = s1 * s1 + s2 * s2 - k * s1 * s2;
    return power > 0 ? tone / (power * double(samples.size()) / 2) : 0;
}

} // namespace testsupport
