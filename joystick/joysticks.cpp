// SPDX-License-Identifier: GPL-3.0-or-later
#include "joysticks.h"

#include "joystick/joystick_reader.h"
#include "serial/channel_table.h"
#include "serial/serial_link.h"

#include <SDL.h>

#include <algorithm>
#include <charconv>
#include <map>

namespace varnet {

namespace {

constexpr int centre = 32768;
constexpr int full_travel = 32767;

std::string sdl_error() {
    const std::string error = SDL_GetError();
    return error.empty() ? "no reason given" : error;
}

// The port names of `infos` in order, numbered where names repeat.
void name_ports(std::vector<JoystickInfo>& infos) {
    std::map<std::string, int> seen;
    for (JoystickInfo& info : infos) {
        const int count = ++seen[info.name];
        info.port = std::string(joystick_port_prefix) + info.name;
        if (count > 1) info.port += " #" + std::to_string(count);
    }
}

// What the system says of a device without opening it.
JoystickInfo identity_of(int index) {
    JoystickInfo info;
    info.index = index;
    const char* name = SDL_JoystickNameForIndex(index);
    info.name = name && *name ? name : "Unnamed joystick";
    info.vendor_id = SDL_JoystickGetDeviceVendor(index);
    info.product_id = SDL_JoystickGetDeviceProduct(index);
    return info;
}

// The axes and buttons are only known once the device is opened; opening it to look
// reads nothing from it, and a joystick a reader holds open is only counted twice.
void count_controls(JoystickInfo& info) {
    if (SDL_Joystick* joystick = SDL_JoystickOpen(info.index)) {
        info.axes = SDL_JoystickNumAxes(joystick);
        info.buttons = SDL_JoystickNumButtons(joystick);
        SDL_JoystickClose(joystick);
    }
}

std::optional<int> index_named(std::string_view text) {
    int index = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), index);
    if (error != std::errc() || end != text.data() + text.size() || index < 0) return std::nullopt;
    return index;
}

}  // namespace

std::uint16_t joystick_axis_value(int axis) {
    return static_cast<std::uint16_t>(centre + std::clamp(axis, -full_travel, full_travel));
}

std::uint16_t joystick_button_value(bool pressed) {
    return static_cast<std::uint16_t>(pressed ? centre + full_travel : centre - full_travel);
}

int joystick_channel_count(int axes, int buttons) {
    return std::min(std::clamp(axes, 0, joystick_axis_channels) + std::max(buttons, 0), max_channels);
}

ReceivedFrame joystick_frame(std::span<const std::int16_t> axes, std::span<const bool> buttons,
                             LinkClock::time_point arrival) {
    ReceivedFrame frame;
    frame.arrival = arrival;
    std::ranges::fill(frame.channels, static_cast<std::uint16_t>(centre));
    int channel = 0;
    for (const std::int16_t axis : axes.first(std::min<std::size_t>(axes.size(), joystick_axis_channels))) {
        frame.channels[static_cast<std::size_t>(channel++)] = joystick_axis_value(axis);
    }
    for (const bool pressed : buttons) {
        if (channel == max_channels) break;
        frame.channels[static_cast<std::size_t>(channel++)] = joystick_button_value(pressed);
    }
    frame.length = static_cast<std::uint8_t>(
        joystick_channel_count(static_cast<int>(axes.size()), static_cast<int>(buttons.size())));
    return frame;
}

const std::optional<std::string>& Joysticks::failure() {
    if (started_) return failure_;
    started_ = true;
    // Radios are read while the program's window does not have the focus, and a window
    // never has it under the command line.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // SDL would otherwise take Ctrl-C and SIGTERM for a quit event that nobody reads, and
    // the program would no longer end on them.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) {
        failure_ = "The system's joystick support did not start (" + sdl_error() + "): no joystick can be read.";
        return failure_;
    }
    // The values are read from the devices' state; nobody takes events off SDL's queue,
    // which would otherwise fill with every movement.
    SDL_JoystickEventState(SDL_IGNORE);
    return failure_;
}

Joysticks::~Joysticks() {
    if (started_ && !failure_) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

std::vector<JoystickInfo> Joysticks::identify_present() {
    std::vector<JoystickInfo> infos;
    if (failure()) return infos;
    // Notices joysticks plugged in or pulled out since the last look.
    SDL_JoystickUpdate();
    const int count = SDL_NumJoysticks();
    for (int index = 0; index < count; ++index) infos.push_back(identity_of(index));
    name_ports(infos);
    return infos;
}

std::vector<JoystickInfo> Joysticks::list() {
    std::vector<JoystickInfo> infos = identify_present();
    std::ranges::for_each(infos, count_controls);
    return infos;
}

std::optional<JoystickInfo> Joysticks::find(std::string_view index_or_name) {
    const std::optional<int> index = index_named(index_or_name);
    for (JoystickInfo& info : list()) {
        if ((index && info.index == *index) || info.name == index_or_name || info.port == index_or_name) {
            return std::move(info);
        }
    }
    return std::nullopt;
}

std::vector<std::string> Joysticks::present_ports() {
    std::vector<std::string> ports;
    for (JoystickInfo& info : identify_present()) ports.push_back(std::move(info.port));
    return ports;
}

bool Joysticks::names(std::string_view port) const { return port.starts_with(joystick_port_prefix); }

bool Joysticks::present(std::string_view port) {
    const std::vector<std::string> ports = present_ports();
    return std::ranges::find(ports, port) != ports.end();
}

std::variant<std::unique_ptr<Thread>, OpenFailure> Joysticks::start_reader(SerialLink& link, ChannelTable& table) {
    const std::string& port = link.port_name;
    if (failure()) return OpenFailure{OpenError::other, *failure_};
    for (const JoystickInfo& info : identify_present()) {
        if (info.port != port) continue;
        SDL_Joystick* joystick = SDL_JoystickOpen(info.index);
        if (!joystick) {
            return OpenFailure{OpenError::other, port + " could not be opened (" + sdl_error() +
                                                     "). Plug it out and in again, then choose it again."};
        }
        return std::make_unique<JoystickReader>(joystick, link, table);
    }
    return OpenFailure{OpenError::not_found,
                       port + " is not plugged in. Plug it in (a radio set to USB joystick mode), then choose it again."};
}

}  // namespace varnet
