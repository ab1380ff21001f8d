// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace varnet {
namespace {

// Pins down how numbers become text: format_fixed rounds to a given count of decimals with a
// chosen separator, and format_int writes plain integers. The expected strings are compared whole,
// so sign, padding zeros and separator all count.
struct FixedCase {
    double value;
    int decimals;
    const char* expected;
};

TEST(FormatFixed, roundsTo15DigitsThenHalfAwayFromZero) {
    // Rounding to 15 digits first makes decimal halves behave as they read, not as they are
    // stored. The sign is settled after rounding: -0.05 becomes -0.1, while -0.04 rounds to zero
    // and loses its minus.
    const FixedCase cases[] = {
        {0.25, 1, "0.3"},      // exactly half: away from zero
        {-0.25, 1, "-0.3"},
        {0.15, 1, "0.2"},      // stored just below 0.15, but 15 digits read 0.15
        {-2.5, 0, "-3"},
        {2.5, 0, "3"},
        {0.5, 0, "1"},
        {0.49999999999999994, 0, "1"},  // 15 digits read 0.500000000000000
        {1.05, 1, "1.1"},
        {99.95, 1, "100.0"},   // carry into a new digit
        {9.96, 1, "10.0"},
        {-27.8439, 1, "-27.8"},
        {148.19277108433735, 0, "148"},
        {-37.349397590361448, 0, "-37"},
        {1500.0, 0, "1500"},
        {0.0, 1, "0.0"},
        {-0.0, 1, "0.0"},      // never a negative zero
        {-0.04, 1, "0.0"},
        {-0.4, 0, "0"},
        {-0.05, 1, "-0.1"},
        {1e-20, 1, "0.0"},
        {123456.789, 2, "123456.79"},
        {0.001, 2, "0.00"},
        {0.005, 2, "0.01"},
        {5e-324, 0, "0"},
    };
    for (const FixedCase& c : cases) {
        EXPECT_EQ(format_fixed(c.value, c.decimals, "."), c.expected)
            << "value " << c.value << " with " << c.decimals << " decimals";
    }
}

// The separator appears only when decimals follow it, so 3.0 with none is "3". Non-finite values
// ignore the decimals, and infinity keeps its sign.
TEST(FormatFixed, usesTheGivenSeparatorAndNamesNonFiniteValues) {
    EXPECT_EQ(format_fixed(-46.67, 1, ","), "-46,7");
    EXPECT_EQ(format_fixed(3.0, 0, ","), "3");
    EXPECT_EQ(format_fixed(std::numeric_limits<double>::quiet_NaN(), 1, "."), "NAN");
    EXPECT_EQ(format_fixed(std::numeric_limits<double>::infinity(), 1, "."), "INF");
    EXPECT_EQ(format_fixed(-std::numeric_limits<double>::infinity(), 1, "."), "-INF");
}

TEST(FormatInt, writesPlainDecimal) {
    EXPECT_EQ(format_int(-125), "-125");
    EXPECT_EQ(format_int(0), "0");
    EXPECT_EQ(format_int(40), "40");
}

}  // namespace
}  // namespace varnet
