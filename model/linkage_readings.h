// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The figures the analyser shows for a linkage, and how each is written: the desktop
// program's read-outs and the command line's read-out columns show the same texts.

#include "model/linkage_solver.h"

#include <string>
#include <string_view>

namespace varnet {

enum class Reading {
    input_degrees,  // 90 - servo angle, no decimals
    input_percent,  // the same as a percentage of 45 degrees, no decimals
    input_micros,   // the equivalent pulse width in microseconds, no decimals
    surface_angle,  // one decimal
    surface_throw,  // throw of the trailing edge in mm, one decimal
    edge_force,     // force at the trailing edge in N, one decimal
    servo_torque,   // the servo's torque truncated toward zero, as an integer
};

// The text of a reading for its value.
std::string reading_text(Reading reading, double value, std::string_view decimal_separator);

// What a solve gives each reading. The input readings follow every solve; the surface
// readings only a valid one, so that after a failed solve the last valid pose stays on
// show. The servo torque is no solve's: it is shown with the rest layout.
template <typename Show>
void show_solve_readings(const LinkageParameters& params, const LinkageState& state, SolveStatus status,
                         Show&& show) {
    const InputSignal input = input_signal(state.servo_angle);
    show(Reading::input_degrees, input.degrees);
    show(Reading::input_percent, input.percent);
    show(Reading::input_micros, input.micros);
    if (status != SolveStatus::ok) return;
    show(Reading::surface_angle, state.surf_angle);
    show(Reading::surface_throw, surface_throw(params, state));
    show(Reading::edge_force, state.edge_force);
}

}  // namespace varnet
