// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whether the servo is strong enough: the exact statics of the solved linkage (how the
// surface turns for a turn of the servo, what torque and rod force follow from the
// servo's rated torque, how near a dead centre the pose is) and the air load on the
// surface at a given airspeed, from a flat-plate hinge-moment model.

#include "model/linkage_parameters.h"
#include "model/linkage_solver.h"

namespace varnet {

// Which joint of the pose is near its dead centre, where the rod lies almost along the
// horn or the arm.
enum class DeadCentre { none, horn, arm };

// A joint is near its dead centre when its angle to the rod comes within this many
// degrees of 0 or 180.
inline constexpr double dead_centre_margin_degrees = 25.0;

struct LinkageStatics {
    double gearing = 0;                // d(surface angle) / d(servo angle), degrees per degree, signed
    double horn_torque_exact_ncm = 0;  // torq / |gearing|; infinite where gearing is 0
    double rod_force_n = 0;            // the rod's force when the servo gives torq
    DeadCentre dead_centre = DeadCentre::none;
};

// The statics of a solved, valid pose.
LinkageStatics linkage_statics(const LinkageParameters& params, const LinkageState& state);

// What the air load depends on besides the linkage; the surface's chord is lv.
struct AirLoadInputs {
    double speed_kmh = 0;
    double span_mm = 0;
    double density = 1.225;        // kg/m3
    double hinge_factor = 1.0;     // calibrates the flat-plate model against measurements
    double safety_factor = 1.5;    // the margin asked of the servo

    friend bool operator==(const AirLoadInputs&, const AirLoadInputs&) = default;
};

// Air density of the standard atmosphere at an altitude (m) and temperature (deg C).
double standard_atmosphere_density(double altitude_m, double temperature_c);

struct AirLoad {
    double hinge_moment_ncm = 0;
    double servo_torque_needed_ncm = 0;
    double torque_margin = 0;  // torq / servo_torque_needed_ncm; infinite at a level surface
};

// The air load at a solved, valid pose with its statics.
AirLoad air_load(const AirLoadInputs& inputs, const LinkageParameters& params, const LinkageState& state,
                 const LinkageStatics& statics);

// The hardest place of the servo's travel, over the characteristic chart's sweep.
struct LoadPeak {
    double servo_torque_needed_ncm = 0;
    double command_percent = 0;  // the servo command where it occurs, as the input read-out shows it
    bool covered = false;        // torq >= peak x safety factor
};

// Sweeps the travel on a state of its own: the pose on show stays as it is.
LoadPeak load_peak_over_travel(const AirLoadInputs& inputs, const LinkageParameters& params);

}  // namespace varnet
