// SPDX-License-Identifier: GPL-3.0-or-later
#include "replay_transmitter.h"

#include "serial/sbus_decoder.h"
#include "serial/transmitter_frames.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cmath>
#include <ctime>
#include <poll.h>
#include <span>
#include <unistd.h>

namespace varnet {

namespace {

using Clock = std::chrono::steady_clock;
using Microseconds = std::chrono::duration<double, std::micro>;

// Later than this behind a frame's time (a stopped process), the replay goes on from
// that frame instead of sending the missed ones in a burst. A shorter lateness, as a
// loaded machine causes, is made up so that the replay keeps the recording's length.
constexpr std::chrono::seconds catch_up_limit{1};
// After the last frame the port stays a little, so that a reader reading at the usual
// pace takes that frame before the port goes away.
constexpr std::chrono::milliseconds linger_after_end{100};

// Where the replay stands: the recording's time `anchor_us` was due at `anchor`, and
// from there the recording's time runs `speed` times as fast as the clock.
struct Timeline {
    Clock::time_point anchor;
    double anchor_us = 0;
    double speed = 1;

    Clock::time_point due(std::int64_t time_us) const {
        return anchor + std::chrono::duration_cast<Clock::duration>(Microseconds((static_cast<double>(time_us) - anchor_us) / speed));
    }
    double position_us(Clock::time_point now) const {
        return anchor_us + std::chrono::duration_cast<Microseconds>(now - anchor).count() * speed;
    }
    // Goes on from `position_us` at `now`, at `new_speed`.
    void rebase(Clock::time_point now, double position, double new_speed) {
        anchor = now;
        anchor_us = position;
        speed = new_speed;
    }
};

// poll() on `waits` until `deadline` (none: no time limit). To the microsecond where the
// system has ppoll(), so that frames keep their recorded spacing; elsewhere rounded up
// to the millisecond, never early.
int wait_for_either(std::array<pollfd, 2>& waits, std::optional<Clock::time_point> deadline) {
    const auto left = deadline ? std::max(*deadline - Clock::now(), Clock::duration::zero()) : Clock::duration::zero();
#if defined(__linux__)
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
    const timespec limit{static_cast<time_t>(seconds.count()),
                         static_cast<long>(std::chrono::duration_cast<std::chrono::nanoseconds>(left - seconds).count())};
    return ::ppoll(waits.data(), waits.size(), deadline ? &limit : nullptr, nullptr);
#else
    const auto milliseconds = std::chrono::ceil<std::chrono::milliseconds>(left).count();
    return ::poll(waits.data(), waits.size(), deadline ? static_cast<int>(std::min<long long>(milliseconds, INT_MAX)) : -1);
#endif
}

// `value` of `from` at the same percent of travel in `to`'s units, within its values.
std::uint16_t value_at_same_percent(std::uint16_t value, Protocol from, Protocol to) {
    const ProtocolTraits& target = traits_of(to);
    const double percent = channel_percent(value, traits_of(from).scale);
    const long converted = std::lround(target.scale.centre + percent * target.scale.full_travel / 100.0);
    return static_cast<std::uint16_t>(std::clamp<long>(converted, target.lowest_value, target.highest_value));
}

// The recording in the units of the protocol it is replayed in, converted once before
// it plays rather than frame by frame on the playing thread.
Recording in_replay_protocol(Recording recording) {
    const Protocol wire = replay_protocol(recording.protocol);
    if (wire == recording.protocol) return recording;
    for (RecordedFrame& frame : recording.frames) {
        for (std::size_t k = 0; k < frame.length; ++k) {
            frame.channels[k] = value_at_same_percent(frame.channels[k], recording.protocol, wire);
        }
    }
    recording.protocol = wire;
    return recording;
}

}  // namespace

Protocol replay_protocol(Protocol recorded) { return recorded == Protocol::joystick ? Protocol::crsf : recorded; }

ReplayTransmitter::ReplayTransmitter(Recording recording, ReplaySettings settings)
    : recording_(in_replay_protocol(std::move(recording))),
      speed_(std::clamp(settings.speed, replay_min_speed, replay_max_speed)),
      loop_(settings.loop) {}

ReplayTransmitter::~ReplayTransmitter() { stop(); }

std::optional<std::string> ReplayTransmitter::start() {
    if (auto failure = terminal_.open()) return failure;
    thread_ = std::thread([this] { play(); });
    return std::nullopt;
}

void ReplayTransmitter::set_speed(double speed) {
    speed_.store(std::clamp(speed, replay_min_speed, replay_max_speed));
    changed_.notify();
}

void ReplayTransmitter::set_paused(bool paused) {
    paused_.store(paused);
    changed_.notify();
}

void ReplayTransmitter::set_loop(bool loop) { loop_.store(loop); }

ReplayTransmitter::End ReplayTransmitter::wait() {
    if (thread_.joinable()) {
        thread_.join();
        terminal_.close();
    }
    return end_;
}

ReplayTransmitter::End ReplayTransmitter::stop() {
    stop_.notify();
    return wait();
}

ReplayTransmitter::Woken ReplayTransmitter::sleep_until(std::optional<Clock::time_point> deadline) const {
    for (;;) {
        std::array<pollfd, 2> waits{{{stop_.fd(), POLLIN, 0}, {changed_.fd(), POLLIN, 0}}};
        const int ready = wait_for_either(waits, deadline);
        if (ready < 0 && errno == EINTR) continue;
        if (waits[0].revents & POLLIN) return Woken::stop;
        if (waits[1].revents & POLLIN) {
            changed_.clear();
            return Woken::changed;
        }
        return Woken::deadline;
    }
}

bool ReplayTransmitter::send(const RecordedFrame& frame) const {
    // CRSF link statistics are not recorded, so none are sent: a reader shows no link
    // quality for a replay.
    const std::uint8_t sbus_flags = frame.failsafe ? sbus::failsafe_bit : 0;
    const auto bytes = encode_frame(recording_.protocol, std::span(frame.channels.data(), frame.length), sbus_flags);
    // A frame that does not fit a full line is dropped, as on a real port.
    return ::write(terminal_.fd(), bytes.data(), bytes.size()) >= 0 || errno == EAGAIN || errno == EINTR;
}

std::optional<ReplayTransmitter::End> ReplayTransmitter::play_once() {
    Timeline line{Clock::now(), 0, speed_.load()};
    for (std::size_t i = 0; i < recording_.frames.size();) {
        next_frame_.store(i, std::memory_order_relaxed);
        const RecordedFrame& frame = recording_.frames[i];
        if (paused_.load()) {
            // Held where it stands, never past the frame not yet sent.
            line.rebase(Clock::now(), std::min(line.position_us(Clock::now()), static_cast<double>(frame.time_us)), line.speed);
            if (sleep_until(std::nullopt) == Woken::stop) return End::stopped;
            line.anchor = Clock::now();
            continue;
        }
        if (const double speed = speed_.load(); speed != line.speed) {
            line.rebase(Clock::now(), line.position_us(Clock::now()), speed);
        }
        const Woken woken = sleep_until(line.due(frame.time_us));
        if (woken == Woken::stop) return End::stopped;
        if (woken == Woken::changed) continue;
        if (Clock::now() - line.due(frame.time_us) > catch_up_limit) {
            line.rebase(Clock::now(), static_cast<double>(frame.time_us), line.speed);
        }
        if (!terminal_.reader_present()) return End::reader_gone;
        if (!send(frame)) return errno == EIO ? End::reader_gone : End::write_failed;
        ++i;
    }
    return std::nullopt;
}

void ReplayTransmitter::play() {
    // Frames that nobody reads would be lost.
    if (!terminal_.wait_for_reader(stop_)) {
        end_ = End::stopped;
        return;
    }
    do {
        if (const auto ended = play_once()) {
            end_ = *ended;
            return;
        }
    } while (loop_.load());
    next_frame_.store(recording_.frames.size(), std::memory_order_relaxed);
    end_ = sleep_until(Clock::now() + linger_after_end) == Woken::stop ? End::stopped : End::finished;
}

}  // namespace varnet
