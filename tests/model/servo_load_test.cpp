// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/servo_load.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>

namespace varnet {
namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();

struct Pose {
    LinkageState state;
    bool valid = false;
};

Pose solved_at(const LinkageParameters& params, double servo_angle) {
    Pose pose;
    rest_layout(params, pose.state);
    pose.state.servo_angle = servo_angle;
    pose.valid = solve_linkage(params, pose.state) == SolveStatus::ok;
    return pose;
}

LinkageParameters random_geometry(std::mt19937& random) {
    auto in = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
    LinkageParameters params;
    params.lc.value = in(6.0, 40.0);
    params.lg.value = in(6.0, 40.0);
    params.abc.value = in(20.0, 160.0);
    params.ag.value = in(20.0, 160.0);
    params.hoff.value = in(40.0, 300.0);
    params.voff.value = in(0.0, 80.0);
    params.torq.value = in(5.0, 150.0);
    return params;
}

// Degrees turned from a to b, whichever way round the solver wrote them.
double turned(double a, double b) { return std::remainder(b - a, 360.0); }

// Moves of the rod's two ends along the rod, in mm, between two solved poses.
double along_rod(double x0, double y0, double x1, double y1, const LinkageState& s) {
    const double dx = s.horn_tip_x - s.arm_tip_x;
    const double dy = s.horn_tip_y - s.arm_tip_y;
    return ((x1 - x0) * dx + (y1 - y0) * dy) / std::hypot(dx, dy);
}

// At random geometries and servo angles away from any dead centre, the exact statics
// must agree with what the solver's poses do between two nearby angles: the gearing with
// the surface's turn, and the work of the servo with the work done at the horn and along
// the rod (a frictionless linkage loses none).
TEST(ServoLoad, staticsAgreeWithSolvedPosesAtRandomGeometries) {
    std::mt19937 random(20261216);
    constexpr double step = 1e-3;  // degrees of servo turn either side
    int checked = 0;
    for (int trial = 0; trial < 3000 && checked < 400; ++trial) {
        const LinkageParameters params = random_geometry(random);
        const double angle = std::uniform_real_distribution<double>(50.0, 130.0)(random);
        const Pose mid = solved_at(params, angle);
        const Pose before = solved_at(params, angle - step);
        const Pose after = solved_at(params, angle + step);
        if (!mid.valid || !before.valid || !after.valid) continue;
        const LinkageStatics statics = linkage_statics(params, mid.state);
        if (statics.dead_centre != DeadCentre::none) continue;
        ++checked;
        SCOPED_TRACE("trial " + std::to_string(trial) + " lc " + std::to_string(params.lc.value) + " lg " +
                     std::to_string(params.lg.value) + " abc " + std::to_string(params.abc.value) + " ag " +
                     std::to_string(params.ag.value) + " angle " + std::to_string(angle));

        const double surface_turn = turned(before.state.surf_angle, after.state.surf_angle);
        const double servo_turn = 2 * step;
        EXPECT_NEAR(statics.gearing, surface_turn / servo_turn, 1e-5 * std::max(1.0, std::fabs(statics.gearing)));

        const double servo_work = params.torq.value * servo_turn * deg2rad;  // N.cm
        EXPECT_NEAR(statics.horn_torque_exact_ncm * std::fabs(surface_turn) * deg2rad, servo_work, 1e-5 * servo_work);
        const double arm_tip_along_rod_cm = along_rod(before.state.arm_tip_x, before.state.arm_tip_y,
                                                      after.state.arm_tip_x, after.state.arm_tip_y, mid.state) / 10.0;
        EXPECT_NEAR(statics.rod_force_n * std::fabs(arm_tip_along_rod_cm), servo_work, 1e-5 * servo_work);
    }
    EXPECT_EQ(checked, 400) << "too few valid poses away from dead centre were drawn";
}

// A pose with only the points the statics read, its levers at these angles (degrees) to
// a rod that runs along x from the arm to the horn.
LinkageState pose_with_lever_rod_angles(const LinkageParameters& params, double arm_to_rod, double horn_to_rod) {
    constexpr double rod = 150.0;
    LinkageState s;
    s.rod_length = rod;
    s.horn_tip_x = hinge_x + params.lg.value * std::cos(horn_to_rod * deg2rad);
    s.horn_tip_y = hinge_y + params.lg.value * std::sin(horn_to_rod * deg2rad);
    s.arm_tip_x = s.horn_tip_x - rod;
    s.arm_tip_y = s.horn_tip_y;
    s.servo_x = s.arm_tip_x - params.lc.value * std::cos(arm_to_rod * deg2rad);
    s.servo_y = s.arm_tip_y - params.lc.value * std::sin(arm_to_rod * deg2rad);
    return s;
}

TEST(ServoLoad, deadCentreWithin25DegreesOfStraightOnBothSides) {
    const struct {
        const char* name;
        double arm_to_rod, horn_to_rod;
        DeadCentre expected;
    } cases[] = {
        {"both square", 90, 90, DeadCentre::none},
        {"horn just inside near 0", 90, 24.9, DeadCentre::horn},
        {"horn just outside near 0", 90, 25.1, DeadCentre::none},
        {"horn just inside near 180", 90, 155.1, DeadCentre::horn},
        {"horn just outside near 180", 90, 154.9, DeadCentre::none},
        {"horn just inside below 0", 90, -24.9, DeadCentre::horn},
        {"horn just inside past 180", 90, 204.9, DeadCentre::horn},
        {"horn just outside past 180", 90, 205.1, DeadCentre::none},
        {"arm just inside near 0", 24.9, 90, DeadCentre::arm},
        {"arm just outside near 0", 25.1, 90, DeadCentre::none},
        {"arm just inside near 180", 155.1, 90, DeadCentre::arm},
        {"arm just outside near 180", 154.9, 90, DeadCentre::none},
        {"both near: the horn is the danger", 10, 170, DeadCentre::horn},
    };
    const LinkageParameters params;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(linkage_statics(params, pose_with_lever_rod_angles(params, c.arm_to_rod, c.horn_to_rod)).dead_centre,
                  c.expected);
    }
}

