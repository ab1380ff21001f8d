// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the simulated transmitter sends: frames of a sync byte and the channel bytes,
// with channels that move smoothly through their travel.

#include "serial/channel_table.h"

#include <cstdint>
#include <span>
#include <vector>

namespace varnet {

// A frame of 12 channels is 13 bytes of 10 bits on the wire (start, 8 data, stop):
// at 19200 baud a cable cannot carry more than this many a second.
inline constexpr double max_frames_per_second = 19200.0 / 10.0 / (channel_count + 1);

// The 12 channels at `seconds` after the start: each its own slow wave between -100 %
// and +100 % of travel (48 to 214), a full sweep from one end to the other taking
// about ten seconds, never the sync value.
std::vector<std::uint8_t> moving_channels(double seconds);

// The sync byte followed by the channel bytes as given (values 0..254).
std::vector<std::uint8_t> encode_frame(std::span<const std::uint8_t> channels);

}  // namespace varnet
