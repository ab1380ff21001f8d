// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/surface_travel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace varnet {
namespace {

// Checks the path from a servo command to a pair of surfaces: roles and their names, the servo
// angle a command gives, the two travel ends a linkage reaches, up, down and differential, and the
// comparison of left with right. Each test walks a table of cases and names the current one with
// SCOPED_TRACE, so a failure shows its row. Later tests build on earlier steps: full_travel
// supplies the travels that differential and compare_pairs work on. Hand-made ends from end_at
// stand beside computed ones, so the arithmetic on ends is also tested without the linkage solver.
LinkageParameters linkage(double lc, double lg) {
    LinkageParameters params;
    params.lc.value = lc;
    params.lg.value = lg;
    return params;
}

// The status is fixed at ok, so an end that cannot be reached has to come from unreachable_end
// instead. The angle comes first and the throw second, as in the aggregate it fills.
TravelEnd end_at(double surf_angle, double throw_mm) { return {SolveStatus::ok, surf_angle, throw_mm}; }
// The zeros are placeholders: the test of the ends compares angle and throw only when the wanted
// status is ok.
constexpr TravelEnd unreachable_end{SolveStatus::unreachable, 0, 0};

TEST(SurfaceRole, everyRoleHasItsNameSideAndMirror) {
    struct Case {
        SurfaceRole role;
        std::string name;
        Side side;
        // Empty for the roles whose side is none, such as the single elevator and the rudder.
        std::optional<SurfaceRole> mirror;
    };
    // The order of the rows matters as well as their content: their names, joined in this order,
    // must equal role_names(). A new role needs its row at the matching place.
    const Case cases[] = {
        {SurfaceRole::aileron_left, "aileron-left", Side::left, SurfaceRole::aileron_right},
        {SurfaceRole::aileron_right, "aileron-right", Side::right, SurfaceRole::aileron_left},
        {SurfaceRole::flap_left, "flap-left", Side::left, SurfaceRole::flap_right},
        {SurfaceRole::flap_right, "flap-right", Side::right, SurfaceRole::flap_left},
        {SurfaceRole::elevator, "elevator", Side::none, std::nullopt},
        {SurfaceRole::elevator_left, "elevator-left", Side::left, SurfaceRole::elevator_right},
        {SurfaceRole::elevator_right, "elevator-right", Side::right, SurfaceRole::elevator_left},
        {SurfaceRole::rudder, "rudder", Side::none, std::nullopt},
        {SurfaceRole::vtail_left, "vtail-left", Side::left, SurfaceRole::vtail_right},
        {SurfaceRole::vtail_right, "vtail-right", Side::right, SurfaceRole::vtail_left},
        {SurfaceRole::elevon_left, "elevon-left", Side::left, SurfaceRole::elevon_right},
        {SurfaceRole::elevon_right, "elevon-right", Side::right, SurfaceRole::elevon_left},
        {SurfaceRole::other, "other", Side::none, std::nullopt},
    };
    std::string all;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(role_name(c.role), c.name);
        EXPECT_EQ(role_named(c.name), c.role);
        EXPECT_EQ(side_of(c.role), c.side);
        EXPECT_EQ(mirror_role(c.role), c.mirror);
        // The separator goes in front of every name but the first, so the list neither starts nor
        // ends with a comma.
        all += (all.empty() ? "" : ", ") + c.name;
    }
    EXPECT_EQ(role_names(), all);
    // Names must match exactly: a missing side, a capital letter or an underscore in place of the
    // hyphen gives no role.
    for (const char* wrong : {"aileron", "Aileron-left", "aileron_left", ""}) {
        EXPECT_EQ(role_named(wrong), std::nullopt) << wrong;
    }
}

TEST(SurfaceTravel, aCommandTurnsTheServoByHalfItsTravel) {
    struct Case {
        double command;
        bool reverse;
        double servo_angle;  // 90 - 0.45 x servo percent, by hand
    };
    // Reversing negates the command before it becomes an angle: 50 gives 90 - 22.5 = 67.5, and
    // reversed 90 + 22.5 = 112.5. At 0 both directions give the same 90.
    const Case cases[] = {
        {100, false, 45}, {-100, false, 135}, {0, false, 90},    {0, true, 90},
        {50, false, 67.5}, {50, true, 112.5}, {-100, true, 45}, {-20, false, 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.command) + (c.reverse ? " reversed" : ""));
        EXPECT_DOUBLE_EQ(servo_angle_of_command(c.command, c.reverse), c.servo_angle);
    }
}