TEST(ServoLoad, gearingSignAndMagnitudeFromLeverAngles) {
    LinkageParameters params;
    params.lc.value = 20;
    params.lg.value = 40;
    params.torq.value = 30;
    const struct {
        const char* name;
        double arm_to_rod, horn_to_rod;
        double gearing, horn_torque, rod_force;
    } cases[] = {
        // Both levers square to the rod: the plain length ratio, 30 N.cm over a 2 cm arm.
        {"square", 90, 90, 0.5, 60, 15},
        {"arm at 30 degrees", 30, 90, 0.25, 120, 30},
        {"horn from the other side turns the surface the other way", 90, -90, -0.5, 60, 15},
        {"arm in line with the rod: no force needed, no travel", 0, 90, 0, infinity, infinity},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LinkageStatics s = linkage_statics(params, pose_with_lever_rod_angles(params, c.arm_to_rod, c.horn_to_rod));
        EXPECT_NEAR(s.gearing, c.gearing, 1e-6);
        if (std::isinf(c.horn_torque)) {
            // The arm's sine is 0 only up to the rounding of the solver's angles.
            EXPECT_GT(s.horn_torque_exact_ncm, 1e6);
            EXPECT_GT(s.rod_force_n, 1e6);
        } else {
            EXPECT_NEAR(s.horn_torque_exact_ncm, c.horn_torque, 1e-4);
            EXPECT_NEAR(s.rod_force_n, c.rod_force, 1e-4);
        }
    }
}

// A pose with only what the air load reads: the surface's angle and its trailing edge.
LinkageState surface_at(const LinkageParameters& params, double surf_angle) {
    LinkageState s;
    s.surf_angle = surf_angle;
    s.surf_tip_x = hinge_x + params.lv.value * std::cos(surf_angle * deg2rad);
    s.surf_tip_y = hinge_y + params.lv.value * std::sin(surf_angle * deg2rad);
    return s;
}

