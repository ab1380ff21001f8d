// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Cuts the cable's byte stream into frames: runs of data bytes from one sync byte to the
// next, each judged a complete frame or a bad one, with the frame length learned from
// the stream itself. It says what each byte settled and keeps no count: the link's
// counters (LinkHealth) and the frame sinks take it from there.

#include "serial/channel_table.h"
#include "serial/received_frame.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <span>

namespace varnet {

// One per stream, reader thread only: a port opened anew starts mid-frame, so the reader
// starts a new assembler each time it starts.
class FrameAssembler {
public:
    // Takes the next byte of the stream, read at `arrival`.
    JudgedRuns take_byte(std::uint8_t byte, LinkClock::time_point arrival);

private:
    // How a run is judged, and how the frame length is learned:
    // - A run is the data bytes from one sync byte to the next. It is judged when the
    //   sync after it arrives, because one more data byte would still make it too long;
    //   on a working cable that sync follows at once, so a frame is complete no later
    //   than the start of the next one. The last frame before a silence is therefore
    //   never complete: nothing says it was whole.
    // - The bytes before the first sync are the tail of a frame already under way: not
    //   judged.
    // - A run of the learned length (12 at first) is a complete frame. A run of no data
    //   bytes (two syncs in a row) is bad, and so is one of more than 12, judged as its
    //   13th byte arrives (a cable that has lost its sync bytes shows up at once).
    // - A run of another length 1..12 is held back. Three runs in a row of that same
    //   length make it the learned length, and the held runs then are complete frames
    //   too: a transmitter of 8 channels costs no bad frame from its first frame on,
    //   and neither does a switch from 8 channels to 12. Anything else that comes first
    //   (a run of the learned length, of a third length, a bad run) ends the streak and
    //   the held runs are bad.
    static constexpr int runs_to_adopt_length = 3;

    void take_data_byte(std::uint8_t byte, LinkClock::time_point arrival);
    JudgedRuns overrun();
    JudgedRuns end_run();
    // The run just ended is bad, and so are the runs held before it.
    JudgedRuns bad_run();
    // The held runs were not the start of a new length: they are bad. Returns how many.
    int break_streak();

    bool synced_ = false;
    int run_length_ = 0;  // data bytes of the run being received so far, up to 12
    bool too_long_ = false;  // the run has overrun, judged bad; the rest up to the next sync is dropped
    int frame_length_ = channel_count;
    // The runs held back while a new length is learned, then the run being received (at
    // runs_[held_count_]): the run that adopts a length goes out with the held ones in
    // one piece, in order, without copying.
    std::array<ReceivedFrame, runs_to_adopt_length> runs_{};
    int held_count_ = 0;
};

}  // namespace varnet
