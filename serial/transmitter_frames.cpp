#include "transmitter_frames.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace varnet {

namespace {

constexpr double full_travel = 83.0;  // units either side of the centre

}  // namespace

std::vector<std::uint8_t> moving_channels(double seconds) {
    std::vector<std::uint8_t> channels(channel_count);
    for (int k = 0; k < channel_count; ++k) {
        // Periods of 4 to 15 s and spread phases, so that no two channels move alike
        // and none faster than a hand moves a stick.
        const double period = 4.0 + k;
        const double phase = 0.5 * k;
        const double value = centre_value + full_travel * std::sin(2 * std::numbers::pi * seconds / period + phase);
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
