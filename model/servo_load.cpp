// SPDX-License-Identifier: GPL-3.0-or-later
#include "servo_load.h"

#include <cmath>
#include <limits>

namespace varnet {

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();

// Sine of the angle from the rod (arm tip to horn tip) to a lever of the given length
// from its pivot to its tip, signed counter-clockwise. It equals the cosine of the
// solver's arm_rod_angle or horn_rod_angle, which are measured from the perpendicular to
// the rod; taken from the solved points, it costs no trigonometric call.
double lever_rod_sine(const LinkageState& s, double pivot_x, double pivot_y, double tip_x, double tip_y,
                      double lever_length) {
    const double rod_x = s.horn_tip_x - s.arm_tip_x;
    const double rod_y = s.horn_tip_y - s.arm_tip_y;
    const double cross = rod_x * (tip_y - pivot_y) - rod_y * (tip_x - pivot_x);
    return cross / (s.rod_length * lever_length);
}

// An angle lies within the margin of 0 or 180 degrees exactly when its sine is at most
// the margin's sine in size.
const double dead_centre_sine = std::sin(dead_centre_margin_degrees * deg2rad);

bool near_dead_centre(double lever_sine) { return std::fabs(lever_sine) <= dead_centre_sine; }

// x / y, infinite where y is 0 (a quotient of non-negative magnitudes).
double ratio_or_infinity(double x, double y) { return y == 0.0 ? infinity : x / y; }

// Flat-plate hinge moment in N.cm: the normal force q.S.|sin d| acting at half the chord.
// The solver has placed the trailing edge at chord x sin d above the hinge, which gives
// the sine without another trigonometric call.
double hinge_moment_ncm(const AirLoadInputs& in, double chord_mm, const LinkageState& s) {
    const double speed_ms = in.speed_kmh / 3.6;
    const double chord_m = chord_mm / 1000.0;
    const double span_m = in.span_mm / 1000.0;
    const double dynamic_pressure = 0.5 * in.density * speed_ms * speed_ms;
    const double sine = (s.surf_tip_y - hinge_y) / chord_mm;
    const double normal_force = dynamic_pressure * chord_m * span_m * std::fabs(sine);
    return in.hinge_factor * normal_force * chord_m / 2.0 * 100.0;
}

}  // namespace

LinkageStatics linkage_statics(const LinkageParameters& p, const LinkageState& s) {
    // Velocity ratio of the four-bar: the rod's length is fixed, so the tips move alike
    // along it, lc.sin(arm, rod).dtheta = lg.sin(horn, rod).ddelta. The servo angle
    // turns the arm one for one, and the surface turns with the horn.
    const double arm_sine = lever_rod_sine(s, s.servo_x, s.servo_y, s.arm_tip_x, s.arm_tip_y, p.lc.value);
    const double horn_sine = lever_rod_sine(s, hinge_x, hinge_y, s.horn_tip_x, s.horn_tip_y, p.lg.value);
    LinkageStatics statics;
    statics.gearing = p.lc.value * arm_sine / (p.lg.value * horn_sine);
    statics.horn_torque_exact_ncm = ratio_or_infinity(p.torq.value, std::fabs(statics.gearing));
    statics.rod_force_n = ratio_or_infinity(p.torq.value, p.lc.value / 10.0 * std::fabs(arm_sine));
    // The horn first: near its dead centre the air can push the surface over.
    if (near_dead_centre(horn_sine)) {
        statics.dead_centre = DeadCentre::horn;
    } else if (near_dead_centre(arm_sine)) {
        statics.dead_centre = DeadCentre::arm;
    }
    return statics;
}

double standard_atmosphere_density(double altitude_m, double temperature_c) {
    // Pressure of the standard troposphere at the altitude, at the air's real temperature.
    constexpr double sea_level_pressure_pa = 101325.0;
    constexpr double gas_constant_dry_air = 287.05;  // J/(kg.K)
    const double pressure = sea_level_pressure_pa * std::pow(1.0 - 2.25577e-5 * altitude_m, 5.25588);
    return pressure / (gas_constant_dry_air * (temperature_c + 273.15));
}

AirLoad air_load(const AirLoadInputs& in, const LinkageParameters& p, const LinkageState& s,
                 const LinkageStatics& statics) {
    AirLoad load;
    load.hinge_moment_ncm = hinge_moment_ncm(in, p.lv.value, s);
    // Virtual work: servo torque x servo turn = hinge moment x surface turn.
    load.servo_torque_needed_ncm = load.hinge_moment_ncm * std::fabs(statics.gearing);
    load.torque_margin = ratio_or_infinity(p.torq.value, load.servo_torque_needed_ncm);
    return load;
}

LoadPeak load_peak_over_travel(const AirLoadInputs& in, const LinkageParameters& p) {
    LinkageState state;
    rest_layout(p, state);
    LoadPeak peak;
    bool found = false;
    sweep_servo_travel(p, state, [&](double servo_angle) {
        if (state.linkage_error) return;
        const double needed = air_load(in, p, state, linkage_statics(p, state)).servo_torque_needed_ncm;
        if (found && needed <= peak.servo_torque_needed_ncm) return;
        found = true;
        peak.servo_torque_needed_ncm = needed;
        peak.command_percent = input_signal(servo_angle).percent;
    });
    peak.covered = p.torq.value >= peak.servo_torque_needed_ncm * in.safety_factor;
    return peak;
}

}  // namespace varnet