TEST(ServoLoad, hingeMomentAndNeededTorqueByHand) {
    LinkageParameters params;
    params.lv.value = 100;  // chord 0.1 m
    params.torq.value = 40;
    LinkageStatics statics;
    statics.gearing = -2.0;
    const struct {
        const char* name;
        AirLoadInputs inputs;
        double surf_angle;
        double hinge_moment;
    } cases[] = {
        // q = 0.5 x 1.225 x 10^2 = 61.25 Pa on 0.05 m2, sin 30 = 0.5: 1.53125 N at 5 cm.
        {"10 m/s, 30 degrees up", {36, 500, 1.225, 1.0, 1.5}, 30, 7.65625},
        {"30 degrees down loads alike", {36, 500, 1.225, 1.0, 1.5}, -30, 7.65625},
        {"the factor scales it", {36, 500, 1.225, 0.8, 1.5}, 30, 6.125},
        {"twice the speed, four times the load", {72, 500, 1.225, 1.0, 1.5}, 30, 30.625},
        {"thin air", {36, 500, 0.6125, 1.0, 1.5}, 30, 3.828125},
        {"level surface", {36, 500, 1.225, 1.0, 1.5}, 0, 0},
        {"standing still", {0, 500, 1.225, 1.0, 1.5}, 30, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const AirLoad load = air_load(c.inputs, params, surface_at(params, c.surf_angle), statics);
        // The solver's degree factor leaves sin 30 a few parts in 1e8 off a half.
        EXPECT_NEAR(load.hinge_moment_ncm, c.hinge_moment, 1e-6 * c.hinge_moment);
        EXPECT_NEAR(load.servo_torque_needed_ncm, 2.0 * c.hinge_moment, 2e-6 * c.hinge_moment);
        if (c.hinge_moment == 0) {
            EXPECT_EQ(load.torque_margin, infinity);
        } else {
            EXPECT_NEAR(load.torque_margin, 20.0 / c.hinge_moment, 1e-6 * 20.0 / c.hinge_moment);
        }
    }
}

// The servo-torque calculators builders know write the load in ounce-inches as
// 8.5e-6 x chord^2 x span x speed^2 x sin(angle), chord and span in cm, speed in mph. At a
// gearing of 1 that must be our flat plate at a density of about 1.20 kg/m3.
TEST(ServoLoad, calculatorsConstantComesOutNear1Point20KgPerCubicMetre) {
    constexpr double kmh_per_mph = 1.609344;
    constexpr double ncm_per_ozin = 0.70615518;
    const struct {
        double chord_cm, span_cm, speed_mph, angle;
    } cases[] = {{5, 40, 50, 20}, {8, 25, 30, 35}, {3, 60, 90, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.chord_cm) + " cm chord at " + std::to_string(c.speed_mph) + " mph");
        LinkageParameters params;
        params.lv.value = c.chord_cm * 10;
        LinkageStatics statics;
        statics.gearing = 1.0;
        const AirLoadInputs inputs{c.speed_mph * kmh_per_mph, c.span_cm * 10, 1.20, 1.0, 1.5};
        const double ozin = air_load(inputs, params, surface_at(params, c.angle), statics).servo_torque_needed_ncm / ncm_per_ozin;
        const double constant =
            ozin / (c.chord_cm * c.chord_cm * c.span_cm * c.speed_mph * c.speed_mph * std::sin(c.angle * deg2rad));
        EXPECT_NEAR(constant, 8.5e-6, 0.02e-6);
    }
}

TEST(ServoLoad, standardAtmosphereDensity) {
    const struct {
        const char* name;
        double altitude_m, temperature_c, density;
    } cases[] = {
        {"sea level, 15 C", 0, 15, 1.2250},
        {"1000 m at its standard 8.5 C", 1000, 8.5, 1.1117},
        {"2000 m at its standard 2 C", 2000, 2, 1.0066},
        {"sea level on a hot day, 35 C", 0, 35, 1.1455},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(standard_atmosphere_density(c.altitude_m, c.temperature_c), c.density, 0.0005);
    }
}

class LoadPeakTest : public ::testing::Test {
protected:
    // The needed torque of one swept angle, from a solve of its own.
    double needed_at(double servo_angle) const {
        const Pose pose = solved_at(params, servo_angle);
        if (!pose.valid) return -1;
        return air_load(inputs, params, pose.state, linkage_statics(params, pose.state)).servo_torque_needed_ncm;
    }

    LinkageParameters params;
    AirLoadInputs inputs{60, 400, 1.225, 1.0, 1.5};
};

TEST_F(LoadPeakTest, peakIsTheHardestSweptAngle) {
    const LoadPeak peak = load_peak_over_travel(inputs, params);
    EXPECT_GT(peak.servo_torque_needed_ncm, 0);
    const double peak_angle = 90.0 - peak.command_percent * 45.0 / 100.0;
    EXPECT_NEAR(needed_at(peak_angle), peak.servo_torque_needed_ncm, 1e-6 * peak.servo_torque_needed_ncm);
    for (double a = 45.0; a <= 135.0; a += 0.1) {
        EXPECT_LE(needed_at(a), peak.servo_torque_needed_ncm) << "servo angle " << a;
    }
}

TEST_F(LoadPeakTest, coveredWhenTheServoHoldsThePeakTimesTheSafetyFactor) {
    const double peak = load_peak_over_travel(inputs, params).servo_torque_needed_ncm;
    const struct {
        const char* name;
        double torq;
        bool covered;
    } cases[] = {
        {"just enough", peak * 1.5 * 1.0001, true},
        {"just short", peak * 1.5 * 0.9999, false},
        {"holds the peak but not the margin", peak * 1.2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        params.torq.value = c.torq;
        EXPECT_EQ(load_peak_over_travel(inputs, params).covered, c.covered);
    }
}

}  // namespace
}  // namespace varnet
