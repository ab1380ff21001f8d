// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocol.h"

#include "serial/channel_table.h"

namespace varnet {

namespace {

// CRSF and SBUS send 11-bit values with 992 at the centre and µs = 5·x/8 + 880, so 800
// units are 500 µs; iBUS sends the microseconds themselves. A joystick axis (-32768 to
// 32767) is kept 32768 higher, so that it fits the unsigned frames and its centre is
// 32768; 32767 either side is full travel, and the joystick source cuts the one value
// below -100 %.
constexpr std::array<ProtocolTraits, 5> table{{
    {Protocol::cable, "cable", "Cable 19200", 12, {19200, Parity::none, 1}, cable_scale, 0, 254},
    {Protocol::crsf, "crsf", "CRSF", 16, {420000, Parity::none, 1}, {992, 800}, 0, 2047},
    {Protocol::sbus, "sbus", "SBUS", 16, {100000, Parity::even, 2}, {992, 800}, 0, 2047},
    {Protocol::ibus, "ibus", "iBUS", 14, {115200, Parity::none, 1}, {1500, 500}, 0, 65535},
    {Protocol::joystick, "joystick", "Joystick", 16, {}, {32768, 32767}, 1, 65535},
}};

}  // namespace

const ProtocolTraits& traits_of(Protocol protocol) { return table[static_cast<std::size_t>(protocol)]; }

std::optional<Protocol> protocol_named(std::string_view name) {
    for (const Protocol protocol : serial_protocols) {
        if (traits_of(protocol).name == name) return protocol;
    }
    return std::nullopt;
}

std::string protocol_names() {
    std::string names;
    for (const Protocol protocol : serial_protocols) {
        names += (names.empty() ? "" : ", ") + std::string(traits_of(protocol).name);
    }
    return names;
}

}  // namespace varnet
