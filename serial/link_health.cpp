// SPDX-License-Identifier: GPL-3.0-or-later
#include "link_health.h"

#include "serial/frame_queue.h"

#include <algorithm>

namespace varnet {

namespace {

constexpr auto relaxed = std::memory_order_relaxed;

void add_one(std::atomic<std::uint64_t>& counter) { counter.store(counter.load(relaxed) + 1, relaxed); }

}  // namespace

void LinkHealth::reset() {
    counters_.bytes.store(0, relaxed);
    counters_.frames.store(0, relaxed);
    counters_.bad_frames.store(0, relaxed);
    counters_.last_frame_ticks.store(0, relaxed);
    counters_.frame_length.store(channel_count, relaxed);
    synced_ = false;
    run_ = {};
    held_count_ = 0;
}

void LinkHealth::count_byte(std::uint8_t byte, LinkClock::time_point arrival, const FrameSinks& sinks) {
    add_one(counters_.bytes);
    if (byte == sync_byte) {
        if (synced_) judge_run(sinks);
        synced_ = true;
        run_.length = 0;
        run_.too_long = false;
        return;
    }
    // Before the first sync the bytes are the tail of a frame that was under way when
    // the port opened: nothing to judge.
    if (!synced_ || run_.too_long) return;
    if (run_.length == channel_count) {
        // More data bytes than any frame holds: bad now, whatever follows, so that a
        // stream that has lost its sync bytes shows up at once rather than at the next sync.
        run_.too_long = true;
        break_streak();
        add_one(counters_.bad_frames);
        return;
    }
    run_.frame.channels[run_.length++] = byte;
    run_.frame.arrival = arrival;
}

void LinkHealth::judge_run(const FrameSinks& sinks) {
    if (run_.too_long) return;  // counted when it overran
    const int length = run_.length;
    if (length == 0) {
        break_streak();
        add_one(counters_.bad_frames);
        return;
    }
    run_.frame.length = static_cast<std::uint8_t>(length);
    std::fill(run_.frame.channels.begin() + length, run_.frame.channels.end(), std::uint8_t{0});
    if (length == counters_.frame_length.load(relaxed)) {
        break_streak();
        complete(run_.frame, sinks);
        return;
    }
    if (held_count_ > 0 && held_[0].length != length) break_streak();
    if (held_count_ + 1 < runs_to_adopt_length) {
        held_[held_count_++] = run_.frame;
        return;
    }
    // The third run of the same new length in a row: the transmitter sends it steadily.
    counters_.frame_length.store(length, relaxed);
    for (int i = 0; i < held_count_; ++i) complete(held_[i], sinks);
    held_count_ = 0;
    complete(run_.frame, sinks);
}

void LinkHealth::break_streak() {
    counters_.bad_frames.store(counters_.bad_frames.load(relaxed) + static_cast<std::uint64_t>(held_count_), relaxed);
    held_count_ = 0;
}

void LinkHealth::complete(const ReceivedFrame& frame, const FrameSinks& sinks) {
    counters_.last_frame_ticks.store(frame.arrival.time_since_epoch().count(), relaxed);
    add_one(counters_.frames);
    for (FrameQueue* sink : sinks) {
        if (sink) sink->push(frame);
    }
}

LinkStatus LinkRates::sample(const LinkCounters& counters, LinkClock::time_point now) {
    const Sample newest{now, counters.bytes.load(relaxed), counters.frames.load(relaxed)};
    // Counters that went back were started over by a new open: the old samples say
    // nothing about this link.
    if (!samples_.empty() && (newest.bytes < samples_.back().bytes || newest.frames < samples_.back().frames)) {
        samples_.clear();
    }
    samples_.push_back(newest);
    // The oldest sample left is the newest one at least a second old.
    while (samples_.size() > 2 && now - samples_[1].time >= rate_window) samples_.pop_front();

    LinkStatus status;
    status.bad_frames = counters.bad_frames.load(relaxed);
    status.frame_length = counters.frame_length.load(relaxed);
    const LinkClock::rep last_frame = counters.last_frame_ticks.load(relaxed);
    status.live = last_frame != 0 && now - LinkClock::time_point(LinkClock::duration(last_frame)) < no_signal_after;
    const Sample& oldest = samples_.front();
    const double seconds = std::chrono::duration<double>(now - oldest.time).count();
    if (seconds > 0) {
        status.frames_per_second = static_cast<double>(newest.frames - oldest.frames) / seconds;
        status.bytes_per_second = static_cast<double>(newest.bytes - oldest.bytes) / seconds;
    }
    return status;
}

void LinkRates::restart(const LinkCounters& counters, LinkClock::time_point now) {
    samples_.clear();
    sample(counters, now);
}

}  // namespace varnet
