// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/linkage_parameters.h"

#include <gtest/gtest.h>

namespace varnet {
namespace {

// Pins what a default-constructed parameter set holds, comparing a table of expected values
// exactly, field by field, and then the few members whose bounds are not pinned to numbers.
TEST(LinkageParameters, startValuesDefaultsAndBounds) {
    const LinkageParameters p;
    struct Row {
        const char* name;
        LinkageParameter actual;
        LinkageParameter expected;
    };
    // Each braced group reads start value, default, minimum, maximum: lg starts at 30, defaults to
    // 10 and may run from 3 to 100.
    const Row rows[] = {
        {"resolution", p.resolution, {25.4, 25.4, 25.0, 3200.0}},
        {"hoff", p.hoff, {200.0, 200.0, 20.0, 500.0}},
        {"voff", p.voff, {0.0, 0.0, 0.0, 150.0}},
        {"lg", p.lg, {30.0, 10.0, 3.0, 100.0}},  // starts above its default
        {"lc", p.lc, {20.0, 15.0, 3.0, 80.0}},   // starts above its default
        {"abc", p.abc, {90.0, 90.0, 0.0, 360.0}},
        {"ag", p.ag, {90.0, 90.0, 0.0, 360.0}},
        {"lv", p.lv, {100.0, 100.0, 10.0, 300.0}},
    };
    // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the streamed
    // name tells which parameter differed.
    for (const Row& r : rows) {
        EXPECT_EQ(r.actual.value, r.expected.value) << r.name;
        EXPECT_EQ(r.actual.default_value, r.expected.default_value) << r.name;
        EXPECT_EQ(r.actual.min, r.expected.min) << r.name;
        EXPECT_EQ(r.actual.max, r.expected.max) << r.name;
    }
    EXPECT_EQ(p.torq.value, 40.0);
    EXPECT_EQ(p.torq.default_value, 40.0);
    // The ruler's scale starts at 1 and its step bounds admit it.
    EXPECT_EQ(p.scale.value, 1.0);
    EXPECT_EQ(p.scale.default_value, 1.0);
    // Strict comparisons: a bound of exactly 1 would fail.
    EXPECT_LT(p.scale.min, 1.0);
    EXPECT_GT(p.scale.max, 1.0);
    EXPECT_TRUE(p.geom_dirty);
}

}  // namespace
}  // namespace varnet
