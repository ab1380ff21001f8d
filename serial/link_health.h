// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the reader thread counts about the link itself, for every byte it reads whether
// a frame is wanted or not: bytes, complete frames, bad frames, the time of the last
// complete frame, and the frame length the FrameAssembler has learned from the stream.
// A silent cable, a cable without sync bytes and a transmitter holding every stick at
// the centre look the same in the channel table; these counters tell them apart.
//
// The counters are written by the reader alone and read by any thread. The rates and
// the signal state are worked out by whoever shows them (LinkRates), from samples of
// the counters, so that the reader does no arithmetic beyond counting.

#include "serial/channel_table.h"
#include "serial/stream_decoder.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>

namespace varnet {

class FrameQueue;

// No complete channel frame for this long means the signal is missing.
inline constexpr std::chrono::milliseconds no_signal_after{500};

// The listeners a complete frame goes to besides the counters (SerialLink::frame_sinks).
enum FrameSinkSlot : std::size_t { recorder_sink = 0, plot_sink = 1, frame_sink_count = 2 };
using FrameSinks = std::array<FrameQueue*, frame_sink_count>;

struct LinkCounters {
    std::atomic<std::uint64_t> bytes{0};
    std::atomic<std::uint64_t> frames{0};
    std::atomic<std::uint64_t> bad_frames{0};
    // The arrival of the last complete frame, as LinkClock ticks since its epoch; 0
    // before the first.
    std::atomic<LinkClock::rep> last_frame_ticks{0};
    // The frame length in use: the protocol's channels, or on the cable the shorter
    // length the transmitter sends steadily.
    std::atomic<int> frame_length{channel_count};
    // SBUS: the newest channel frame says the receiver is in failsafe.
    std::atomic<bool> failsafe{false};
    // CRSF: the newest link statistics' uplink quality (%) and the active antenna's
    // signal strength (dBm); the quality is -1 before the first statistics.
    std::atomic<int> link_quality_percent{-1};
    std::atomic<int> rssi_dbm{0};
};

// Counts what the frame assembler makes of each byte. Written by the reader thread only
// (one per open port).
class LinkHealth {
public:
    // Starts over, as after opening a port carrying `protocol` (where the reader starts a
    // new decoder): counters at zero, frame length the protocol's channels.
    void reset(Protocol protocol = Protocol::cable);

    // Counts one byte read, and the runs it settled.
    void count_byte(const JudgedRuns& judged);
    // Counts a complete frame that came whole from a source without bytes (a joystick).
    void count_frame(const ReceivedFrame& frame);

    const LinkCounters& counters() const { return counters_; }

private:
    void count_complete(std::span<const ReceivedFrame> frames);
    void note_statistics(const LinkStatistics& statistics);

    LinkCounters counters_;
};

// The reader's handling of each byte it reads, at `arrival`: the decoder judges it,
// `health` counts it and what was judged, and each complete frame also goes to every
// sink that is not null (a full queue drops it there). Returns what was judged.
JudgedRuns receive_byte(std::uint8_t byte, LinkClock::time_point arrival, StreamDecoder& decoder, LinkHealth& health,
                        const FrameSinks& sinks = {});

// The handling of a whole frame from a source without bytes (a joystick): `health`
// counts it and each sink that is not null gets it, as receive_byte does for a frame
// that a byte completed.
void receive_frame(const ReceivedFrame& frame, LinkHealth& health, const FrameSinks& sinks = {});

// A snapshot of the link for a display or the command line.
struct LinkStatus {
    bool live = false;  // a complete frame within the last 500 ms
    bool failsafe = false;  // live, but the receiver says it has lost the transmitter
    double frames_per_second = 0;
    double bytes_per_second = 0;
    std::uint64_t bad_frames = 0;
    int frame_length = channel_count;
    // CRSF link statistics, once the receiver has sent some: uplink quality and RSSI.
    std::optional<int> link_quality_percent;
    int rssi_dbm = 0;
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
