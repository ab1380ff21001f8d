// SPDX-License-Identifier: GPL-3.0-or-later
// The frame assembler alone: which byte settles which runs, and what the complete frames
// hold.
#include "serial/frame_assembler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace varnet {
namespace {

using namespace std::chrono_literals;

const LinkClock::time_point start = LinkClock::time_point(1h);

// A stream of runs, each opened by a sync byte, and the sync that ends the last one.
// Data byte c of run r (both from 0) is r * 12 + c, so every run's bytes are its own.
struct RunStream {
    std::vector<std::uint8_t> bytes;
    // What each byte is: "sync after run 2", "byte 13 of run 3" (both counted from 1).
    std::vector<std::string> labels;
    // Each run as a complete frame would hold it (its first 12 bytes).
    std::vector<ReceivedFrame> frames;
};

// Byte i arrives at start + i ms.
LinkClock::time_point arrival_of(std::size_t index) { return start + std::chrono::milliseconds(index); }

RunStream run_stream(const std::vector<int>& lengths) {
    RunStream stream;
    auto add = [&](std::uint8_t byte, std::string label) {
        stream.bytes.push_back(byte);
        stream.labels.push_back(std::move(label));
    };
    for (std::size_t run = 0; run <= lengths.size(); ++run) {
        add(sync_byte, run == 0 ? "first sync" : "sync after run " + std::to_string(run));
        if (run == lengths.size()) break;
        ReceivedFrame frame;
        for (int c = 0; c < lengths[run]; ++c) {
            const auto byte = static_cast<std::uint8_t>(run * channel_count + static_cast<std::size_t>(c));
            add(byte, "byte " + std::to_string(c + 1) + " of run " + std::to_string(run + 1));
            if (c < channel_count) frame.channels[static_cast<std::size_t>(c)] = byte;
        }
        frame.length = static_cast<std::uint8_t>(std::min(lengths[run], channel_count));
        frame.arrival = arrival_of(stream.bytes.size() - 1);
        stream.frames.push_back(frame);
    }
    return stream;
}

std::string describe(const JudgedRuns& judged) {
    std::string text;
    if (judged.bad > 0) text += ", bad " + std::to_string(judged.bad);
    if (!judged.complete.empty()) text += ", complete";
    for (const ReceivedFrame& frame : judged.complete) text += " " + std::to_string(frame.length);
    if (judged.learned_length != 0) text += ", learned " + std::to_string(judged.learned_length);
    return text.empty() ? text : text.substr(2);
}

// "label: what was judged" for every byte that settled something.
std::vector<std::string> judgements_of(const RunStream& stream) {
    FrameAssembler assembler;
    std::vector<std::string> judgements;
    for (std::size_t i = 0; i < stream.bytes.size(); ++i) {
        const std::string judged = describe(assembler.take_byte(stream.bytes[i], arrival_of(i)));
        if (!judged.empty()) judgements.push_back(stream.labels[i] + ": " + judged);
    }
    return judgements;
}

TEST(FrameAssembler, eachRunIsJudgedByTheByteThatSettlesIt) {
    struct Case {
        std::string name;
        std::vector<int> run_lengths;
        std::vector<std::string> judgements;
    };
    const std::vector<Case> cases{
        {"a frame of the learned length is complete as the sync after it arrives",
         {12, 12},
         {"sync after run 1: complete 12", "sync after run 2: complete 12"}},
        {"runs of a new length wait for the third, then go out together",
         {8, 8, 8, 8},
         {"sync after run 3: complete 8 8 8, learned 8", "sync after run 4: complete 8"}},
        {"back from a learned length to 12 the same way",
         {8, 8, 8, 12, 12, 12},
         {"sync after run 3: complete 8 8 8, learned 8", "sync after run 6: complete 12 12 12, learned 12"}},
        {"a frame of the learned length ends a streak, whose held run is bad",
         {12, 7, 12},
         {"sync after run 1: complete 12", "sync after run 3: bad 1, complete 12"}},
        {"a run of a third length ends a streak and starts its own",
         {7, 7, 9, 9, 9},
         {"sync after run 3: bad 2", "sync after run 5: complete 9 9 9, learned 9"}},
        {"an empty run is bad and ends a streak", {8, 8, 0}, {"sync after run 3: bad 3"}},
        {"the 13th data byte is bad at once and ends a streak; the rest of its run is dropped",
         {8, 8, 20},
         {"byte 13 of run 3: bad 3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(judgements_of(run_stream(c.run_lengths)), c.judgements);
    }
}

// Runs held, broken off and adopted pass through the same few places in the assembler,
// a longer run before a shorter one: each complete frame must still hold exactly its
// own run's bytes, zeros past them, and the arrival of its last byte.
TEST(FrameAssembler, eachCompleteFrameHoldsItsOwnRun) {
    const RunStream stream = run_stream({12, 8, 8, 8, 12, 5, 12, 12, 12});
    // Run 5 is held and broken off by run 6, which is broken off by run 7.
    const std::vector<std::size_t> complete_runs{0, 1, 2, 3, 6, 7, 8};
    FrameAssembler assembler;
    std::vector<ReceivedFrame> complete;
    for (std::size_t i = 0; i < stream.bytes.size(); ++i) {
        const JudgedRuns judged = assembler.take_byte(stream.bytes[i], arrival_of(i));
        complete.insert(complete.end(), judged.complete.begin(), judged.complete.end());
    }
    ASSERT_EQ(complete.size(), complete_runs.size());
    for (std::size_t k = 0; k < complete.size(); ++k) {
        SCOPED_TRACE("run " + std::to_string(complete_runs[k] + 1));
        const ReceivedFrame& expected = stream.frames[complete_runs[k]];
        EXPECT_EQ(complete[k].length, expected.length);
        EXPECT_EQ(complete[k].channels, expected.channels);
        EXPECT_EQ(complete[k].arrival, expected.arrival);
    }
}

}  // namespace
}  // namespace varnet
