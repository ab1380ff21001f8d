// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Decodes the CRSF stream of a receiver: frames of [sync][length][type][payload][CRC],
// where the length counts type, payload and CRC (2..62) and the CRC-8 (polynomial 0xD5)
// covers type and payload. The channel frames (type 0x16) and the link statistics (type
// 0x14) are decoded; frames of any other type with a good CRC are passed over, as a
// receiver may send them between the channels.

#include "serial/received_frame.h"
#include "serial/receiver_window.h"

#include <cstdint>
#include <span>

namespace varnet {

namespace crsf {
inline constexpr std::uint8_t serial_sync = 0xC8;
// Device addresses that stand where the sync byte does on links between devices.
inline constexpr std::array<std::uint8_t, 3> device_addresses{0xEA, 0xEC, 0xEE};
inline constexpr int min_length = 2;
inline constexpr int max_length = 62;
// Sync and length come before the `length` bytes.
inline constexpr int frame_overhead = 2;
inline constexpr std::uint8_t channels_type = 0x16;
inline constexpr std::uint8_t link_statistics_type = 0x14;
inline constexpr int link_statistics_bytes = 10;

// The CRC-8 with polynomial 0xD5, starting from 0, over `bytes`.
std::uint8_t crc8(std::span<const std::uint8_t> bytes);
}  // namespace crsf

// How CRSF frames are judged and decoded, for ReceiverDecoder.
struct CrsfProtocol {
    static constexpr int window_bytes = crsf::max_length + crsf::frame_overhead;
    // A false header of the longest length can hide two whole channel frames.
    static constexpr int most_frames_per_byte = window_bytes / (crsf::frame_overhead + 1 + packed_channel_bytes + 1);

    static FrameJudgement judge(std::span<const std::uint8_t> bytes, bool in_step);
    static DecodedFrame decode(std::span<const std::uint8_t> frame, LinkClock::time_point arrival);
};

// One per stream.
using CrsfDecoder = ReceiverDecoder<CrsfProtocol>;

}  // namespace varnet
