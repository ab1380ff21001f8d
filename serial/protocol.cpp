// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocol.h"

#include "serial/channel_table.h"

namespace varnet {

namespace {

// CRSF and SBUS send 11-bit values with 992 at the centre and µs = 5·x/8 + 880, so 800
// units are 500 µs; iBUS sends the microseconds themselves.
constexpr std::array<ProtocolTraits, 4> table{{
    {Protocol::cable, "cable", "Cable 19200", 12, {19200, Parity::none, 1}, cable_scale, 0, 254},
    {Protocol::crsf, "crsf", "CRSF", 16, {420000, Parity::none, 1}, {992, 800}, 0, 2047},
    {Protocol::sbus, "sbus", "SBUS", 16, {100000, Parity::even, 2}, {992, 800}, 0, 2047},
    {Protocol::ibus, "ibus", "iBUS", 14, {115200, Parity::none, 1}, {1500, 500}, 0, 65535},
}};

}  // namespace

const ProtocolTraits& traits_of(Protocol protocol) { return table[static_cast<std::size_t>(protocol)]; }

std::optional<Protocol> protocol_named(std::string_view name) {
    for (const ProtocolTraits& traits : table) {
        if (traits.name == name) return traits.protocol;
    }
    return std::nullopt;
}

std::string protocol_names() {
    std::string names;
    for (const ProtocolTraits& traits : table) names += (names.empty() ? "" : ", ") + std::string(traits.name);
    return names;
}

}  // namespace varnet
