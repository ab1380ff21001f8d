// SPDX-License-Identifier: GPL-3.0-or-later
#include "frame_queue.h"

#include <algorithm>

namespace varnet {

// head_ and tail_ count pushes and pops from the start and never wrap back (2^64 frames
// are beyond any run), so full is tail - head == capacity without a spare slot. Each
// index is written by one side only; the release store of one side and the acquire
// load of the other hand a slot's contents across.

FrameQueue::FrameQueue(std::size_t capacity) : slots_(std::max<std::size_t>(capacity, 1)) {}

bool FrameQueue::push(const ReceivedFrame& frame) {
    const std::size_t tail = tail_.load(std::memory_order_relaxed);
    if (tail - head_.load(std::memory_order_acquire) == slots_.size()) {
        dropped_.store(dropped_.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
        return false;
    }
    slots_[tail % slots_.size()] = frame;
    tail_.store(tail + 1, std::memory_order_release);
    return true;
}

std::optional<ReceivedFrame> FrameQueue::pop() {
    const std::size_t head = head_.load(std::memory_order_relaxed);
    if (head == tail_.load(std::memory_order_acquire)) return std::nullopt;
    ReceivedFrame frame = slots_[head % slots_.size()];
    head_.store(head + 1, std::memory_order_release);
    return frame;
}

}  // namespace varnet
