// SPDX-License-Identifier: GPL-3.0-or-later
#include "link_health.h"

#include "serial/frame_queue.h"

namespace varnet {

namespace {

// Counts what each byte or whole frame brings, and turns the counts into rates and a signal state
// for display. The receive functions update LinkHealth first and then push to the sinks, while
// LinkRates reads the same atomics and keeps its own history of samples. Every access is relaxed,
// so each counter is sound by itself, but a sample may combine values from slightly different
// moments.
constexpr auto relaxed = std::memory_order_relaxed;

// A separate load and store is enough because one thread does all the writing; with a second
// writer, counts would be lost.
void add(std::atomic<std::uint64_t>& counter, std::uint64_t amount) {
    counter.store(counter.load(relaxed) + amount, relaxed);
}

void hand_to_sinks(std::span<const ReceivedFrame> frames, const FrameSinks& sinks) {
    for (const ReceivedFrame& frame : frames) {
        for (FrameQueue* sink : sinks) {
            if (sink) sink->push(frame);
        }
    }
}

}  // namespace

void LinkHealth::reset(Protocol protocol) {
    counters_.bytes.store(0, relaxed);
    counters_.frames.store(0, relaxed);
    counters_.bad_frames.store(0, relaxed);
    counters_.last_frame_ticks.store(0, relaxed);
    counters_.frame_length.store(traits_of(protocol).channels, relaxed);
    counters_.failsafe.store(false, relaxed);
    // -1 marks "no statistics yet": sample() then leaves the optional quality empty, whereas 0
    // would be shown as a real reading.
    counters_.link_quality_percent.store(-1, relaxed);
    counters_.rssi_dbm.store(0, relaxed);
}

void LinkHealth::count_byte(const JudgedRuns& judged) {
    add(counters_.bytes, 1);
    if (judged.bad > 0) add(counters_.bad_frames, static_cast<std::uint64_t>(judged.bad));
    if (judged.learned_length != 0) counters_.frame_length.store(judged.learned_length, relaxed);
    if (!judged.complete.empty()) count_complete(judged.complete);
    if (judged.statistics) note_statistics(*judged.statistics);
}

void LinkHealth::count_frame(const ReceivedFrame& frame) { count_complete(std::span(&frame, 1)); }

// Needs at least one frame, since back() of an empty span is undefined; count_byte tests for this
// and count_frame passes exactly one. Of several frames, all are counted but only the last sets
// the time and the failsafe flag.
void LinkHealth::count_complete(std::span<const ReceivedFrame> frames) {
    add(counters_.frames, frames.size());
    counters_.last_frame_ticks.store(frames.back().arrival.time_since_epoch().count(), relaxed);
    counters_.failsafe.store(frames.back().failsafe, relaxed);
}

void LinkHealth::note_statistics(const LinkStatistics& statistics) {
    // The antenna the receiver listens with is the one whose strength matters.
    const int rssi = statistics.active_antenna == 0 ? statistics.uplink_rssi_1_dbm : statistics.uplink_rssi_2_dbm;
    counters_.rssi_dbm.store(rssi, relaxed);
    counters_.link_quality_percent.store(statistics.uplink_quality_percent, relaxed);
}

JudgedRuns receive_byte(std::uint8_t byte, LinkClock::time_point arrival, StreamDecoder& decoder, LinkHealth& health,
                        const FrameSinks& sinks) {
    const JudgedRuns judged = decoder.take_byte(byte, arrival);
    // Counted before they are handed on, so that a listener never holds a frame the
    // counters do not have yet.
    health.count_byte(judged);
    hand_to_sinks(judged.complete, sinks);
    return judged;
}

void receive_frame(const ReceivedFrame& frame, LinkHealth& health, const FrameSinks& sinks) {
    health.count_frame(frame);
    hand_to_sinks(std::span(&frame, 1), sinks);
}

LinkStatus LinkRates::sample(const LinkCounters& counters, LinkClock::time_point now) {
    const Sample newest{now, counters.bytes.load(relaxed), counters.frames.load(relaxed)};
    // Counters that went back were started over by a new open: the old samples say
    // nothing about this link.
    if (!samples_.empty() && (newest.bytes < samples_.back().bytes || newest.frames < samples_.back().frames)) {
        // If they stayed, the unsigned differences below would wrap around to enormous rates.
        samples_.clear();
    }
    samples_.push_back(newest);
    // The oldest sample left is the newest one at least a second old.
    while (samples_.size() > 2 && now - samples_[1].time >= rate_window) samples_.pop_front();

    LinkStatus status;
    status.bad_frames = counters.bad_frames.load(relaxed);
    status.frame_length = counters.frame_length.load(relaxed);
    const LinkClock::rep last_frame = counters.last_frame_ticks.load(relaxed);
    // The test for 0 keeps a link without frames from looking live while the clock is still near
    // its epoch. A frame exactly 500 ms old no longer counts as live.
    status.live = last_frame != 0 && now - LinkClock::time_point(LinkClock::duration(last_frame)) < no_signal_after;
    status.failsafe = status.live && counters.failsafe.load(relaxed);
    const int quality = counters.link_quality_percent.load(relaxed);
    if (quality >= 0) status.link_quality_percent = quality;
    status.rssi_dbm = counters.rssi_dbm.load(relaxed);
    // With samples at 0, 0.4, 0.8 and 1.2 s and a new one at 1.9 s, the first two are dropped and
    // 0.8 s stays in front, so the rates span 1.1 s.
    const Sample& oldest = samples_.front();
    const double seconds = std::chrono::duration<double>(now - oldest.time).count();
    // The first sample is compared with itself, which gives zero seconds; the rates then stay 0
    // instead of dividing by zero.
    if (seconds > 0) {
        status.frames_per_second = static_cast<double>(newest.frames - oldest.frames) / seconds;
        status.bytes_per_second = static_cast<double>(newest.bytes - oldest.bytes) / seconds;
    }
    return status;
}

// Clears explicitly because sample() notices a new open only by counters that went back, and a
// fast link may already have passed the old counts.
void LinkRates::restart(const LinkCounters& counters, LinkClock::time_point now) {
    samples_.clear();
    sample(counters, now);
}

}  // namespace varnet
