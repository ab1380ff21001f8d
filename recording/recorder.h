// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Records the frames a serial link's reader receives into a recording, on a writer
// thread of its own: the reader hands each complete frame over through a FrameQueue and
// never waits on the disk. A failed write (a full disk, a removed folder) ends the
// recording with a message; the rows written until then stay, ending on a whole row.
//
// Use from one thread (the main thread): start(), then status() as often as wanted,
// then stop(). No window toolkit.

#include "platform/wake_signal.h"
#include "recording/recording_file.h"
#include "recording/recording_output.h"
#include "serial/frame_queue.h"
#include "serial/link_health.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>

namespace varnet {

// What a recording has done so far, for a status bar or the command line.
struct RecorderStatus {
    // Rows handed to the file (written a fifth of a second after their frame at most).
    std::uint64_t frames_written = 0;
    // Frames the reader had to drop because the writer fell behind by a whole queue.
    std::uint64_t frames_dropped = 0;
    std::chrono::milliseconds elapsed{0};
    // Set when a write failed and the recording stopped: what and why, for a person.
    std::optional<std::string> failure;
};

class Recorder {
public:
    explicit Recorder(RecordingOutput output);
    // Stops if still recording.
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // Writes the header, which names the protocol the rows are in, puts the queue into `slot` (a SerialLink's
    // frame_sinks[recorder_sink]) and starts the writer. The recording's time starts
    // now. A message for a person when the header cannot be written; nothing started.
    // Call once.
    std::optional<std::string> start(std::atomic<FrameQueue*>& slot, const RecordingHeader& header);

    // Takes the queue out of the slot, writes what is still queued and ends the writer.
    // Waits for the writer: a few milliseconds for a reader that took the queue just
    // before, and the last rows' write. Nothing when the recording was never started.
    void stop();

    RecorderStatus status() const;

private:
    void write_frames();
    // Moves the queued frames into the pending rows.
    void take_queued();
    // Writes the pending rows; false when the output failed (the failure is then set).
    bool flush_pending();
    void fail(std::string reason);

    RecordingOutput output_;
    FrameQueue queue_;
    std::atomic<FrameQueue*>* slot_ = nullptr;  // null until started
    Protocol protocol_ = Protocol::cable;        // the header's, set by start
    LinkClock::time_point start_;
    std::optional<LinkClock::time_point> stopped_;
    std::int64_t last_time_us_ = 0;                  // writer thread only
    std::string pending_;                            // writer thread only
    std::uint64_t pending_rows_ = 0;                 // writer thread only
    std::atomic<std::uint64_t> frames_written_{0};
    // The failure's text is written once by the writer before `failed_` is set, and only
    // read after `failed_` was seen set.
    std::string failure_;
    std::atomic<bool> failed_{false};
    WakeSignal stop_request_;
    std::thread writer_;
};

}  // namespace varnet
