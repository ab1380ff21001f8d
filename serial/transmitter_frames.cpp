// SPDX-License-Identifier: GPL-3.0-or-later
#include "transmitter_frames.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace varnet {

std::vector<std::uint8_t> moving_channels(double seconds) {
    std::vector<std::uint8_t> channels(channel_count);
    for (int k = 0; k < channel_count; ++k) {
        // From one end to the other in 10 s for the first channel, a quarter of a
        // second more for each next one, and spread phases: slow enough to follow the
        // servo and the chart by eye, and no two channels alike.
        const double period = 2 * (10.0 + 0.25 * k);
        const double phase = 0.5 * k;
        const double value = centre_value + channel_full_travel * std::sin(2 * std::numbers::pi * seconds / period + phase);
        channels[k] = static_cast<std::uint8_t>(std::lround(value));
    }
    return channels;
}

std::vector<std::uint8_t> encode_frame(std::span<const std::uint8_t> channels) {
    std::vector<std::uint8_t> frame(channels.size() + 1, sync_byte);
    std::copy(channels.begin(), channels.end(), frame.begin() + 1);
    return frame;
}

}  // namespace varnet
