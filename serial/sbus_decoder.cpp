// SPDX-License-Identifier: GPL-3.0-or-later
#include "sbus_decoder.h"

namespace varnet {

namespace sbus {

// Judges and decodes SBUS frames for ReceiverDecoder, which passes to decode only the bytes judge
// has accepted, so decode checks nothing again.
bool is_footer(std::uint8_t byte) {
    // SBUS2 receivers put the telemetry slot group, 0..3, in the high nibble over 0x04.
    constexpr std::uint8_t sbus2_low_nibble = 0x04;
    constexpr int sbus2_slot_groups = 4;
    return byte == 0x00 || ((byte & 0x0F) == sbus2_low_nibble && (byte >> 4) < sbus2_slot_groups);
}

}  // namespace sbus

namespace {

using namespace sbus;

constexpr std::size_t flags_at = 1 + packed_channel_bytes;
constexpr std::size_t footer_at = frame_bytes - 1;

}  // namespace

FrameJudgement SbusProtocol::judge(std::span<const std::uint8_t> bytes, bool in_step) {
    // settle never passes an empty window, so the first byte is there to read.
    if (bytes[0] != header) return {FrameVerdict::no_frame};
    // In step, 25 bytes are enough; out of step the 26th must have arrived too, as it is read
    // below.
    if (std::ssize(bytes) < (in_step ? frame_bytes : window_bytes)) return {};
    if (!is_footer(bytes[footer_at])) return {FrameVerdict::no_frame};
    if (!in_step && bytes[frame_bytes] != header) return {FrameVerdict::no_frame};
    // The length leaves out the header checked after the frame: that byte stays in the window and
    // starts the next one.
    return {FrameVerdict::frame, frame_bytes};
}

DecodedFrame SbusProtocol::decode(std::span<const std::uint8_t> frame, LinkClock::time_point arrival) {
    ReceivedFrame channels;
    channels.arrival = arrival;
    unpack_11_bit_channels(frame.subspan<1, packed_channel_bytes>(), channels);
    const std::uint8_t flags = frame[flags_at];
    channels.channel_17 = (flags & channel_17_bit) != 0;
    channels.channel_18 = (flags & channel_18_bit) != 0;
    channels.frame_lost = (flags & frame_lost_bit) != 0;
    channels.failsafe = (flags & failsafe_bit) != 0;
    return channels;
}

}  // namespace varnet
