// SPDX-License-Identifier: GPL-3.0-or-later
#include "linkage_solver.h"

#include <cmath>

namespace varnet {

namespace {

// The cosine at the hinge must stay within this bound; beyond it the rod would have to
// lie almost along the horn and the pose is treated as out of reach.
constexpr double hinge_cosine_limit = 0.95;

// Both bounds are valid positions. Written as "inside" so that a NaN angle fails.
bool arm_in_range(const LinkageState& s) { return s.arm_angle >= s.arm_min && s.arm_angle <= s.arm_max; }

SolveStatus fail(LinkageState& s, SolveStatus why) {
    s.linkage_error = true;
    return why;
}

// Absolute angle of the horn that keeps the rod's length, from the arm tip's place
// relative to the hinge and the angle at the hinge.
double horn_angle_for(const LinkageState& s) {
    const double dx = hinge_x - s.arm_tip_x;
    const bool tip_above = s.arm_tip_y >= hinge_y;
    double a = 90.0;
    if (std::fabs(dx) >= 0.001) {
        a = tip_above ? std::atan((s.arm_tip_y - hinge_y) / dx) / deg2rad
                      : std::atan((hinge_y - s.arm_tip_y) / dx) / deg2rad;
    }
    return tip_above ? 180.0 - a - s.hinge_angle : 180.0 + a - s.hinge_angle;
}

}  // namespace

InputSignal input_signal(double servo_angle) {
    const double degrees = 90.0 - servo_angle;
    const double percent = degrees * one_45th * 100.0;
    return {degrees, percent, percent * 5.0 + 1500.0};
}

double point_distance(double x1, double y1, double x2, double y2) {
    return std::sqrt(std::pow(x2 - x1, 2) + std::pow(y2 - y1, 2));
}

double hinge_cosine(double lg, double tip_dist, double rod_length) {
    return (std::pow(lg, 2) + std::pow(tip_dist, 2) - std::pow(rod_length, 2)) / (2.0 * lg * tip_dist);
}

double surface_throw(const LinkageParameters& p, const LinkageState& s) {
    return std::sin(s.surf_angle * deg2rad) * p.lv.value;
}

void rest_layout(const LinkageParameters& p, LinkageState& s) {
    s.servo_x = hinge_x - p.hoff.value;
    s.servo_y = hinge_y - p.voff.value;
    s.arm_tip_x = s.servo_x + p.lc.value * std::cos(p.abc.value * deg2rad);
    s.arm_tip_y = s.servo_y + p.lc.value * std::sin(p.abc.value * deg2rad);
    s.horn_tip_x = hinge_x + p.lg.value * std::cos(p.ag.value * deg2rad);
    s.horn_tip_y = hinge_y + p.lg.value * std::sin(p.ag.value * deg2rad);
    s.rod_length = point_distance(s.arm_tip_x, s.arm_tip_y, s.horn_tip_x, s.horn_tip_y);
}

SolveStatus solve_linkage(const LinkageParameters& p, LinkageState& s) {
    s.linkage_error = false;

    // An arm past its rest angle of 180 works in the lower half turn.
    if (p.abc.value < 180.0) {
        s.arm_min = 10.0;
        s.arm_max = 170.0;
    } else {
        s.arm_min = 190.0;
        s.arm_max = 350.0;
    }
    s.arm_angle = p.abc.value - 90.0 + s.servo_angle;
    if (!arm_in_range(s)) return fail(s, SolveStatus::arm_range);

    s.arm_tip_x = s.servo_x + p.lc.value * std::cos(s.arm_angle * deg2rad);
    s.arm_tip_y = s.servo_y + p.lc.value * std::sin(s.arm_angle * deg2rad);
    s.tip_dist = point_distance(s.arm_tip_x, s.arm_tip_y, hinge_x, hinge_y);
    // An arm tip on the hinge leaves the triangle at the hinge undefined: out of reach.
    if (s.tip_dist == 0.0) return fail(s, SolveStatus::unreachable);
    const double c = hinge_cosine(p.lg.value, s.tip_dist, s.rod_length);
    // Written as "not inside" so that a NaN (a zero-length horn) fails too.
    if (!(c >= -hinge_cosine_limit && c <= hinge_cosine_limit)) return fail(s, SolveStatus::unreachable);

    s.hinge_angle = std::acos(c) / deg2rad;
    s.horn_angle = horn_angle_for(s);
    s.horn_tip_x = hinge_x + p.lg.value * std::cos(s.horn_angle * deg2rad);
    s.horn_tip_y = hinge_y + p.lg.value * std::sin(s.horn_angle * deg2rad);
    s.surf_angle = s.horn_angle - p.ag.value;
    s.surf_tip_x = hinge_x + p.lv.value * std::cos(s.surf_angle * deg2rad);
    s.surf_tip_y = hinge_y + p.lv.value * std::sin(s.surf_angle * deg2rad);

    // The rod's direction from arm tip to horn tip, entered with a negative sign, so that
    // each cosine below is the sine of the angle between that arm and the rod: the share
    // of the rod force that turns it. atan2 needs no case for a vertical rod.
    s.rod_angle = -std::atan2(s.horn_tip_y - s.arm_tip_y, s.horn_tip_x - s.arm_tip_x) / deg2rad;
    s.arm_rod_angle = s.arm_angle - 90.0 + s.rod_angle;
    s.horn_rod_angle = s.horn_angle - 90.0 + s.rod_angle;
    s.torque_ratio = std::cos(s.arm_rod_angle * deg2rad) * (p.lg.value / p.lc.value) *
                     std::cos(s.horn_rod_angle * deg2rad);
    s.torque_out = s.torque_ratio * p.torq.value;
    s.edge_force = s.torque_out / p.lv.value * 10.0;  // N.cm over mm gives newtons
    return SolveStatus::ok;
}

SolveStatus solve_status(const LinkageState& s) {
    if (!s.linkage_error) return SolveStatus::ok;
    return arm_in_range(s) ? SolveStatus::unreachable : SolveStatus::arm_range;
}

void sweep_servo_travel(const LinkageParameters& params, LinkageState& state,
                        const std::function<void(double servo_angle)>& after_solve) {
    // A running sum, never recomputed from a counter: its rounding keeps the 901st angle
    // just below 135 so that it is still plotted.
    for (double a = 45.0; a <= 135.0; a += 0.1) {
        state.servo_angle = a;
        solve_linkage(params, state);
        after_solve(a);
    }
}

std::vector<CharacteristicPoint> characteristic_sweep(const LinkageParameters& params, LinkageState& state) {
    std::vector<CharacteristicPoint> points;
    points.reserve(901);  // the sweep's steps
    sweep_servo_travel(params, state, [&](double servo_angle) {
        points.push_back({servo_angle, !state.linkage_error, state.surf_angle, state.torque_ratio});
    });
    state.servo_angle = 90.0;
    return points;
}

}  // namespace varnet
