// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The stream formats a port can carry: our own transmitter cable, and the receiver
// protocols CRSF, SBUS and iBUS; and the joystick, a source of its own whose values come
// from the operating system rather than a line. What each one needs of the line, how
// many channels it has, and how its channel values map onto microseconds and percent of
// travel.

#include "platform/serial_port.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace varnet {

enum class Protocol { cable, crsf, sbus, ibus, joystick };

// What a serial port can carry, and so what a port can be set to.
inline constexpr std::array<Protocol, 4> serial_protocols{Protocol::cable, Protocol::crsf, Protocol::sbus,
                                                          Protocol::ibus};

// The most channels any protocol carries (CRSF and SBUS).
inline constexpr int max_channels = 16;

// A channel value's place on the travel: `centre` is 0 % (1500 µs), `full_travel`
// units either side are ±100 % (1000 and 2000 µs). Linear on every protocol.
struct ChannelScale {
    int centre;
    int full_travel;
};

struct ProtocolTraits {
    Protocol protocol;
    // The name on the command line and in files: "cable", "crsf", "sbus", "ibus",
    // "joystick".
    std::string_view name;
    // The name in the program's menus.
    std::string_view caption;
    // The channels every frame carries; the cable's transmitter may send fewer.
    int channels;
    LineSettings line;
    ChannelScale scale;
    // The values a channel can carry at all.
    int lowest_value;
    int highest_value;
};

const ProtocolTraits& traits_of(Protocol protocol);
// The serial protocol of a command-line or file name; nothing for an unknown name and
// for "joystick", which no port carries.
std::optional<Protocol> protocol_named(std::string_view name);
// The names protocol_named knows, for a message: "cable, crsf, sbus, ibus".
std::string protocol_names();

// A channel value as a percentage of full travel: 0 at the centre, ±100 at full travel,
// beyond that past it.
inline double channel_percent(std::int32_t value, ChannelScale scale) {
    return (value - scale.centre) * 100.0 / scale.full_travel;
}

// A channel value as the pulse width a servo would get, in microseconds: 1500 at the
// centre, 500 µs for 100 %.
inline double channel_microseconds(std::int32_t value, ChannelScale scale) {
    return 1500.0 + 5.0 * channel_percent(value, scale);
}

// Servo rotation either side of the centre at full travel, in degrees.
inline constexpr double servo_half_travel_degrees = 45.0;

// The servo angle a channel value commands: 90 degrees at the centre, a larger angle
// for a negative command.
inline double servo_angle_of_channel(std::int32_t value, ChannelScale scale) {
    return 90.0 - (value - scale.centre) * servo_half_travel_degrees / scale.full_travel;
}

}  // namespace varnet
