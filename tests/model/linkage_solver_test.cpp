// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/linkage_solver.h"

#include "model/linkage_readings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace varnet {
namespace {

class LinkageSolver : public ::testing::Test {
public:
    // Solves as the program does and keeps the texts of the readings the solve shows, as
    // the main window's read-outs would hold them.
    void solve_at(double servo_angle) {
        state.servo_angle = servo_angle;
        const SolveStatus status = solve_linkage(params, state);
        show_solve_readings(params, state, status, [this](Reading reading, double value) {
            texts[reading] = reading_text(reading, value, ".");
        });
        last_status = status;
    }
    void lay_out() { rest_layout(params, state); }

    // What a failed solve must leave as the last valid solve left it.
    void expect_pose_kept(const LinkageState& good) {
        const std::pair<const char*, double LinkageState::*> kept[] = {
            {"hinge_angle", &LinkageState::hinge_angle}, {"horn_angle", &LinkageState::horn_angle},
            {"horn_tip_x", &LinkageState::horn_tip_x},   {"horn_tip_y", &LinkageState::horn_tip_y},
            {"surf_angle", &LinkageState::surf_angle},   {"surf_tip_x", &LinkageState::surf_tip_x},
            {"surf_tip_y", &LinkageState::surf_tip_y},   {"rod_angle", &LinkageState::rod_angle},
            {"torque_ratio", &LinkageState::torque_ratio}, {"torque_out", &LinkageState::torque_out},
            {"edge_force", &LinkageState::edge_force},
        };
        for (const auto& [name, field] : kept) EXPECT_EQ(state.*field, good.*field) << name;
    }

