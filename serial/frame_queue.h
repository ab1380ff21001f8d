// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Hands complete frames from the reader thread to one consumer thread (a recorder)
// without a lock: the reader never waits on it. A full queue drops the frame and
// counts it, so a stalled disk costs frames, never the reader's pace.

#include "serial/link_health.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace varnet {

class FrameQueue {
public:
    // Room for `capacity` frames (at least one; a power of two is not required).
    explicit FrameQueue(std::size_t capacity = 4096);

    // Producer (reader thread): false when the queue was full and the frame dropped.
    bool push(const ReceivedFrame& frame);
    // Consumer: the oldest frame, if any.
    std::optional<ReceivedFrame> pop();

    // Frames dropped because the queue was full.
    std::uint64_t dropped() const { return dropped_.load(std::memory_order_relaxed); }

private:
    std::vector<ReceivedFrame> slots_;
    std::atomic<std::size_t> head_{0};  // next to pop; written by the consumer
    std::atomic<std::size_t> tail_{0};  // next to fill; written by the producer
    std::atomic<std::uint64_t> dropped_{0};
};

}  // namespace varnet
