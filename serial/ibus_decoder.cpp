// SPDX-License-Identifier: GPL-3.0-or-later
#include "ibus_decoder.h"

#include <numeric>

namespace varnet {

namespace ibus {

// Recognises iBUS frames and unpacks them, keeping no state between calls. The judge step tests
// the bytes gathered so far against the header, the length and the checksum; the decode step
// repeats none of these tests, so it needs a whole frame that was already accepted.
std::uint16_t checksum(std::span<const std::uint8_t> bytes) {
    const unsigned sum = std::accumulate(bytes.begin(), bytes.end(), 0U);
    return static_cast<std::uint16_t>(0xFFFFU - sum);
}

}  // namespace ibus

namespace {

using namespace ibus;

constexpr std::size_t checksum_at = frame_bytes - checksum_bytes;

std::uint16_t little_endian_at(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

}  // namespace

FrameJudgement IbusProtocol::judge(std::span<const std::uint8_t> bytes, bool) {
    // Each header byte is judged as it arrives: the second one alone already tells a
    // false header in channel data from a frame.
    const std::size_t header_seen = std::min(bytes.size(), header.size());
    if (!std::equal(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(header_seen), header.begin())) {
        return {FrameVerdict::no_frame};
    }
    if (std::ssize(bytes) < frame_bytes) return {};
    // With all 14 channels at 1500 (0xDC 0x05) the first 30 bytes add up to 96 + 14 * 225 = 3246,
    // so the frame must end in 65535 - 3246 = 62289, sent as 0x51 0xF3.
    if (checksum(bytes.first(checksum_at)) != little_endian_at(bytes, checksum_at)) return {FrameVerdict::no_frame};
    return {FrameVerdict::frame, frame_bytes};
}

DecodedFrame IbusProtocol::decode(std::span<const std::uint8_t> frame, LinkClock::time_point arrival) {
    ReceivedFrame channels;
    channels.arrival = arrival;
    channels.length = channels_per_frame;
    for (std::size_t channel = 0; channel < channels_per_frame; ++channel) {
        // Channel 0 lies at bytes 2 and 3, channel 13 at 28 and 29, right before the checksum.
        channels.channels[channel] = little_endian_at(frame, header.size() + 2 * channel);
    }
    return channels;
}

}  // namespace varnet
