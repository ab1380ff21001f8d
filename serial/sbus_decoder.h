// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Decodes the SBUS stream of a receiver: 25-byte frames of a 0x0F header, 16 channels of
// 11 bits in 22 bytes, a flags byte and a footer: 0x00, or 0x04, 0x14, 0x24 or 0x34 from
// SBUS2 receivers, which count their telemetry slots in it.

#include "serial/receiver_frame.h"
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

// One per stream.
class SbusDecoder {
public:
    // Takes the next byte of the stream, read at `arrival`.
    ReceiverBytes take_byte(std::uint8_t byte, LinkClock::time_point arrival);

private:
    // Header and footer are single byte values that channel data holds often enough (a
    // footer of 0x00 most of all), and SBUS has no checksum. In step, right after a good
    // frame, the next frame is where one is due and its header and footer suffice. Out
    // of step, a frame counts only once the byte after it is a header as well: the next
    // frame, one frame later.
    static constexpr int bytes_to_confirm = sbus::frame_bytes + 1;

    static FrameJudgement judge(std::span<const std::uint8_t> bytes, bool in_step);
    void accept(std::span<const std::uint8_t> frame, LinkClock::time_point arrival);

    ReceiverWindow<bytes_to_confirm> window_;
    CompletedFrames<1> completed_;
};

}  // namespace varnet
