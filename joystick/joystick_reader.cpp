// SPDX-License-Identifier: GPL-3.0-or-later
#include "joystick_reader.h"

#include "joystick/joysticks.h"
#include "serial/channel_table.h"
#include "serial/serial_link.h"

#include <array>
#include <thread>

namespace varnet {

// Takes over the joystick handle, which the destructor closes. The start call comes last because
// run() uses all three members.
JoystickReader::JoystickReader(SDL_Joystick* joystick, SerialLink& link, ChannelTable& table)
    : joystick_(joystick), link_(link), table_(table) {
    start("joystick reader");
}

JoystickReader::~JoystickReader() { SDL_JoystickClose(joystick_); }

void JoystickReader::run() {
    // A steady rate whatever a reading costs; a reader that fell behind (a suspended
    // machine) starts its rate over rather than reading in a burst.
    auto next = std::chrono::steady_clock::now();
    while (!stop_requested()) {
        // Refreshes the state that the attached check and read_once() then query, so it has to
        // come first in each pass.
        SDL_JoystickUpdate();
        // An unplugged joystick ends the loop for good; device_lost is set before the return, and
        // no further frame is stored.
        if (!SDL_JoystickGetAttached(joystick_)) {
            link_.device_lost.store(true);
            return;
        }
        read_once();
        next += joystick_poll_interval;
        const auto now = std::chrono::steady_clock::now();
        if (next < now) next = now;
        std::this_thread::sleep_until(next);
    }
}

void JoystickReader::read_once() {
    std::array<std::int16_t, joystick_axis_channels> axes{};
    // SDL returns a negative count on failure; the loop then reads nothing, and the later max with
    // 0 keeps the span length valid.
    const int axis_count = std::min(SDL_JoystickNumAxes(joystick_), joystick_axis_channels);
    for (int axis = 0; axis < axis_count; ++axis) axes[static_cast<std::size_t>(axis)] = SDL_JoystickGetAxis(joystick_, axis);
    std::array<bool, max_channels> buttons{};
    // Buttons get only the channels the axes leave: with 4 axes, at most max_channels - 4 are
    // read.
    const int button_count = std::clamp(SDL_JoystickNumButtons(joystick_), 0, max_channels - std::max(axis_count, 0));
    for (int button = 0; button < button_count; ++button) {
        buttons[static_cast<std::size_t>(button)] = SDL_JoystickGetButton(joystick_, button) != 0;
    }
    // The spans cover only the axes and buttons read, not the zero-filled rest of the arrays.
    const ReceivedFrame frame = joystick_frame(std::span(axes).first(static_cast<std::size_t>(std::max(axis_count, 0))),
                                               std::span(buttons).first(static_cast<std::size_t>(button_count)),
                                               LinkClock::now());
    store_receiver_frame(table_, frame);
    receive_frame(frame, link_.health, current_sinks(link_));
}

}  // namespace varnet
