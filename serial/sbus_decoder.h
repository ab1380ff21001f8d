// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Decodes the SBUS stream of a receiver: 25-byte frames of a 0x0F header, 16 channels of
// 11 bits in 22 bytes, a flags byte and a footer: 0x00, or 0x04, 0x14, 0x24 or 0x34 from
// SBUS2 receivers, which count their telemetry slots in it.

#include "serial/received_frame.h"
#include "serial/receiver_window.h"

#include <cstdint>
#include <span>

namespace varnet {

namespace sbus {
inline constexpr std::uint8_t header = 0x0F;
inline constexpr int frame_bytes = 25;
// The flags byte's bits.
inline constexpr std::uint8_t channel_17_bit = 0x01;
inline constexpr std::uint8_t channel_18_bit = 0x02;
inline constexpr std::uint8_t frame_lost_bit = 0x04;
inline constexpr std::uint8_t failsafe_bit = 0x08;

bool is_footer(std::uint8_t byte);
}  // namespace sbus

// How SBUS frames are judged and decoded, for ReceiverDecoder.
struct SbusProtocol {
    // Header and footer are single byte values that channel data holds often enough (a
    // footer of 0x00 most of all), and SBUS has no checksum. In step, right after a good
    // frame, the next frame is where one is due and its header and footer suffice. Out
    // of step, a frame counts only once the byte after it is a header as well: the next
    // frame, one frame later.
    static constexpr int window_bytes = sbus::frame_bytes + 1;
    static constexpr int most_frames_per_byte = 1;

    static FrameJudgement judge(std::span<const std::uint8_t> bytes, bool in_step);
    static DecodedFrame decode(std::span<const std::uint8_t> frame, LinkClock::time_point arrival);
};

// One per stream.
using SbusDecoder = ReceiverDecoder<SbusProtocol>;

}  // namespace varnet
