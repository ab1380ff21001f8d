// SPDX-License-Identifier: GPL-3.0-or-later
// The link's counters and frame sinks fed byte tables as the reader feeds them, the
// rates on given times, and the frame queue.
#include "serial/frame_queue.h"
#include "serial/link_health.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace varnet {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// `count` frames of `length` channels each (values 1..length), and the sync that starts
// the frame after them, so the last one is judged too.
Bytes frames(int length, int count) {
    Bytes stream;
    for (int frame = 0; frame < count; ++frame) {
        stream.push_back(sync_byte);
        for (int channel = 1; channel <= length; ++channel) stream.push_back(static_cast<std::uint8_t>(channel));
    }
    return stream;
}

Bytes data(int count) { return Bytes(static_cast<size_t>(count), 0x42); }
const Bytes sync{sync_byte};

const LinkClock::time_point start = LinkClock::time_point(1h);

// Byte i arrives at start + i ms.
LinkClock::time_point arrival_of(size_t index) { return start + std::chrono::milliseconds(index); }

// `stream` as the reader receives it from a port just opened, with an assembler of its own.
void feed(LinkHealth& health, const Bytes& stream, const FrameSinks& sinks = {}) {
    StreamDecoder decoder(Protocol::cable);
    for (size_t i = 0; i < stream.size(); ++i) receive_byte(stream[i], arrival_of(i), decoder, health, sinks);
}

struct CountCase {
    std::string name;
    Bytes stream;
    std::uint64_t frames;
    std::uint64_t bad_frames;
    int frame_length;
};

std::vector<CountCase> count_cases() {
    return {
        {"steady 12 channels", frames(12, 5) + sync, 5, 0, 12},
        {"steady 8 channels count no bad frame from the first on", frames(8, 5) + sync, 5, 0, 8},
        {"two frames of 8 are held back, neither good nor bad yet", frames(8, 2) + sync, 0, 0, 12},
        {"a switch from 8 channels to 12 costs no bad frame", frames(8, 4) + frames(12, 4) + sync, 8, 0, 12},
        {"a short run among frames of 12", frames(12, 2) + frames(5, 1) + frames(12, 2) + sync, 4, 1, 12},
        {"two short runs broken off by a frame of 12", frames(12, 1) + frames(7, 2) + frames(12, 1) + sync, 2, 2,
         12},
        {"runs of changing length are bad", frames(7, 1) + frames(9, 1) + frames(7, 1) + frames(9, 1) + sync, 0, 3,
         12},
        {"a long run", sync + data(15) + frames(12, 1) + sync, 1, 1, 12},
        {"13 data bytes are too many even for a length still being learned", frames(8, 2) + sync + data(13) + sync, 0,
         3, 12},
        {"a stream that loses its sync bytes is bad once, as its 13th byte arrives", frames(12, 1) + sync + data(500),
         1, 1, 12},
        {"a sync-less stream from the opening is one partial run, never judged", data(500), 0, 0, 12},
        {"two syncs in a row", frames(12, 1) + sync + frames(12, 1) + sync, 2, 1, 12},
        {"the partial run before the first sync is not judged", data(5) + frames(12, 2) + sync, 2, 0, 12},
        {"the last frame is judged only when the next sync comes", frames(12, 3), 2, 0, 12},
        {"nothing received", {}, 0, 0, 12},
    };
}

TEST(LinkHealth, countsBytesFramesAndBadFramesOfByteStreams) {
    for (const CountCase& c : count_cases()) {
        SCOPED_TRACE(c.name);
        LinkHealth health;
        feed(health, c.stream);
        const LinkCounters& counters = health.counters();
        EXPECT_EQ(counters.bytes.load(), c.stream.size());
        EXPECT_EQ(counters.frames.load(), c.frames);
        EXPECT_EQ(counters.bad_frames.load(), c.bad_frames);
        EXPECT_EQ(counters.frame_length.load(), c.frame_length);
        EXPECT_EQ(counters.last_frame_ticks.load() != 0, c.frames > 0);
    }
}

