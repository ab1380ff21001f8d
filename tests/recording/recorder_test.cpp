// SPDX-License-Identifier: GPL-3.0-or-later
#include "recording/recorder.h"

#include "tests/serial/pseudo_terminal.h"
#include "tests/setup/scratch_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace varnet {
namespace {

using namespace std::chrono_literals;
using test::eventually;

// Drives a Recorder against real files: frames go in through a queue pointer held in an atomic
// slot, and the result is judged by parsing the written file and by the recorder's status. The
// order is start, push frames, stop, read back, because the queue is in the slot between start()
// and stop(). Clock readings around start() bracket the moment used as time zero, so row times are
// checked as ranges. The other tests rename the folder during a recording and use a device that
// refuses writes.
ReceivedFrame received(LinkClock::time_point arrival, std::vector<std::uint8_t> values) {
    ReceivedFrame frame;
    frame.arrival = arrival;
    frame.length = static_cast<std::uint8_t>(values.size());
    std::copy(values.begin(), values.end(), frame.channels.begin());
    return frame;
}

// ADD_FAILURE does not end the test, so a failed read yields an empty Recording; callers assert
// the frame count before they index.
Recording read_back(const std::filesystem::path& file) {
    RecordingReadResult result = read_recording_file(file);
    if (auto* error = std::get_if<RecordingError>(&result)) ADD_FAILURE() << error->message;
    return std::holds_alternative<Recording>(result) ? std::get<Recording>(result) : Recording{};
}

class RecorderTest : public ::testing::Test {
protected:
    // The returned reference points into recorder_, so a second call in one test would leave the
    // first reference dangling. The checks are EXPECT because ASSERT cannot be used in a function
    // that returns a value.
    Recorder& start_recorder(const std::filesystem::path& file) {
        auto created = RecordingOutput::create(file);
        EXPECT_TRUE(std::holds_alternative<RecordingOutput>(created));
        recorder_.emplace(std::get<RecordingOutput>(std::move(created)));
        before_start_ = LinkClock::now();
        const auto failure = recorder_->start(slot_, {"/dev/pts/9", "2026-12-16T03:10:00Z"});
        after_start_ = LinkClock::now();
        EXPECT_FALSE(failure) << *failure;
        return *recorder_;
    }
    // What the reader does with a complete frame.
    void hand_over(const ReceivedFrame& frame) {
        // A failed ASSERT here leaves hand_over() but not the calling test.
        FrameQueue* queue = slot_.load();
        ASSERT_NE(queue, nullptr);
        queue->push(frame);
    }

    // Members are destroyed in reverse order, so the recorder goes before the slot it was started
    // with and the folder it writes into.
    test::ScratchFolder folder_;
    std::atomic<FrameQueue*> slot_{nullptr};
    std::optional<Recorder> recorder_;
    LinkClock::time_point before_start_, after_start_;
};

TEST_F(RecorderTest, everyHandedFrameBecomesARowTimedFromTheStartNeverGoingBack) {
    Recorder& recorder = start_recorder(folder_ / "take.csv");
    const std::vector<ReceivedFrame> frames{
        received(before_start_ - 1s, {1, 2, 3}),  // arrived as the recording started
        received(after_start_ + 10ms, {4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 254}),
        received(after_start_ + 5ms, {0}),  // stamped earlier than the row above
        received(after_start_ + 1500ms, std::vector<std::uint8_t>(12, 131)),
    };
    for (const ReceivedFrame& frame : frames) hand_over(frame);
    const auto before_stop = LinkClock::now();
    recorder.stop();
    const auto after_stop = LinkClock::now();
    EXPECT_EQ(slot_.load(), nullptr);

    const Recording recording = read_back(folder_ / "take.csv");
    ASSERT_EQ(recording.frames.size(), frames.size());
    const std::int64_t start_spread_us = std::chrono::duration_cast<std::chrono::microseconds>(after_start_ - before_start_).count();
    // Times counted from after_start_, the latest possible zero. If start() took 300 us and zero
    // fell 100 us into it, row two reads 10,200, within 10,000 to 10,300. Row three would read
    // 5,200 but is held at the previous row's time, hence 10'000 twice.
    const std::vector<std::int64_t> after_start_us{0, 10'000, 10'000, 1'500'000};
    for (std::size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE("row " + std::to_string(i + 1));
        EXPECT_EQ(recording.frames[i].length, frames[i].length);
        EXPECT_EQ(recording.frames[i].channels, frames[i].channels);
        if (i == 0) {
            EXPECT_EQ(recording.frames[i].time_us, 0);
        } else {
            EXPECT_GE(recording.frames[i].time_us, after_start_us[i]);
            EXPECT_LE(recording.frames[i].time_us, after_start_us[i] + start_spread_us);
        }
    }
    const RecorderStatus status = recorder.status();
    EXPECT_EQ(status.frames_written, frames.size());
    EXPECT_EQ(status.frames_dropped, 0u);
    EXPECT_FALSE(status.failure);
    // status() is called after the file was read back, yet the upper bound ends at after_stop, so
    // elapsed has to stand still once stop() returns.
    EXPECT_GE(status.elapsed, std::chrono::floor<std::chrono::milliseconds>(before_stop - after_start_));
    EXPECT_LE(status.elapsed, std::chrono::ceil<std::chrono::milliseconds>(after_stop - before_start_));
}

TEST_F(RecorderTest, folderMovedAwayStopsTheRecordingWithAMessageAndKeepsTheRowsSoFar) {
    std::filesystem::create_directory(folder_ / "takes");
    Recorder& recorder = start_recorder(folder_ / "takes" / "take.csv");
    for (std::uint8_t i = 0; i < 20; ++i) hand_over(received(LinkClock::now(), {i, 100, 200}));
    // Waiting for all 20 rows keeps the rename from overtaking them.
    ASSERT_TRUE(eventually([&] { return recorder.status().frames_written == 20; }));

    std::filesystem::rename(folder_ / "takes", folder_ / "moved");
    // Pushes a new frame at each poll, so more than 20 rows may reach the file; the later size
    // check is therefore a minimum.
    ASSERT_TRUE(eventually([&] {
        hand_over(received(LinkClock::now(), {7}));
        return recorder.status().failure.has_value();
    }));
    const RecorderStatus status = recorder.status();
    EXPECT_NE(status.failure->find((folder_ / "takes" / "take.csv").string() + " is gone"), std::string::npos)
        << *status.failure;
    EXPECT_NE(status.failure->find("rows written until then are kept"), std::string::npos) << *status.failure;
    recorder.stop();

    const Recording recording = read_back(folder_ / "moved" / "take.csv");
    ASSERT_GE(recording.frames.size(), 20u);
    for (std::uint8_t i = 0; i < 20; ++i) EXPECT_EQ(recording.frames[i].channels[0], i) << "row " << int(i) + 1;
}

TEST_F(RecorderTest, outputThatRefusesTheHeaderStartsNothingAndSaysWhy) {
    // On Linux /dev/full opens normally and fails writes with "no space left", so create()
    // succeeds and the error appears in start().
    auto created = RecordingOutput::create("/dev/full");
    ASSERT_TRUE(std::holds_alternative<RecordingOutput>(created));
    Recorder recorder(std::get<RecordingOutput>(std::move(created)));
    const auto failure = recorder.start(slot_, {"/dev/pts/9", "2026-12-16T03:10:00Z"});
    ASSERT_TRUE(failure);
    EXPECT_NE(failure->find("cannot write to /dev/full: No space left on device"), std::string::npos) << *failure;
    EXPECT_EQ(slot_.load(), nullptr);
}

}  // namespace
}  // namespace varnet
