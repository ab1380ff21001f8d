// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The four-bar linkage solver: servo shaft and surface hinge fixed, the servo arm and
// the control horn joined by a rigid push rod whose length is fixed by the rest pose.

#include "model/linkage_parameters.h"

#include <functional>
#include <vector>

namespace varnet {

// The solved pose and its read-out values. Everything starts at 0.
struct LinkageState {
    double servo_angle = 0;  // commanded servo angle, 90 at the centre; the solver's input
    double servo_x = 0, servo_y = 0;  // servo output shaft
    double arm_angle = 0;
    double arm_min = 0, arm_max = 0;  // inclusive range arm_angle must keep
    double arm_tip_x = 0, arm_tip_y = 0;
    double horn_tip_x = 0, horn_tip_y = 0;
    double rod_length = 0;
    double tip_dist = 0;     // arm tip to hinge
    double hinge_angle = 0;  // at the hinge, between the horn and the line to the arm tip
    double horn_angle = 0;
    double surf_angle = 0;   // positive when the trailing edge rises
    double surf_tip_x = 0, surf_tip_y = 0;
    double rod_angle = 0;
    double arm_rod_angle = 0;
    double horn_rod_angle = 0;
    double torque_ratio = 0;
    double torque_out = 0;   // N.cm at the horn
    double edge_force = 0;   // N at the trailing edge
    bool linkage_error = false;  // the last solve found no valid pose
};

// Angles become percent of the servo's 45-degree half travel by this factor, multiplied
// rather than divided by 45: the published figures depend on the rounding of the factor.
inline constexpr double one_45th = 1.0 / 45.0;

// The command as the input read-outs show it: degrees from the centre, percent of the
// 45-degree half travel, and the pulse width in microseconds.
struct InputSignal {
    double degrees;
    double percent;
    double micros;
};
InputSignal input_signal(double servo_angle);

double point_distance(double x1, double y1, double x2, double y2);

// Cosine of the angle at the hinge in the triangle hinge, arm tip, horn tip (law of
// cosines). A pose is within reach while it lies in [-0.95, 0.95], bounds included.
double hinge_cosine(double lg, double tip_dist, double rod_length);

// Height of the trailing edge above the hinge line in mm, for the solved surface angle.
double surface_throw(const LinkageParameters& params, const LinkageState& state);

// Fixes the servo shaft, the rest pose and the rod length from the parameters.
void rest_layout(const LinkageParameters& params, LinkageState& state);

// Why a solve failed, or that it did not.
enum class SolveStatus { ok, arm_range, unreachable };

// Solves the pose for state.servo_angle. A pose out of reach sets linkage_error and
// leaves the previous pose and surface figures as they were, so that whoever shows them
// keeps showing the last valid pose.
SolveStatus solve_linkage(const LinkageParameters& params, LinkageState& state);

// Why the last solve failed, read from what it left.
SolveStatus solve_status(const LinkageState& state);

// The servo travel as the characteristic chart sweeps it: from 45 degrees, a running
// double sum of 0.1 steps while it stays at or below 135, which gives 901 angles, the
// last 134.99999999999625. Each angle is solved and then handed to after_solve. The
// servo angle is left at the last step: the caller decides what follows.
void sweep_servo_travel(const LinkageParameters& params, LinkageState& state,
                        const std::function<void(double servo_angle)>& after_solve);

// One step of the characteristic sweep: the commanded angle and, where the pose was
// valid, the surface angle and torque ratio it gave.
struct CharacteristicPoint {
    double servo_angle;
    bool valid;
    double surf_angle;
    double torque_ratio;
};

// The characteristic over the whole travel, swept on `state` as the chart has always
// swept it: the state is left as the last step solved it, with the servo back at the
// centre (90 degrees), so that a caller that wants the current pose solves again.
std::vector<CharacteristicPoint> characteristic_sweep(const LinkageParameters& params, LinkageState& state);

}  // namespace varnet
