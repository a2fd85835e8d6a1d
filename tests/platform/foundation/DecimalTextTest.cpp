/*
 * Compares the decimal conversions with the standard library's over one shared set of sample
 * values. Shortest text must equal what std::to_chars writes, and three-place text what printf
 * writes, character for character. A separate table pins down which values count as exact
 * thousandths.
 */
#include "platform/foundation/DecimalText.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

std::string quick(double v)
{
    char buffer[64];
    return std::string(buffer, foundation::decimal::shortest(buffer, buffer + sizeof buffer, v));
}

std::string general(double v)
{
    char buffer[64];
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, v).ptr);
}

std::string quickFixed3(double v)
{
    // The longest sample, the lowest double, needs 314 characters: a sign, 309 digits, the point
    // and three places.
    char buffer[400];
    return std::string(buffer, foundation::decimal::fixed3(buffer, buffer + sizeof buffer, v));
}

std::string printfFixed3(double v)
{
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%0.3f", v);
    return buffer;
}

// Values on and around thousandths at every magnitude the quick forms take,
// their neighbours one step either side (which are not thousandths), the
// edges of the ranges, and values none of the quick forms take.
std::vector<double> sampleValues()
{
    std::vector<double> values = {0.0,    -0.0,   0.001,   -0.001, 0.0005,     0.0015,      1e-4,   0.01,
                                  0.1,    0.25,   1.5,     -2.75,  99999.999,  100000,      99999,  10000,
                                  1e5,    1e11,   1e12,    -1e12,  999999999999.999, 123456.125, 0.1 + 0.2, 1.0 / 3,
                                  2.675,  1e-300, 5e-324,  1e300,  -1.7976931348623157e308, 0.0625, 4503599627370.5};
    // The fixed seed gives the same samples on each run, so a failure can be repeated.
    std::mt19937_64 random(20270102);
    std::uniform_int_distribution<long long> thousandths(-3'000'000'000'000'000LL, 3'000'000'000'000'000LL);
    // Four times 15 is 60, which the modulo turns back to 0, so the shifts run from 0 to 56 bits
    // in steps of four.
    std::uniform_int_distribution<int> shift(0, 15);
    for (int i = 0; i < 40000; ++i) {
        // Thousandths of every size from a few to beyond the quick forms' reach.
        const long long n = thousandths(random) >> (4 * shift(random) % 60);
        const double v = double(n) / 1000.0;
        values.push_back(v);
        values.push_back(std::nextafter(v, HUGE_VAL));
        values.push_back(std::nextafter(v, -HUGE_VAL));
        // Dividing by eight is exact here, since n stays below 2^53, and leaves at most three
        // decimals: 13 / 8 is 1.625.
        values.push_back(double(n) / 8.0);
    }
    std::uniform_real_distribution<double> any(-2e5, 2e5);
    for (int i = 0; i < 20000; ++i)
        values.push_back(any(random));
    return values;
}

TEST(DecimalText, ShortestIsTheGeneralConversionsText)
{
    for (const double v : sampleValues()) {
        const std::string expected = general(v);
        ASSERT_EQ(quick(v), expected) << "of " << expected;
    }
}

TEST(DecimalText, FixedThreePlacesIsPrintfsText)
{
    for (const double v : sampleValues()) {
        const std::string expected = printfFixed3(v);
        // The message gives the shortest text because neighbouring doubles often look the same at
        // three places.
        ASSERT_EQ(quickFixed3(v), expected) << "of " << general(v);
    }
}

TEST(DecimalText, ThousandthsAreTakenOnlyWhereExact)
{
    struct Case {
        double value;
        bool exact;
        long long n;
    };
    // A value one step above 0.1 is refused although it lies very near 100 thousandths. The n of a
    // refused value is never compared.
    const Case cases[] = {{1.5, true, 1500},          {-0.125, true, -125},   {0.001, true, 1},
                          {0.0005, false, 0},          {1e12, false, 0},       {999999999.999, true, 999999999999},
                          {std::nextafter(0.1, 1.0), false, 0}, {NAN, false, 0}, {INFINITY, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(general(c.value));
        long long n = -1;
        EXPECT_EQ(foundation::decimal::exactThousandths(c.value, n), c.exact);
        if (c.exact)
            EXPECT_EQ(n, c.n);
    }
}

} // namespace
