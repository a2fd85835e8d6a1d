#pragma once
// Numbers written as text the quick way where the value allows it: most of a
// project's numbers are whole or have a few decimals (0, 1.5, 0.25), and the
// general shortest-digits conversion costs many times a few integer
// divisions. Each gives exactly the text of the general conversion it
// stands for; any other value goes to that conversion.

#include <charconv>
#include <cmath>
#include <cstring>

namespace foundation::decimal {

// `v` as a whole number of thousandths, `n`, where it is exactly the double
// nearest n / 1000 and |v| < 1e12: then n / 1000 is the one decimal of at
// most three places that reads back as `v` (the doubles there lie closer
// together than a thousandth).
inline bool exactThousandths(double v, long long& n)
{
    const double m = v * 1000.0;
    if (!(std::fabs(m) < 1e15) || m != std::trunc(m))
        return false;
    n = static_cast<long long>(m);
    return static_cast<double>(n) / 1000.0 == v;
}

// The digits of |n| / 1000 after a "-" where `negative`: with three places
// (`fixed`), else with the zeros that end them left off (and no point
// where none is left).
inline char* writeThousandths(char* out, long long n, bool negative, bool fixed)
{
    if (negative)
        *out++ = '-';
    const unsigned long long a = n < 0 ? 0ull - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
    out = std::to_chars(out, out + 24, a / 1000).ptr;
    unsigned fraction = unsigned(a % 1000);
    if (fixed || fraction != 0) {
        char digits[3] = {char('0' + fraction / 100), char('0' + fraction / 10 % 10), char('0' + fraction % 10)};
        int places = 3;
        while (!fixed && digits[places - 1] == '0')
            --places;
        *out++ = '.';
        std::memcpy(out, digits, size_t(places));
        out += places;
    }
    return out;
}

// "%0.3f" of a finite `v`. The exact product v * 1000 lies within a
// sixteenth of the whole n it rounds to, so printf's rounding gives n too.
inline char* fixed3(char* out, char* end, double v)
{
    const double m = v * 1000.0;
    if (std::fabs(m) < 1e15 && m == std::trunc(m))
        return writeThousandths(out, static_cast<long long>(m), std::signbit(v), true);
    return std::to_chars(out, end, v, std::chars_format::fixed, 3).ptr;
}

// std::to_chars(v) (the shortest digits that read back, in fixed notation
// unless scientific is shorter). Between 0.001 and 1e5 a value of at most
// three places is never shorter in scientific ("1e-03" ties "0.001").
inline char* shortest(char* out, char* end, double v)
{
    if (v == 0) {
        if (std::signbit(v))
            *out++ = '-';
        *out++ = '0';
        return out;
    }
    long long n = 0;
    const double a = std::fabs(v);
    // A whole number (most are) as its integer's digits, without working
    // out its thousandths.
    if (a < 1e5 && v == std::trunc(v))
        return std::to_chars(out, end, static_cast<long long>(v)).ptr;
    if (a >= 0.001 && a < 1e5 && exactThousandths(v, n))
        return writeThousandths(out, n, v < 0, false);
    return std::to_chars(out, end, v).ptr;
}

} // namespace foundation::decimal