    LinkageParameters params;
    LinkageState state;
    std::optional<SolveStatus> last_status;  // what the last solve_at returned
    std::map<Reading, std::string> texts;
};

TEST_F(LinkageSolver, restLayoutAtStartValues) {
    lay_out();
    EXPECT_DOUBLE_EQ(state.servo_x, 200.0);
    EXPECT_DOUBLE_EQ(state.servo_y, 200.0);
    EXPECT_NEAR(state.arm_tip_x, 200.0, 1e-5);
    EXPECT_NEAR(state.arm_tip_y, 220.0, 1e-9);
    EXPECT_NEAR(state.horn_tip_x, 400.0, 1e-5);
    EXPECT_NEAR(state.horn_tip_y, 230.0, 1e-9);
    EXPECT_NEAR(state.rod_length, std::sqrt(40100.0), 1e-6);
    // The servo torque is shown with the rest layout.
    EXPECT_EQ(reading_text(Reading::servo_torque, params.torq.value, "."), "40");
}

TEST(LinkageReadings, servoTorqueIsTruncatedTowardZero) {
    const struct {
        double torque;
        const char* text;
    } cases[] = {{57.9, "57"}, {-57.9, "-57"}, {8.6e28, "86000000000000000000000000000"}};
    for (const auto& c : cases) EXPECT_EQ(reading_text(Reading::servo_torque, c.torque, "."), c.text) << c.torque;
}

TEST(LinkageReadings, surfaceReadingsFollowOnlyAValidSolve) {
    const std::set<Reading> input{Reading::input_degrees, Reading::input_percent, Reading::input_micros};
    std::set<Reading> input_and_surface = input;
    input_and_surface.insert({Reading::surface_angle, Reading::surface_throw, Reading::edge_force});
    const struct {
        const char* name;
        SolveStatus status;
        std::set<Reading> shown;
    } cases[] = {
        {"ok", SolveStatus::ok, input_and_surface},
        {"arm range", SolveStatus::arm_range, input},
        {"unreachable", SolveStatus::unreachable, input},
    };
    const LinkageParameters params;
    const LinkageState state;
    for (const auto& c : cases) {
        std::set<Reading> shown;
        show_solve_readings(params, state, c.status, [&](Reading reading, double) { shown.insert(reading); });
        EXPECT_EQ(shown, c.shown) << c.name;
    }
}

struct ReadoutCase {
    double servo_angle;
    const char* deg;
    const char* percent;
    const char* micros;
    const char* surface;
    const char* throw_mm;
};

TEST_F(LinkageSolver, readoutsAtTheStartGeometry) {
    // The deflection is not symmetric about the centre.
    const ReadoutCase cases[] = {
        {45.0, "45", "100", "2000", "-27.8", "-46.7"},
        {90.0, "0", "0", "1500", "0.0", "0.0"},
        {135.0, "-45", "-100", "1000", "28.4", "47.6"},
    };
    lay_out();
    for (const ReadoutCase& c : cases) {
        solve_at(c.servo_angle);
        const std::string at = "servo angle " + std::to_string(c.servo_angle);
        ASSERT_FALSE(state.linkage_error) << at;
        EXPECT_EQ(texts[Reading::input_degrees], c.deg) << at;
        EXPECT_EQ(texts[Reading::input_percent], c.percent) << at;
        EXPECT_EQ(texts[Reading::input_micros], c.micros) << at;
        EXPECT_EQ(texts[Reading::surface_angle], c.surface) << at;
        EXPECT_EQ(texts[Reading::surface_throw], c.throw_mm) << at;
        EXPECT_EQ(last_status, SolveStatus::ok) << at;
    }
}

TEST_F(LinkageSolver, centreOfStartGeometryIsNeutralWithTheRodAngleApplied) {
    lay_out();
    solve_at(90.0);
    EXPECT_NEAR(state.surf_angle, 0.0, 1e-4);
    // The rod rises 10 mm over 200 mm; each cosine is the sine of arm-to-rod, so the
    // level-rod ratio of 1.5 shrinks by cos^2 of the rod's slope: 1.5 * 200^2 / 40100.
    EXPECT_NEAR(state.torque_ratio, 1.5 * 40000.0 / 40100.0, 1e-6);
    EXPECT_NEAR(state.torque_out, state.torque_ratio * 40.0, 1e-12);
    EXPECT_NEAR(state.edge_force, state.torque_ratio * 4.0, 1e-12);
    EXPECT_EQ(texts[Reading::edge_force], "6.0");
    // The status by which the program moves the chart's markers.
    EXPECT_EQ(last_status, SolveStatus::ok);
}

TEST_F(LinkageSolver, armRangeBoundsAreValidAndBeyondThemFails) {
    struct Case {
        double servo_angle;
        bool passes_arm_range;
    };
    const Case cases[] = {{10.0, true}, {170.0, true}, {9.9, false}, {170.1, false}};
    lay_out();
    for (const Case& c : cases) {
        solve_at(c.servo_angle);
        EXPECT_EQ(state.arm_min, 10.0);
        EXPECT_EQ(state.arm_max, 170.0);
        EXPECT_EQ(solve_status(state) != SolveStatus::arm_range, c.passes_arm_range)
            << "servo angle " << c.servo_angle;
    }
}

TEST_F(LinkageSolver, restAngleOf180SelectsTheLowerHalfTurn) {
    struct Case {
        double abc;
        double min, max;
    };
    for (const Case& c : {Case{179.9, 10.0, 170.0}, Case{180.0, 190.0, 350.0}, Case{270.0, 190.0, 350.0}}) {
        params.abc.value = c.abc;
        lay_out();
        solve_at(90.0);
        EXPECT_EQ(state.arm_min, c.min) << "abc " << c.abc;
        EXPECT_EQ(state.arm_max, c.max) << "abc " << c.abc;
        EXPECT_EQ(state.arm_angle, c.abc) << "abc " << c.abc;
    }
}

TEST_F(LinkageSolver, failedSolveKeepsPoseAndSurfaceReadoutsButFollowsTheInput) {
    lay_out();
    solve_at(45.0);
    const LinkageState good = state;
    const auto surface = texts[Reading::surface_angle];
    const auto throw_text = texts[Reading::surface_throw];
    const auto force = texts[Reading::edge_force];

    solve_at(9.9);  // arm out of range
    EXPECT_TRUE(state.linkage_error);
    EXPECT_EQ(solve_status(state), SolveStatus::arm_range);
    // The status that shows the error label and leaves the chart's markers where they are.
    EXPECT_EQ(last_status, SolveStatus::arm_range);
    EXPECT_EQ(texts[Reading::input_degrees], "80");
    EXPECT_EQ(texts[Reading::input_percent], "178");
    EXPECT_EQ(texts[Reading::input_micros], "2390");
    EXPECT_EQ(texts[Reading::surface_angle], surface);
    EXPECT_EQ(texts[Reading::surface_throw], throw_text);
    EXPECT_EQ(texts[Reading::edge_force], force);
    // A failure at the arm range leaves even the arm tip where it was.
    EXPECT_EQ(state.arm_tip_x, good.arm_tip_x);
    EXPECT_EQ(state.arm_tip_y, good.arm_tip_y);
    EXPECT_EQ(state.tip_dist, good.tip_dist);
    EXPECT_EQ(state.arm_angle, 9.9);
    expect_pose_kept(good);
}

TEST_F(LinkageSolver, unreachablePoseMovesOnlyTheArmTip) {
    params.lg.value = 5.0;  // a short horn cannot follow a long rod swing
    lay_out();
    solve_at(90.0);
    ASSERT_FALSE(state.linkage_error);
    const LinkageState good = state;
    solve_at(45.0);
    ASSERT_EQ(solve_status(state), SolveStatus::unreachable);
    EXPECT_EQ(last_status, SolveStatus::unreachable);
    EXPECT_NE(state.arm_tip_x, good.arm_tip_x);
    EXPECT_NEAR(state.tip_dist, point_distance(state.arm_tip_x, state.arm_tip_y, hinge_x, hinge_y), 1e-12);
    expect_pose_kept(good);
}

// A rod length that makes the hinge cosine land exactly on `limit` for this tip
// distance, looked for among the representable lengths next to the exact solution.
std::optional<double> rod_at_limit(double lg, double tip_dist, double limit) {
    double rod = std::sqrt(lg * lg + tip_dist * tip_dist - 2.0 * lg * tip_dist * limit);
    for (int i = 0; i < 512; ++i) rod = std::nextafter(rod, 0.0);
    for (int i = 0; i < 1024; ++i, rod = std::nextafter(rod, INFINITY)) {
        if (hinge_cosine(lg, tip_dist, rod) == limit) return rod;
    }
    return std::nullopt;
}

TEST_F(LinkageSolver, hingeCosineLimitsAreValidAndBeyondThemUnreachable) {
    lay_out();
    for (double limit : {0.95, -0.95}) {
        // Not every tip distance admits a rod that hits the limit exactly: try a few poses.
        std::optional<double> at_limit;
        double servo_angle = 90.0;
        for (; servo_angle < 100.0; servo_angle += 0.5) {
            solve_at(servo_angle);
            at_limit = rod_at_limit(params.lg.value, state.tip_dist, limit);
            if (at_limit) break;
        }
        ASSERT_TRUE(at_limit) << "no rod hits the cosine " << limit << " exactly";
        state.rod_length = *at_limit;
        solve_at(servo_angle);
        EXPECT_FALSE(state.linkage_error) << "cosine exactly " << limit;
        // One representable length further out of the triangle's reach.
        state.rod_length = std::nextafter(*at_limit, limit > 0 ? 0.0 : INFINITY);
        while (hinge_cosine(params.lg.value, state.tip_dist, state.rod_length) == limit) {
            state.rod_length = std::nextafter(state.rod_length, limit > 0 ? 0.0 : INFINITY);
        }
        solve_at(servo_angle);
        EXPECT_EQ(solve_status(state), SolveStatus::unreachable) << "cosine just beyond " << limit;
    }
}

TEST_F(LinkageSolver, armTipOnTheHingeIsUnreachableWithoutNaN) {
    lay_out();
    // Move the shaft until the arm tip at the centre lands exactly on the hinge.
    for (int i = 0; i < 8 && (state.arm_tip_x != hinge_x || state.arm_tip_y != hinge_y); ++i) {
        solve_at(90.0);
        state.servo_x -= state.arm_tip_x - hinge_x;
        state.servo_y -= state.arm_tip_y - hinge_y;
        solve_at(90.0);
    }
    ASSERT_EQ(state.tip_dist, 0.0) << "the arm tip never reached the hinge exactly";
    EXPECT_EQ(solve_status(state), SolveStatus::unreachable);
    EXPECT_EQ(last_status, SolveStatus::unreachable);
    for (double v : {state.hinge_angle, state.horn_angle, state.surf_angle, state.torque_ratio, state.edge_force}) {
        EXPECT_FALSE(std::isnan(v));
    }
}

TEST_F(LinkageSolver, parallelogramTurnsTheSurfaceExactlyWithTheServo) {
    // Arm and horn of equal length, rod as long as shaft to hinge: the horn stays
    // parallel to the arm, which catches sign and quadrant faults.
    params.lc.value = 30.0;
    params.lg.value = 30.0;
    lay_out();
    int solved = 0;
    sweep_servo_travel(params, state, [&](double angle) {
        ASSERT_FALSE(state.linkage_error) << "servo angle " << angle;
        EXPECT_NEAR(state.surf_angle, angle - 90.0, 1e-4) << "servo angle " << angle;
        ++solved;
    });
    EXPECT_EQ(solved, 901);
}

TEST_F(LinkageSolver, sweepRunsTheRunningSumTo901Angles) {
    lay_out();
    std::vector<double> angles;
    sweep_servo_travel(params, state, [&](double angle) {
        EXPECT_EQ(state.servo_angle, angle);
        angles.push_back(angle);
    });
    ASSERT_EQ(angles.size(), 901u);
    EXPECT_EQ(angles.front(), 45.0);
    EXPECT_EQ(angles.back(), 134.99999999999625);
    EXPECT_EQ(state.servo_angle, angles.back());
}

TEST_F(LinkageSolver, characteristicSweepGivesEachStepsPoseAndLeavesTheServoCentred) {
    params.lg.value = 5.0;  // a short horn: the ends of the travel are out of reach
    lay_out();
    const LinkageState laid_out = state;
    const std::vector<CharacteristicPoint> points = characteristic_sweep(params, state);
    EXPECT_EQ(state.servo_angle, 90.0);
    ASSERT_EQ(points.size(), 901u);
    EXPECT_EQ(points.front().servo_angle, 45.0);
    EXPECT_EQ(points.back().servo_angle, 134.99999999999625);

    int valid = 0;
    for (const CharacteristicPoint& point : points) {
        SCOPED_TRACE("servo angle " + std::to_string(point.servo_angle));
        // A valid pose hangs on the angle and the rest layout alone: each step solved apart.
        LinkageState alone = laid_out;
        alone.servo_angle = point.servo_angle;
        const bool solved = solve_linkage(params, alone) == SolveStatus::ok;
        ASSERT_EQ(point.valid, solved);
        if (!solved) continue;
        ++valid;
        EXPECT_EQ(point.surf_angle, alone.surf_angle);
        EXPECT_EQ(point.torque_ratio, alone.torque_ratio);
    }
    EXPECT_GT(valid, 0);
    EXPECT_LT(valid, 901);
}

}  // namespace
}  // namespace varnet
