// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/linkage_solver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace varnet {
namespace {

// Records what the solver shows, as the main window would hold it, and every call in order.
class RecordingHooks : public LinkageHooks {
public:
    int linkage_view_height() const override { return 400; }
    void show_readout(Readout r, double value) override {
        texts[r] = readout_text(r, value, ".");
        calls.push_back("readout");
    }
    void show_monitored_channel() override { calls.push_back("channel"); }
    void show_error_label(bool visible) override {
        error_visible = visible;
        calls.push_back(visible ? "error shown" : "error hidden");
    }
    void set_servoman_position(int position) override {
        servoman_position = position;
        calls.push_back("servoman");
    }
    void valid_pose_solved() override { calls.push_back("markers"); }

    std::map<Readout, std::string> texts;
    std::vector<std::string> calls;
    std::optional<bool> error_visible;
    std::optional<int> servoman_position;
};

class LinkageSolver : public ::testing::Test {
public:
    void solve_at(double servo_angle) {
        state.servo_angle = servo_angle;
        solve_linkage(params, state, &hooks);
    }
    void lay_out() { rest_layout(params, state, &hooks); }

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
    RecordingHooks hooks;
};

TEST_F(LinkageSolver, restLayoutAtStartValues) {
    lay_out();
    EXPECT_EQ(state.view_height, 400);
    EXPECT_DOUBLE_EQ(state.servo_x, 200.0);
    EXPECT_DOUBLE_EQ(state.servo_y, 200.0);
    EXPECT_NEAR(state.arm_tip_x, 200.0, 1e-5);
    EXPECT_NEAR(state.arm_tip_y, 220.0, 1e-9);
    EXPECT_NEAR(state.horn_tip_x, 400.0, 1e-5);
    EXPECT_NEAR(state.horn_tip_y, 230.0, 1e-9);
    EXPECT_NEAR(state.rod_length, std::sqrt(40100.0), 1e-6);
    EXPECT_EQ(hooks.texts[Readout::Torq_label], "40");
    // The scroll bar moves last: its change handling solves against the finished layout.
    EXPECT_EQ(hooks.servoman_position, 0);
    EXPECT_EQ(hooks.calls.back(), "servoman");
}

TEST_F(LinkageSolver, restLayoutShowsTorqueTruncatedTowardZero) {
    params.torq.value = 57.9;
    lay_out();
    EXPECT_EQ(hooks.texts[Readout::Torq_label], "57");
}

TEST_F(LinkageSolver, scrollBarMovedByRestLayoutCanSolveInsideIt) {
    // A scroll bar whose change handling solves at once, as the main window's does.
    class NestingHooks : public RecordingHooks {
    public:
        void set_servoman_position(int position) override {
            RecordingHooks::set_servoman_position(position);
            owner->state.servo_angle = 90.0 - position;
            solve_linkage(owner->params, owner->state, this);
        }
        LinkageSolver* owner = nullptr;
    } nesting;
    nesting.owner = this;
    rest_layout(params, state, &nesting);
    EXPECT_FALSE(state.linkage_error);
    EXPECT_NEAR(state.surf_angle, 0.0, 1e-4);
    EXPECT_EQ(nesting.texts[Readout::avolet_label], "0.0");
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
        EXPECT_EQ(hooks.texts[Readout::ac_label], c.deg) << at;
        EXPECT_EQ(hooks.texts[Readout::ac_perc_label], c.percent) << at;
        EXPECT_EQ(hooks.texts[Readout::ac_micro_label], c.micros) << at;
        EXPECT_EQ(hooks.texts[Readout::avolet_label], c.surface) << at;
        EXPECT_EQ(hooks.texts[Readout::DebatV], c.throw_mm) << at;
        EXPECT_EQ(hooks.error_visible, false) << at;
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
    EXPECT_EQ(hooks.texts[Readout::Force_label], "6.0");
    EXPECT_EQ(hooks.calls.back(), "markers");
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
    const auto surface = hooks.texts[Readout::avolet_label];
    const auto throw_text = hooks.texts[Readout::DebatV];
    const auto force = hooks.texts[Readout::Force_label];
    hooks.calls.clear();

    solve_at(9.9);  // arm out of range
    EXPECT_TRUE(state.linkage_error);
    EXPECT_EQ(solve_status(state), SolveStatus::arm_range);
    EXPECT_EQ(hooks.error_visible, true);
    EXPECT_EQ(hooks.texts[Readout::ac_label], "80");
    EXPECT_EQ(hooks.texts[Readout::ac_perc_label], "178");
    EXPECT_EQ(hooks.texts[Readout::ac_micro_label], "2390");
    EXPECT_EQ(hooks.texts[Readout::avolet_label], surface);
    EXPECT_EQ(hooks.texts[Readout::DebatV], throw_text);
    EXPECT_EQ(hooks.texts[Readout::Force_label], force);
    // A failure at the arm range leaves even the arm tip where it was.
    EXPECT_EQ(state.arm_tip_x, good.arm_tip_x);
    EXPECT_EQ(state.arm_tip_y, good.arm_tip_y);
    EXPECT_EQ(state.tip_dist, good.tip_dist);
    EXPECT_EQ(state.arm_angle, 9.9);
    expect_pose_kept(good);
    EXPECT_EQ(std::count(hooks.calls.begin(), hooks.calls.end(), "markers"), 0);
}

TEST_F(LinkageSolver, unreachablePoseMovesOnlyTheArmTip) {
    params.lg.value = 5.0;  // a short horn cannot follow a long rod swing
    lay_out();
    solve_at(90.0);
    ASSERT_FALSE(state.linkage_error);
    const LinkageState good = state;
    solve_at(45.0);
    ASSERT_EQ(solve_status(state), SolveStatus::unreachable);
    EXPECT_EQ(hooks.error_visible, true);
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
    EXPECT_EQ(hooks.error_visible, true);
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
    sweep_servo_travel(params, state, &hooks, [&](double angle) {
        ASSERT_FALSE(state.linkage_error) << "servo angle " << angle;
        EXPECT_NEAR(state.surf_angle, angle - 90.0, 1e-4) << "servo angle " << angle;
        ++solved;
    });
    EXPECT_EQ(solved, 901);
}

TEST_F(LinkageSolver, sweepRunsTheRunningSumTo901Angles) {
    lay_out();
    std::vector<double> angles;
    sweep_servo_travel(params, state, nullptr, [&](double angle) {
        EXPECT_EQ(state.servo_angle, angle);
        angles.push_back(angle);
    });
    ASSERT_EQ(angles.size(), 901u);
    EXPECT_EQ(angles.front(), 45.0);
    EXPECT_EQ(angles.back(), 134.99999999999625);
    EXPECT_EQ(state.servo_angle, angles.back());
}

TEST(ProcessWideLinkage, solvesTheSharedParametersAndTellsTheRegisteredHooks) {
    RecordingHooks hooks;
    linkage_hooks = &hooks;
    rest_layout();
    linkage.servo_angle = 135.0;
    solve_linkage();
    linkage_hooks = nullptr;
    EXPECT_NEAR(linkage.rod_length, std::sqrt(40100.0), 1e-6);
    EXPECT_EQ(hooks.texts[Readout::avolet_label], "28.4");
}

}  // namespace
}  // namespace varnet