TEST(SurfaceTravel, theEndsAreThoseOfTheLinkageAtTheServosEnds) {
    struct Case {
        const char* name;
        LinkageParameters params;
        bool reverse;
        TravelEnd minus100;
        TravelEnd plus100;
        // Zero demands the exact double. The parallelogram needs 1e-4 because its wanted throw is
        // written to six decimals only.
        double tolerance;
    };
    // The -100 % end belongs to servo angle 135 and the +100 % end to 45, so reversing the servo
    // swaps the two ends and leaves their values alone.
    const Case cases[] = {
        // `varnet linkage --angle 135 --angle 45` with its built-in linkage.
        {"the built-in linkage", LinkageParameters{}, false, end_at(28.396717656512536, 47.55738014245731),
         end_at(-27.836580113053216, -46.69512865278265), 0},
        {"the built-in linkage reversed", LinkageParameters{}, true, end_at(-27.836580113053216, -46.69512865278265),
         end_at(28.396717656512536, 47.55738014245731), 0},
        // Arm and horn of one length make a parallelogram: the surface turns as the arm
        // does, 45 degrees each way, and its 100 mm trailing edge rises 100 sin 45.
        {"a parallelogram", linkage(30, 30), false, end_at(45, 70.710678), end_at(-45, -70.710678), 1e-4},
        {"a horn too short for one end", linkage(30, 22), false, unreachable_end,
         end_at(-71.52283355813682, -94.84500198514577), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FullTravel travel = full_travel(c.params, c.reverse);
        const std::pair<TravelEnd, TravelEnd> ends[] = {{travel.minus100, c.minus100}, {travel.plus100, c.plus100}};
        for (const auto& [got, wanted] : ends) {
            EXPECT_EQ(got.status, wanted.status);
            // An unreachable end has no angle or throw to compare. The other end is still checked,
            // as with the short horn, which fails at -100 % but reaches -71.5 degrees at +100 %.
            if (wanted.status != SolveStatus::ok) continue;
            EXPECT_NEAR(got.surf_angle, wanted.surf_angle, c.tolerance);
            EXPECT_NEAR(got.throw_mm, wanted.throw_mm, c.tolerance);
        }
    }
}

TEST(SurfaceTravel, upAndDownAndTheDifferentialFollowTheTrailingEdge) {
    struct Case {
        const char* name;
        FullTravel travel;
        std::optional<double> up_throw;  // nothing when there is no up and down
        std::optional<double> differential;
    };
    // Up is the end with the higher trailing edge, whichever command leads there, and the
    // differential is the up throw over the size of the down throw: 20 / 12. With ends at 20 and 4
    // there is still an upper end, but nothing goes below the hinge line, so there is no
    // differential.
    const Case cases[] = {
        {"up at -100 %", {end_at(10, 20), end_at(-6, -12)}, 20, 20.0 / 12.0},
        {"up at +100 %, as a reversed servo has it", {end_at(-6, -12), end_at(10, 20)}, 20, 20.0 / 12.0},
        {"both ends above the hinge line", {end_at(10, 20), end_at(2, 4)}, 20, std::nullopt},
        {"one end out of reach", {unreachable_end, end_at(-6, -12)}, std::nullopt, std::nullopt},
        {"the built-in linkage", full_travel(LinkageParameters{}, false), 47.55738014245731,
         47.55738014245731 / 46.69512865278265},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto ends = up_and_down(c.travel);
        EXPECT_EQ(ends.has_value(), c.up_throw.has_value());
        // A failed EXPECT does not stop the test, so both optionals are checked again before they
        // are dereferenced.
        if (ends && c.up_throw) {
            EXPECT_DOUBLE_EQ(ends->up.throw_mm, *c.up_throw);
            EXPECT_LT(ends->down.surf_angle, ends->up.surf_angle);
        }
        const auto got = differential(c.travel);
        EXPECT_EQ(got.has_value(), c.differential.has_value());
        if (got && c.differential) {
            EXPECT_DOUBLE_EQ(*got, *c.differential);
        }
    }
}

// The indices are positions in the case's roles, and the travels at the same positions belong to
// them. A pair that is not comparable is expected with a difference of 0.
struct ExpectedPair {
    std::size_t left;
    std::size_t right;
    bool comparable;
    double throw_difference_mm;
};

TEST(SurfacePairs, leftAndRightOfOneStemArePairedInOrderAndCompared) {
    const FullTravel standard = full_travel(LinkageParameters{}, false);
    const FullTravel mirrored = full_travel(LinkageParameters{}, true);
    const FullTravel left_by_hand{end_at(10, 20), end_at(-6, -12)};
    const FullTravel right_by_hand{end_at(-6.2, -12.3), end_at(9.2, 18.5)};  // reversed: up at +100 %
    const FullTravel one_end_out = full_travel(linkage(30, 22), false);
    using R = SurfaceRole;
    struct Case {
        const char* name;
        std::vector<SurfaceRole> roles;
        std::vector<FullTravel> travels;
        std::vector<ExpectedPair> pairs;
    };
    // The nth left of a stem goes with its nth right, whatever stands between them: in the two
    // flap pairs, index 3 is another role, so left 2 meets right 4. Listing the right surface
    // first changes only the indices, to {2, 0}.
    const Case cases[] = {
        // A mirrored pair: the right servo reversed still compares up with up.
        {"a mirrored pair that matches", {R::aileron_left, R::aileron_right}, {standard, mirrored}, {{0, 1, true, 0}}},
        // Up 20 against 18.5 and down 12 against 12.3: the larger difference is 1.5 mm.
        {"a pair that does not match", {R::elevon_left, R::elevon_right}, {left_by_hand, right_by_hand},
         {{0, 1, true, 1.5}}},
        {"surfaces without a partner", {R::aileron_left, R::elevator, R::rudder, R::flap_right, R::other},
         {standard, standard, standard, standard, standard}, {}},
        {"two flap pairs in order", {R::flap_left, R::flap_right, R::flap_left, R::other, R::flap_right},
         {standard, mirrored, standard, standard, mirrored}, {{0, 1, true, 0}, {2, 4, true, 0}}},
        {"the right surface listed first", {R::vtail_right, R::rudder, R::vtail_left}, {mirrored, standard, standard},
         {{2, 0, true, 0}}},
        {"a surface that fails at an end", {R::aileron_left, R::aileron_right}, {one_end_out, mirrored},
         {{0, 1, false, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto pairs = compare_pairs(c.roles, c.travels);
        // This has to stop the test on a mismatch, since the loop below indexes both lists by the
        // size of one.
        ASSERT_EQ(pairs.size(), c.pairs.size());
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            EXPECT_EQ(pairs[i].left, c.pairs[i].left);
            EXPECT_EQ(pairs[i].right, c.pairs[i].right);
            EXPECT_EQ(pairs[i].comparable, c.pairs[i].comparable);
            EXPECT_NEAR(pairs[i].throw_difference_mm, c.pairs[i].throw_difference_mm, 1e-9);
            // The differentials are reported even for a pair that cannot be compared. Two empty
            // optionals count as equal, which covers the surface with an unreachable end.
            EXPECT_EQ(pairs[i].differential_left, differential(c.travels[pairs[i].left]));
            EXPECT_EQ(pairs[i].differential_right, differential(c.travels[pairs[i].right]));
        }
    }
}

TEST(SurfacePairs, aPairFarApartIsBeyondTheMismatchLimit) {
    const std::vector roles{SurfaceRole::aileron_left, SurfaceRole::aileron_right};
    // The right arm is 16 against a horn of 30, so its throw falls well short of the built-in
    // linkage's. It is also reversed, so that up is at the opposite command.
    const std::vector travels{full_travel(LinkageParameters{}, false), full_travel(linkage(16, 30), true)};
    const auto pairs = compare_pairs(roles, travels);
    ASSERT_EQ(pairs.size(), 1u);
    EXPECT_TRUE(pairs[0].comparable);
    // Measured against the constant itself, so raising the limit above this pair's difference
    // makes the test fail.
    EXPECT_GT(pairs[0].throw_difference_mm, pair_mismatch_mm);
    ASSERT_TRUE(pairs[0].differential_left && pairs[0].differential_right);
    EXPECT_DOUBLE_EQ(*pairs[0].differential_left, 47.55738014245731 / 46.69512865278265);
}

}  // namespace
}  // namespace varnet
