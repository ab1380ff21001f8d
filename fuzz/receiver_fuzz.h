// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the receiver decoders' fuzz targets share: arbitrary bytes fed to one decoder, one
// microsecond apart, and the properties every frame it settles must have.

#include "fuzz/fuzz_target.h"
#include "serial/received_frame.h"

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace varnet::fuzz {

// How a protocol's frames look, for the checks.
struct ReceiverShape {
    int channels = 0;             // channel values in a frame
    std::uint16_t max_value = 0;  // the largest a value can be
    int frame_bytes = 0;          // a channel frame's length
    bool (*starts_frame)(std::uint8_t) = nullptr;  // a byte a channel frame can start with
    // Each bad frame was due after a good one; true where every good frame is seen
    // (CRSF passes frames of other types over unseen).
    bool every_frame_seen = false;
};

template <typename Decoder>
void feed_receiver_bytes(const std::uint8_t* data, std::size_t size, const ReceiverShape& shape) {
    Decoder decoder;
    const auto start = LinkClock::time_point(std::chrono::hours(1));
    auto last_arrival = start;
    std::uint64_t frames = 0;
    std::uint64_t bad = 0;
    for (std::size_t i = 0; i < size; ++i) {
        const auto now = start + std::chrono::microseconds(i);
        const JudgedRuns settled = decoder.take_byte(data[i], now);
        for (const ReceivedFrame& frame : settled.complete) {
            require(frame.arrival >= last_arrival && frame.arrival <= now, "frames come in order, none from the future");
            last_arrival = frame.arrival;
            const auto last_byte = static_cast<std::size_t>((frame.arrival - start) / std::chrono::microseconds(1));
            require(last_byte + 1 >= static_cast<std::size_t>(shape.frame_bytes), "a frame's bytes were all read");
            require(shape.starts_frame(data[last_byte + 1 - static_cast<std::size_t>(shape.frame_bytes)]),
                    "a channel frame starts with its header, a frame length before its last byte");
            require(frame.length == shape.channels, "a frame holds the protocol's channels");
            for (int c = 0; c < max_channels; ++c) {
                const std::uint16_t value = frame.channels[static_cast<std::size_t>(c)];
                require(c < shape.channels ? value <= shape.max_value : value == 0,
                        "values are in range, and zero past the channels");
            }
        }
        if (settled.statistics) require(settled.statistics->arrival <= now, "statistics from no future");
        frames += settled.complete.size();
        bad += static_cast<std::uint64_t>(settled.bad);
        require(settled.bad >= 0, "no byte takes a bad frame back");
        require(!shape.every_frame_seen || bad <= frames, "a bad frame is one that was due after a good frame");
    }
}

}  // namespace varnet::fuzz
