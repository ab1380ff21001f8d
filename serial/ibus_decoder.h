// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Decodes the iBUS servo stream of a receiver: 32-byte frames of 0x20 0x40 (the frame's
// length and its command), 14 channels as 16-bit little-endian microseconds, and a
// checksum, 0xFFFF minus the sum of the 30 bytes before it, little-endian.

#include "serial/received_frame.h"
#include "serial/receiver_window.h"

#include <cstdint>
#include <span>

namespace varnet {

namespace ibus {
inline constexpr std::array<std::uint8_t, 2> header{0x20, 0x40};
inline constexpr int frame_bytes = 32;
inline constexpr int channels_per_frame = 14;
inline constexpr int checksum_bytes = 2;

// The checksum of the bytes it follows.
std::uint16_t checksum(std::span<const std::uint8_t> bytes);
}  // namespace ibus

// How iBUS frames are judged and decoded, for ReceiverDecoder.
struct IbusProtocol {
    static constexpr int window_bytes = ibus::frame_bytes;
    static constexpr int most_frames_per_byte = 1;

    static FrameJudgement judge(std::span<const std::uint8_t> bytes, bool in_step);
    static DecodedFrame decode(std::span<const std::uint8_t> frame, LinkClock::time_point arrival);
};

// One per stream.
using IbusDecoder = ReceiverDecoder<IbusProtocol>;

}  // namespace varnet
