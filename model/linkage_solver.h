// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The four-bar linkage solver: servo shaft and surface hinge fixed, the servo arm and
// the control horn joined by a rigid push rod whose length is fixed by the rest pose.

#include "model/linkage_parameters.h"

#include <functional>
#include <string>
#include <string_view>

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
    int view_height = 0;     // pixel height of the linkage view, to turn y over
};

// The process-wide linkage, solved on the user-interface thread only.
extern LinkageState linkage;

// The main-window read-outs the solver writes.
enum class Readout {
    ac_label,        // 90 - servo angle, no decimals
    ac_perc_label,   // the same as a percentage of 45 degrees, no decimals
    ac_micro_label,  // the equivalent pulse width in microseconds, no decimals
    avolet_label,    // surface angle, one decimal
    DebatV,          // throw of the trailing edge in mm, one decimal
    Force_label,     // force at the trailing edge in N, one decimal
    Torq_label,      // servo torque truncated toward zero, as an integer
};

// Text of a read-out for its value, as the main window shows it.
std::string readout_text(Readout readout, double value, std::string_view decimal_separator);

// What the solver shows and moves outside the model. The desktop program puts the
// values on its controls; tests and the command line record them. The model never
// formats a read-out itself: a listener that shows it calls readout_text, so a sweep
// with nobody watching costs no formatting.
class LinkageHooks {
public:
    virtual ~LinkageHooks() = default;
    // Pixel height of the linkage view, recorded by rest_layout.
    virtual int linkage_view_height() const { return 400; }
    virtual void show_readout(Readout, double /*value*/) {}
    // The monitored channel's number is shown with every solve; the application knows it.
    virtual void show_monitored_channel() {}
    virtual void show_error_label(bool /*visible*/) {}
    // Moves the manual servo scroll bar. A listener whose bar really moves runs the
    // bar's change handling (solve and redraw) before it returns, so rest_layout and
    // solve_linkage must cope with being re-entered from here.
    virtual void set_servoman_position(int /*position*/) {}
    // The end of every solve that found a valid pose: the chart moves its markers
    // (when it has been built).
    virtual void valid_pose_solved() {}
};

// The hooks of the process-wide linkage; null means nobody listens.
extern LinkageHooks* linkage_hooks;

// The process-wide parameters and linkage back to their start values, with a geometry
// rebuild pending. The hooks stay as they are.
void reset_linkage_model();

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
void rest_layout();
void rest_layout(const LinkageParameters& params, LinkageState& state, LinkageHooks* hooks);

// Solves the pose for state.servo_angle. A pose out of reach sets linkage_error and
// leaves the previous pose and surface read-outs as they were.
void solve_linkage();
void solve_linkage(const LinkageParameters& params, LinkageState& state, LinkageHooks* hooks);

// Why the last solve failed, read from what it left.
enum class SolveStatus { ok, arm_range, unreachable };
SolveStatus solve_status(const LinkageState& state);

// The servo travel as the characteristic chart sweeps it: from 45 degrees, a running
// double sum of 0.1 steps while it stays at or below 135, which gives 901 angles, the
// last 134.99999999999625. Each angle is solved and then handed to after_solve. The
// servo angle is left at the last step: the caller decides what follows.
void sweep_servo_travel(const LinkageParameters& params, LinkageState& state, LinkageHooks* hooks,
                        const std::function<void(double servo_angle)>& after_solve);

}  // namespace varnet
