// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Plays a recording back as a transmitter and its cable, or a receiver, in the
// recording's protocol (a joystick's as CRSF, see replay_protocol): creates a
// pseudo-terminal, waits until a reader opens its port side, and sends each recorded
// frame at its recorded time, scaled by the speed; then ends, or starts again when
// looping. The reader must read replay_protocol of the recording's protocol.
// POSIX only, like the simulated transmitter.
//
// start(), wait() and stop() from one thread; the speed, the pause and the loop may be
// changed from any thread while it plays, and take effect at once.

#include "platform/wake_signal.h"
#include "recording/recording_file.h"
#include "serial/pseudo_terminal_port.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <thread>

namespace varnet {

inline constexpr double replay_min_speed = 0.1;
inline constexpr double replay_max_speed = 10.0;

// The protocol a replay of a recording made in `recorded` sends, and so the one its
// reader reads: the recording's own, but CRSF for a joystick's, since no line carries a
// joystick. Each channel then goes onto CRSF's scale by its percent of travel
// (992 + 8 × percent, rounded, within 0 to 2047).
Protocol replay_protocol(Protocol recorded);

struct ReplaySettings {
    double speed = 1.0;  // replay_min_speed to replay_max_speed; 2 plays twice as fast
    bool loop = false;
};

class ReplayTransmitter {
public:
    enum class End {
        finished,     // the last frame was sent and no loop was asked for
        stopped,      // asked to stop
        reader_gone,  // the reader closed the port
        write_failed, // the pseudo-terminal refused the data
    };

    // `recording` holds at least one frame; it is kept in replay_protocol's units.
    ReplayTransmitter(Recording recording, ReplaySettings settings);
    // Stops and joins if still playing.
    ~ReplayTransmitter();
    ReplayTransmitter(const ReplayTransmitter&) = delete;
    ReplayTransmitter& operator=(const ReplayTransmitter&) = delete;

    // Creates the pseudo-terminal and starts playing on a thread of its own once a reader
    // opens it. On failure a message for a person, and nothing started. Call once.
    std::optional<std::string> start();
    const std::string& port_path() const { return terminal_.port_path(); }

    // Clamped to replay_min_speed..replay_max_speed.
    void set_speed(double speed);
    void set_paused(bool paused);
    void set_loop(bool loop);
    // The frame to be sent next, counted from the recording's first (for a progress bar).
    std::size_t next_frame() const { return next_frame_.load(std::memory_order_relaxed); }

    // notify() on this ends the replay; safe from a signal handler.
    const WakeSignal& stop_signal() const { return stop_; }
    // Returns once the replay has ended, by a stop or on its own, and says why; the
    // port goes away then.
    End wait();
    // Asks to stop, then waits.
    End stop();

private:
    enum class Woken { deadline, changed, stop };

    void play();
    // Sends the frames from the recording's start once; how the pass ended, or nothing
    // when it played to the end.
    std::optional<End> play_once();
    bool send(const RecordedFrame& frame) const;
    // Waits until `deadline` (forever while paused), or a change or stop request.
    Woken sleep_until(std::optional<std::chrono::steady_clock::time_point> deadline) const;

    Recording recording_;
    std::atomic<double> speed_;
    std::atomic<bool> paused_{false};
    std::atomic<bool> loop_;
    std::atomic<std::size_t> next_frame_{0};
    PseudoTerminalPort terminal_;
    WakeSignal stop_;
    WakeSignal changed_;  // a setter ran: the wait works out its deadline again
    std::thread thread_;
    End end_ = End::stopped;  // written by the playing thread before it ends
};

}  // namespace varnet