TEST(LinkHealth, resetStartsOverAsAfterOpening) {
    LinkHealth health;
    feed(health, frames(8, 4) + sync + data(20));
    health.reset();
    // No frame yet: the port just opened is not live on the last frame of the one before.
    EXPECT_EQ(health.counters().last_frame_ticks.load(), 0);
    // Begins mid-frame: the partial run is not judged, and the length is 12 again.
    feed(health, data(3) + frames(12, 2) + sync);
    EXPECT_EQ(health.counters().bytes.load(), 3u + 2 * 13 + 1);
    EXPECT_EQ(health.counters().frames.load(), 2u);
    EXPECT_EQ(health.counters().bad_frames.load(), 0u);
    EXPECT_EQ(health.counters().frame_length.load(), channel_count);
}

std::vector<ReceivedFrame> drain(FrameQueue& queue) {
    std::vector<ReceivedFrame> taken;
    while (auto frame = queue.pop()) taken.push_back(*frame);
    return taken;
}

// Frames of 8 (held back while the length is learned), one of 12 that breaks in, then
// 8 again: every sink gets exactly the complete frames, in order, each with the time of
// its last byte and its own channel bytes.
TEST(ReceiveByte, everySinkGetsEveryCompleteFrameInOrder) {
    const Bytes stream = frames(8, 3) + frames(12, 1) + frames(8, 1) + sync;
    // Where the last channel byte of each frame of 8 stands in the stream.
    const std::vector<size_t> last_bytes{8, 17, 26, 48};
    FrameQueue recorder;
    FrameQueue plot;
    LinkHealth health;
    feed(health, stream, FrameSinks{&recorder, &plot});

    ASSERT_EQ(health.counters().frames.load(), last_bytes.size());
    EXPECT_EQ(health.counters().bad_frames.load(), 1u);
    for (FrameQueue* sink : {&recorder, &plot}) {
        const std::vector<ReceivedFrame> got = drain(*sink);
        ASSERT_EQ(got.size(), last_bytes.size());
        for (size_t k = 0; k < got.size(); ++k) {
            SCOPED_TRACE("frame " + std::to_string(k));
            EXPECT_EQ(got[k].length, 8);
            EXPECT_EQ(got[k].arrival, arrival_of(last_bytes[k]));
            EXPECT_EQ(got[k].channels, (std::array<std::uint16_t, max_channels>{1, 2, 3, 4, 5, 6, 7, 8}));
        }
    }
    EXPECT_EQ(health.counters().last_frame_ticks.load(), arrival_of(last_bytes.back()).time_since_epoch().count());
}

TEST(ReceiveByte, aFullSinkDropsFramesWithoutHoldingUpTheOthers) {
    FrameQueue small(2);
    FrameQueue roomy;
    LinkHealth health;
    feed(health, frames(12, 5) + sync, FrameSinks{&small, &roomy});
    EXPECT_EQ(drain(small).size(), 2u);
    EXPECT_EQ(small.dropped(), 3u);
    EXPECT_EQ(drain(roomy).size(), 5u);
    EXPECT_EQ(roomy.dropped(), 0u);
}

// Counters that grow at `frames_per_second` (whole frames of 13 bytes), sampled
// `samples` times `interval` apart.
struct RateCase {
    std::string name;
    std::chrono::milliseconds interval;
    int samples;
    double frames_per_second;
};

std::vector<RateCase> rate_cases() {
    return {
        {"the tick, every 100 ms", 100ms, 30, 50},
        {"the fastest interval, 1 ms", 1ms, 2500, 147},
        {"an interval longer than a second compares the last two samples", 5s, 4, 10},
        {"a single sample has no rate yet", 100ms, 1, 0},
    };
}

TEST(LinkRates, ratesOverTheLastSecondAtAnySamplingInterval) {
    for (const RateCase& c : rate_cases()) {
        SCOPED_TRACE(c.name);
        LinkCounters counters;
        LinkRates rates;
        LinkStatus status;
        for (int i = 0; i < c.samples; ++i) {
            const auto elapsed = c.interval * i;
            const double frames = c.frames_per_second * std::chrono::duration<double>(elapsed).count();
            counters.frames = static_cast<std::uint64_t>(frames);
            counters.bytes = static_cast<std::uint64_t>(frames) * 13;
            status = rates.sample(counters, start + elapsed);
        }
        // Whole frames only in the counters: within one frame over the window.
        EXPECT_NEAR(status.frames_per_second, c.frames_per_second, 1.0);
        EXPECT_NEAR(status.bytes_per_second, c.frames_per_second * 13, 13.0);
    }
}

