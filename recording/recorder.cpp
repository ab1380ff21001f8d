// SPDX-License-Identifier: GPL-3.0-or-later
#include "recorder.h"

#include <algorithm>

namespace varnet {

namespace {

using std::chrono::duration_cast;
using std::chrono::microseconds;
using std::chrono::milliseconds;

// The writer looks at the queue this often: at the cable's 148 frames a second that is
// one frame a pass, and the 4096 frames of the queue last half a minute of a stalled disk.
constexpr milliseconds drain_interval{5};
// Rows reach the file this often, so that a crash or a pulled plug loses little.
constexpr milliseconds flush_interval{200};
// How long after the queue left its slot a reader may still be pushing a frame it took
// the queue for: one frame's handling, many times over.
constexpr milliseconds last_push_grace{5};

// The channels a row of `protocol` holds of `frame`: the cable's as many as it sent; every
// channel of the others, since a reader takes a row of theirs only whole. A joystick's
// frame fills only the channels of its axes and buttons and leaves the rest at the
// centre, which the row then holds.
std::uint8_t recorded_length(const ReceivedFrame& frame, Protocol protocol) {
    const int channels = traits_of(protocol).channels;
    return static_cast<std::uint8_t>(protocol == Protocol::cable ? std::min<int>(frame.length, channels) : channels);
}

}  // namespace

Recorder::Recorder(RecordingOutput output) : output_(std::move(output)) {}

Recorder::~Recorder() { stop(); }

std::optional<std::string> Recorder::start(std::atomic<FrameQueue*>& slot, const RecordingHeader& header) {
    if (auto failure = output_.append(recording_header_text(header))) {
        return "cannot write to " + output_.name() + ": " + *failure;
    }
    protocol_ = header.protocol;
    start_ = LinkClock::now();
    slot_ = &slot;
    writer_ = std::thread([this] { write_frames(); });
    slot.store(&queue_);
    return std::nullopt;
}

void Recorder::stop() {
    if (!writer_.joinable()) return;
    slot_->store(nullptr);
    stopped_ = LinkClock::now();
    stop_request_.notify();
    writer_.join();
}

RecorderStatus Recorder::status() const {
    RecorderStatus status;
    status.frames_written = frames_written_.load();
    status.frames_dropped = queue_.dropped();
    if (slot_ != nullptr) status.elapsed = duration_cast<milliseconds>(stopped_.value_or(LinkClock::now()) - start_);
    if (failed_.load(std::memory_order_acquire)) status.failure = failure_;
    return status;
}

void Recorder::write_frames() {
    auto next_flush = LinkClock::now() + flush_interval;
    while (!stop_request_.wait_until(LinkClock::now() + drain_interval)) {
        take_queued();
        if (LinkClock::now() < next_flush) continue;
        if (!flush_pending()) return;
        if (!output_.still_in_place()) {
            fail(output_.name() + " is gone (the file or its folder was deleted or moved); the recording stopped");
            return;
        }
        next_flush = LinkClock::now() + flush_interval;
    }
    std::this_thread::sleep_for(last_push_grace);
    take_queued();
    flush_pending();
}

void Recorder::take_queued() {
    while (const std::optional<ReceivedFrame> received = queue_.pop()) {
        if (received->length == 0) continue;
        RecordedFrame frame;
        frame.length = recorded_length(*received, protocol_);
        frame.channels = received->channels;
        frame.failsafe = received->failsafe;
        // A frame that arrived as the recording started counts from its start, and
        // rows never go back in time.
        const std::int64_t since_start = duration_cast<microseconds>(received->arrival - start_).count();
        frame.time_us = last_time_us_ = std::max(last_time_us_, since_start);
        pending_ += recording_row(frame, protocol_);
        ++pending_rows_;
    }
}

bool Recorder::flush_pending() {
    if (pending_.empty()) return true;
    if (auto failure = output_.append(pending_)) {
        fail("writing to " + output_.name() + " failed (" + *failure + "); the recording stopped");
        return false;
    }
    frames_written_.fetch_add(pending_rows_, std::memory_order_relaxed);
    pending_.clear();
    pending_rows_ = 0;
    return true;
}

void Recorder::fail(std::string reason) {
    failure_ = std::move(reason) + ". The rows written until then are kept.";
    failed_.store(true, std::memory_order_release);
}

}  // namespace varnet
