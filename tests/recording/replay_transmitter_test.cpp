// SPDX-License-Identifier: GPL-3.0-or-later
// The replay transmitter's controls while it plays, as the desktop program will use
// them from its own thread: pause, speed, loop and stop.
#include "recording/replay_transmitter.h"

#include "tests/recording/port_reader.h"

#include <gtest/gtest.h>

namespace varnet {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Frames of one channel at the given times.
Recording frames_at(std::initializer_list<std::int64_t> times_ms) {
    // Frames keep the order of the list; nothing here sorts them, so callers pass ascending times.
    Recording recording;
    for (const std::int64_t ms : times_ms) {
        RecordedFrame frame;
        // Milliseconds become microseconds: 40 is stored as 40'000.
        frame.time_us = ms * 1000;
        frame.length = 1;
        frame.channels[0] = 100;
        recording.frames.push_back(frame);
    }
    return recording;
}

TEST(ReplayTransmitter, pauseHoldsTheFramesBackAndLoopStartsTheRecordingAgain) {
    ReplayTransmitter replay(frames_at({0, 10, 20, 30, 40}), {.speed = 1, .loop = true});
    // A true result from start() counts as failure and ends the test before the port path is used.
    ASSERT_FALSE(replay.start());
    test::PortReader reader(replay.port_path());
    ASSERT_TRUE(reader.is_open());

    // One pass holds only five frames, so ten can't be reached without starting over. At 40 ms a
    // pass, 300 ms has room for about seven passes, which leaves slack for a slow machine.
    EXPECT_GE(reader.syncs_until(Clock::now() + 300ms).size(), 10u) << "five frames a pass, looping";
    replay.set_paused(true);
    reader.syncs_until(Clock::now() + 200ms);  // what was on its way
    EXPECT_EQ(reader.syncs_until(Clock::now() + 300ms).size(), 0u) << "frames came while paused";
    replay.set_paused(false);
    EXPECT_FALSE(reader.syncs_until(Clock::now() + 2s, 1).empty()) << "no frame after the pause";

    replay.set_loop(false);
    const auto unlooped = Clock::now();
    // Reads on for the whole second, since a replay that was still looping would show itself by
    // frames later than 500 ms.
    for (const auto at : reader.syncs_until(unlooped + 1s)) {
        EXPECT_LT(at - unlooped, 500ms) << "the replay went on after its last pass";
    }
    EXPECT_EQ(replay.wait(), ReplayTransmitter::End::finished);
    // Five frames have indexes 0 to 4, so 5 is one past the last.
    EXPECT_EQ(replay.next_frame(), 5u) << "the position is not at the end";
}

TEST(ReplayTransmitter, speedChangedDuringAWaitTakesEffectAtOnce) {
    ReplayTransmitter replay(frames_at({0, 8000}), {.speed = 1, .loop = false});
    ASSERT_FALSE(replay.start());
    test::PortReader reader(replay.port_path());
    // The first frame must have arrived before the speed changes, so that the change falls into
    // the 8 s wait.
    ASSERT_FALSE(reader.syncs_until(Clock::now() + 2s, 1).empty());
    const auto changed = Clock::now();
    replay.set_speed(10);
    // At speed 1 the second frame would be due after 8 s, beyond this 5 s limit, and the result
    // would be empty.
    const auto second = reader.syncs_until(Clock::now() + 5s, 1);
    ASSERT_FALSE(second.empty()) << "the second frame did not come sooner";
    // 8 s at ten times the speed: 0.8 s after the first frame, less the time already waited.
    EXPECT_LT(second.front() - changed, 1500ms);
    EXPECT_EQ(replay.wait(), ReplayTransmitter::End::finished);
}

TEST(ReplayTransmitter, stopEndsAtOnceWhetherWaitingForAReaderOrForTheNextFrame) {
    {
        SCOPED_TRACE("no reader yet");
        ReplayTransmitter replay(frames_at({0}), {});
        ASSERT_FALSE(replay.start());
        const auto asked = Clock::now();
        // No reader has been opened in this block, so stop() has to end a replay that nobody
        // listens to.
        EXPECT_EQ(replay.stop(), ReplayTransmitter::End::stopped);
        EXPECT_LT(Clock::now() - asked, 500ms);
    }
    {
        SCOPED_TRACE("a minute before the next frame");
        ReplayTransmitter replay(frames_at({0, 60'000}), {});
        ASSERT_FALSE(replay.start());
        test::PortReader reader(replay.port_path());
        ASSERT_FALSE(reader.syncs_until(Clock::now() + 2s, 1).empty());
        const auto asked = Clock::now();
        // The signal may come before or after wait() begins below; either way wait() must report
        // stopped.
        std::thread other([&] { replay.stop_signal().notify(); });
        // An EXPECT, because an ASSERT that failed would return past the join, and destroying a
        // joinable thread terminates the program.
        EXPECT_EQ(replay.wait(), ReplayTransmitter::End::stopped);
        other.join();
        EXPECT_LT(Clock::now() - asked, 500ms);
    }
}

}  // namespace
}  // namespace varnet
