// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Decodes the iBUS servo stream of a receiver: 32-byte frames of 0x20 0x40 (the frame's
// length and its command), 14 channels as 16-bit little-endian microseconds, and a
// checksum, 0xFFFF minus the sum of the 30 bytes before it, little-endian.

#include "serial/receiver_frame.h"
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

// One per stream.
class IbusDecoder {
public:
    // Takes the next byte of the stream, read at `arrival`.
    ReceiverBytes take_byte(std::uint8_t byte, LinkClock::time_point arrival);

private:
    static FrameJudgement judge(std::span<const std::uint8_t> bytes);
    void accept(std::span<const std::uint8_t> frame, LinkClock::time_point arrival);

    ReceiverWindow<ibus::frame_bytes> window_;
    CompletedFrames<1> completed_;
};

}  // namespace varnet
