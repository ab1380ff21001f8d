// SPDX-License-Identifier: GPL-3.0-or-later
#include "frame_assembler.h"

#include <algorithm>

namespace varnet {

JudgedRuns FrameAssembler::take_byte(std::uint8_t byte, LinkClock::time_point arrival) {
    if (byte == sync_byte) {
        const JudgedRuns judged = synced_ ? end_run() : JudgedRuns{};
        synced_ = true;
        run_length_ = 0;
        too_long_ = false;
        return judged;
    }
    // Before the first sync the bytes are the tail of a frame that was under way when
    // the stream began: nothing to judge.
    if (!synced_ || too_long_) return {};
    // More data bytes than any frame holds: bad now, whatever follows, so that a stream
    // that has lost its sync bytes shows up at once rather than at the next sync.
    if (run_length_ == channel_count) return overrun();
    take_data_byte(byte, arrival);
    return {};
}

void FrameAssembler::take_data_byte(std::uint8_t byte, LinkClock::time_point arrival) {
    ReceivedFrame& run = runs_[held_count_];
    run.channels[run_length_++] = byte;
    run.arrival = arrival;
}

JudgedRuns FrameAssembler::overrun() {
    too_long_ = true;
    return bad_run();
}

JudgedRuns FrameAssembler::end_run() {
    if (too_long_) return {};  // judged when it overran
    const int length = run_length_;
    if (length == 0) return bad_run();
    ReceivedFrame& run = runs_[held_count_];
    run.length = static_cast<std::uint8_t>(length);
    // The slot may still hold the bytes of a longer run from before: only this run's may show.
    std::fill(run.channels.begin() + length, run.channels.end(), std::uint16_t{0});
    JudgedRuns judged;
    if (length == frame_length_) {
        judged.bad = break_streak();
        judged.complete = {&run, 1};
        return judged;
    }
    if (held_count_ > 0 && runs_[0].length != length) {
        // A streak of another length ends here, and this run starts its own.
        runs_[0] = run;
        judged.bad = break_streak();
    }
    if (held_count_ + 1 < runs_to_adopt_length) {
        ++held_count_;
        return judged;
    }
    // The third run of the same new length in a row: the transmitter sends it steadily.
    frame_length_ = length;
    held_count_ = 0;
    judged.complete = runs_;
    judged.learned_length = length;
    return judged;
}

JudgedRuns FrameAssembler::bad_run() {
    JudgedRuns judged;
    judged.bad = break_streak() + 1;
    return judged;
}

int FrameAssembler::break_streak() {
    const int broken = held_count_;
    held_count_ = 0;
    return broken;
}

}  // namespace varnet
