// SPDX-License-Identifier: GPL-3.0-or-later
#include "receiver_window.h"

namespace varnet {

// Unpacks through a bit accumulator: each byte enters above the bits left over, and 11 bits leave
// as soon as they are there.
void unpack_11_bit_channels(std::span<const std::uint8_t, packed_channel_bytes> packed, ReceivedFrame& frame) {
    constexpr int value_bits = 11;
    constexpr std::uint32_t value_mask = (1U << value_bits) - 1;
    std::uint32_t bits = 0;
    int bits_held = 0;
    std::size_t channel = 0;
    for (const std::uint8_t byte : packed) {
        bits |= std::uint32_t{byte} << bits_held;
        bits_held += 8;
        // After two bytes 16 bits are held: one channel leaves and 5 bits stay for the next.
        while (bits_held >= value_bits) {
            frame.channels[channel++] = static_cast<std::uint16_t>(bits & value_mask);
            bits >>= value_bits;
            bits_held -= value_bits;
        }
    }
    frame.length = static_cast<std::uint8_t>(channel);
}

}  // namespace varnet