TEST(LinkRates, theRateFollowsAChangeWithinASecond) {
    LinkCounters counters;
    LinkRates rates;
    auto now = start;
    for (int tick = 0; tick < 30; ++tick, now += 100ms) {
        counters.frames = counters.frames.load() + 5;
        rates.sample(counters, now);
    }
    // The cable goes silent: a second and a tick later nothing of the old rate is left.
    LinkStatus status;
    for (int tick = 0; tick < 11; ++tick, now += 100ms) status = rates.sample(counters, now);
    EXPECT_EQ(status.frames_per_second, 0.0);
}

TEST(LinkRates, countersStartedOverByANewOpenGiveNoRateFromTheOldOnes) {
    LinkCounters counters;
    LinkRates rates;
    counters.bytes = 100000;
    rates.sample(counters, start);
    counters.bytes = 0;
    rates.sample(counters, start + 100ms);
    counters.bytes = 130;
    const LinkStatus status = rates.sample(counters, start + 200ms);
    EXPECT_DOUBLE_EQ(status.bytes_per_second, 1300.0);
}

TEST(LinkRates, liveWhileTheLastCompleteFrameIsUnder500msOld) {
    struct LiveCase {
        std::string name;
        std::uint64_t frames;
        std::chrono::milliseconds since_last_frame;
        bool live;
    };
    const std::vector<LiveCase> cases{
        {"no frame yet", 0, 0ms, false},
        {"a frame just now", 1, 0ms, true},
        {"499 ms ago", 1, 499ms, true},
        {"500 ms ago", 1, 500ms, false},
        {"long ago", 1, 1h, false},
    };
    for (const LiveCase& c : cases) {
        SCOPED_TRACE(c.name);
        LinkCounters counters;
        counters.frames = c.frames;
        counters.bad_frames = 7;
        counters.frame_length = 8;
        if (c.frames > 0) counters.last_frame_ticks = start.time_since_epoch().count();
        LinkRates rates;
        const LinkStatus status = rates.sample(counters, start + c.since_last_frame);
        EXPECT_EQ(status.live, c.live);
        EXPECT_EQ(status.bad_frames, 7u);
        EXPECT_EQ(status.frame_length, 8);
    }
}

// Producer and consumer on two threads, the queue far smaller than the stream: each
// frame arrives at most once, in the order pushed, and every one that did not arrive
// was counted as dropped.
TEST(FrameQueue, framesCrossThreadsInOrderAndEveryLossIsCounted) {
    constexpr std::uint32_t pushes = 200000;
    FrameQueue queue(16);
    std::uint64_t refused = 0;
    std::thread producer([&] {
        for (std::uint32_t n = 1; n <= pushes; ++n) {
            ReceivedFrame frame;
            frame.arrival = LinkClock::time_point(LinkClock::duration(n));
            frame.length = static_cast<std::uint8_t>(n % channel_count + 1);
            if (!queue.push(frame)) ++refused;
        }
    });
    std::uint64_t received = 0;
    LinkClock::rep last = 0;
    bool in_order = true;
    auto consume = [&] {
        while (auto frame = queue.pop()) {
            const LinkClock::rep n = frame->arrival.time_since_epoch().count();
            in_order = in_order && n > last && frame->length == n % channel_count + 1;
            last = n;
            ++received;
        }
    };
    while (received + queue.dropped() < pushes) consume();
    producer.join();
    consume();
    EXPECT_TRUE(in_order);
    EXPECT_EQ(queue.dropped(), refused);
    EXPECT_EQ(received + refused, pushes);
    EXPECT_GT(received, 0u);
}

TEST(FrameQueue, anEmptyQueueGivesNothingAndAFullOneRefuses) {
    FrameQueue queue(3);
    EXPECT_FALSE(queue.pop());
    // Around the ring twice, so the slots are reused.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        for (std::uint8_t n = 1; n <= 3; ++n) EXPECT_TRUE(queue.push(ReceivedFrame{{}, n, {}}));
        EXPECT_FALSE(queue.push(ReceivedFrame{{}, 4, {}}));
        for (std::uint8_t n = 1; n <= 3; ++n) EXPECT_EQ(queue.pop()->length, n);
        EXPECT_FALSE(queue.pop());
    }
    EXPECT_EQ(queue.dropped(), 2u);
}

}  // namespace
}  // namespace varnet
