// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/simulated_radio.h"

#include "joystick/joysticks.h"
#include "serial/transmitter_frames.h"

#include <cmath>
#include <stdexcept>

namespace varnet {

namespace {

// As smooth to the eye as the simulated transmitter, for the cost of a few stores.
constexpr int stick_interval_ms = 20;

// A radio in USB joystick mode: 8 axes and 24 buttons, with no USB ids of its own.
VirtualJoystickLayout radio_layout() {
    return {simulated_radio_name, joystick_axis_channels, 24, 0, 0};
}

// A switch flicked to and fro, `period_seconds` for a round, so that the buttons'
// channels move too.
bool switch_on(double seconds, double period_seconds) {
    return std::fmod(seconds, period_seconds) >= period_seconds / 2;
}

}  // namespace

std::variant<std::unique_ptr<SimulatedRadio>, std::string> SimulatedRadio::plug_in(Joysticks& joysticks) {
    // Why the joysticks did not start is the program's to say, once.
    if (joysticks.failure()) return "The simulated radio cannot be plugged in without the system's joystick support.";
    try {
        return std::unique_ptr<SimulatedRadio>(new SimulatedRadio(joysticks));
    } catch (const std::runtime_error& error) {
        return std::string("The simulated radio could not be plugged in: ") + error.what();
    }
}

SimulatedRadio::SimulatedRadio(Joysticks& joysticks) : joystick_(joysticks, radio_layout()) {
    const auto listed = joysticks.find(simulated_radio_name);
    if (!listed) throw std::runtime_error("the system does not list it");
    port_ = listed->port;
    move_sticks();
    connect(&timer_, &QTimer::timeout, this, &SimulatedRadio::move_sticks);
    timer_.start(stick_interval_ms);
}

void SimulatedRadio::move_sticks() {
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    const std::vector<std::uint16_t> values = moving_values(Protocol::joystick, seconds);
    const int centre = traits_of(Protocol::joystick).scale.centre;
    for (int axis = 0; axis < joystick_axis_channels; ++axis) {
        joystick_.set_axis(axis, static_cast<std::int16_t>(values[static_cast<std::size_t>(axis)] - centre));
    }
    joystick_.set_button(0, switch_on(seconds, 4));
    joystick_.set_button(1, switch_on(seconds, 6));
}

}  // namespace varnet
