// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the reader thread counts about the link itself, for every byte it reads whether
// a frame is wanted or not: bytes, complete frames, bad frames, the time of the last
// complete frame, and the frame length it has learned from the stream. A silent cable,
// a cable without sync bytes and a transmitter holding every stick at the centre look
// the same in the channel table; these counters tell them apart.
//
// The counters are written by the reader alone and read by any thread. The rates and
// the signal state are worked out by whoever shows them (LinkRates), from samples of
// the counters, so that the reader does no arithmetic beyond counting.

#include "serial/channel_table.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>

namespace varnet {

class FrameQueue;

using LinkClock = std::chrono::steady_clock;

// No complete frame for this long means the signal is missing.
inline constexpr std::chrono::milliseconds no_signal_after{500};

// The listeners a complete frame goes to besides the counters (SerialLink::frame_sinks).
enum FrameSinkSlot : std::size_t { recorder_sink = 0, plot_sink = 1, frame_sink_count = 2 };
using FrameSinks = std::array<FrameQueue*, frame_sink_count>;

// A frame as it came off the line: when its last byte arrived, and its channel bytes
// (`length` of them, 1..12; the rest zero).
struct ReceivedFrame {
    LinkClock::time_point arrival;
    std::uint8_t length = 0;
    std::array<std::uint8_t, channel_count> channels{};
};

struct LinkCounters {
    std::atomic<std::uint64_t> bytes{0};
    std::atomic<std::uint64_t> frames{0};
    std::atomic<std::uint64_t> bad_frames{0};
    // The arrival of the last complete frame, as LinkClock ticks since its epoch; 0
    // before the first.
    std::atomic<LinkClock::rep> last_frame_ticks{0};
    // The frame length in use: 12, or the shorter length the transmitter sends steadily.
    std::atomic<int> frame_length{channel_count};
};

// The reader's side: splits the byte stream into runs from one sync byte to the next,
// judges each run, and counts. Reader thread only (one per open port).
class LinkHealth {
public:
    // Starts over, as after opening a port: counters at zero, frame length 12, the first
    // partial run not yet seen.
    void reset();

    // Applies one byte read at `arrival`. Each complete frame also goes to every sink
    // that is not null (a full queue drops it there).
    void count_byte(std::uint8_t byte, LinkClock::time_point arrival, const FrameSinks& sinks = {});

    const LinkCounters& counters() const { return counters_; }

private:
    // How a run is judged, and how the frame length is learned:
    // - A run is the data bytes from one sync byte to the next. It is judged when the
    //   sync after it arrives, because one more data byte would still make it too long;
    //   on a working cable that sync follows at once, so a frame is counted no later
    //   than the start of the next one. The last frame before a silence is therefore
    //   never counted: nothing says it was whole.
    // - The bytes before the first sync after reset() are the tail of a frame already
    //   under way: not judged.
    // - A run of the learned length is a complete frame. A run of no data bytes (two
    //   syncs in a row) is bad, and so is one of more than 12, counted as its 13th byte
    //   arrives (a cable that has lost its sync bytes shows up at once).
    // - A run of another length 1..12 is held back. Three runs in a row of that same
    //   length make it the learned length, and the held runs then count, and go to the
    //   sinks, as complete frames: a transmitter of 8 channels costs no bad frame from
    //   its first frame on, and neither does a switch from 8 channels to 12. Anything
    //   else that comes first (a run of the learned length, of a third length, a bad
    //   run) ends the streak and the held runs count as bad.
    static constexpr int runs_to_adopt_length = 3;

    struct Run {
        int length = 0;  // data bytes so far, up to 12
        bool too_long = false;  // already counted bad; the rest up to the next sync is dropped
        ReceivedFrame frame;  // its channel bytes, and the arrival of the last one
    };

    void judge_run(const FrameSinks& sinks);
    // The held runs were not the start of a new length: they count as bad.
    void break_streak();
    void complete(const ReceivedFrame& frame, const FrameSinks& sinks);

    LinkCounters counters_;
    // Reader-only state of the run being received, and of the learning of the length.
    bool synced_ = false;
    Run run_;
    std::array<ReceivedFrame, runs_to_adopt_length - 1> held_{};
    int held_count_ = 0;
};

// A snapshot of the link for a display or the command line.
struct LinkStatus {
    bool live = false;  // a complete frame within the last 500 ms
    double frames_per_second = 0;
    double bytes_per_second = 0;
    std::uint64_t bad_frames = 0;
    int frame_length = channel_count;
};

// Rates over the last second, from samples of the counters taken by one reading thread
// (the tick): each call adds a sample and compares it with the newest sample that is at
// least a second old (with samples further apart than a second, the one before), so the
// rates span about a second at any interval from 1 ms to a minute.
class LinkRates {
public:
    LinkStatus sample(const LinkCounters& counters, LinkClock::time_point now = LinkClock::now());
    // Starts over from the counters of a port just opened: the first sample is taken now,
    // so that the first rates shown already cover the time since the open instead of
    // reading 0 beside a live signal.
    void restart(const LinkCounters& counters, LinkClock::time_point now = LinkClock::now());

private:
    static constexpr std::chrono::seconds rate_window{1};

    struct Sample {
        LinkClock::time_point time;
        std::uint64_t bytes = 0;
        std::uint64_t frames = 0;
    };
    std::deque<Sample> samples_;
};

}  // namespace varnet
