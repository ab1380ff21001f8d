// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a simulated transmitter sends: the frames of our own cable (a sync byte and the
// channel bytes) and of the receiver protocols CRSF, SBUS and iBUS, built from channel
// values, with channels that move smoothly through their travel, and the rates a line
// carries them at.

#include "serial/channel_table.h"
#include "serial/crsf_decoder.h"
#include "serial/protocol.h"

#include <cstdint>
#include <span>
#include <vector>

namespace varnet {

// A frame of 12 channels is 13 bytes of 10 bits on the wire (start, 8 data, stop):
// at 19200 baud a cable cannot carry more than this many a second.
inline constexpr double max_frames_per_second = 19200.0 / 10.0 / (channel_count + 1);

// The 12 cable channels at `seconds` after the start, as moving_values gives them.
std::vector<std::uint8_t> moving_channels(double seconds);

// The protocol's channels at `seconds` after the start: each its own slow wave between
// -100 % and +100 % of travel (48 to 214 on the cable, 192 to 1792 on CRSF and SBUS,
// 1000 to 2000 µs on iBUS), a full sweep from one end to the other taking about ten
// seconds. On the cable never the sync value.
std::vector<std::uint16_t> moving_values(Protocol protocol, double seconds);

// The sync byte followed by the channel bytes as given (values 0..254).
std::vector<std::uint8_t> encode_frame(std::span<const std::uint8_t> channels);

// One channel frame of `protocol` holding `values` in the protocol's own units: the
// first values.size() channels (at most the protocol's channels), the others at the
// centre, except on the cable, whose frame is only as long as the values given. Nothing
// for the joystick, which has no line format.
// `sbus_flags` is the SBUS flags byte (see the sbus:: bits); the others carry none.
std::vector<std::uint8_t> encode_frame(Protocol protocol, std::span<const std::uint16_t> values,
                                       std::uint8_t sbus_flags = 0);

// A CRSF frame of any type: sync, length, type, payload and CRC.
std::vector<std::uint8_t> encode_crsf_frame(std::uint8_t type, std::span<const std::uint8_t> payload);

// The CRSF link statistics frame that `statistics` decodes from (its arrival aside).
std::vector<std::uint8_t> encode_link_statistics(const LinkStatistics& statistics);

// The bytes one frame of `protocol` takes on the line: the 12-channel frame on the
// cable, the channel frame on the others; 0 for the joystick, which has no line format.
int frame_bytes(Protocol protocol);

// The frames a second the protocol's line carries at the most, `extra_bytes_per_frame`
// on average sent besides each frame.
double line_frames_per_second(Protocol protocol, double extra_bytes_per_frame = 0);

// The rate a transmitter of the protocol usually sends at: 50 frames a second on the
// cable, 150 on CRSF, a frame every 14 ms on SBUS and every 7 ms on iBUS.
double usual_frames_per_second(Protocol protocol);

}  // namespace varnet
