// SPDX-License-Identifier: GPL-3.0-or-later
// The link's counters through the real reader on a pseudo-terminal, fed by a writer that
// paces whole frames like a transmitter on the cable.
#include "serial/frame_queue.h"
#include "serial/serial_link.h"
#include "serial/transmitter_frames.h"

#include "tests/serial/pseudo_terminal.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace varnet {
namespace {

using namespace std::chrono_literals;
using test::eventually;
using test::PseudoTerminal;

// The frame number n in the first two channels, so that a listener can tell the order.
std::vector<std::uint8_t> numbered_frame(int number, int length) {
    std::vector<std::uint8_t> channels(static_cast<size_t>(length), 0x80);
    channels[0] = static_cast<std::uint8_t>(number % 254);
    channels[1] = static_cast<std::uint8_t>(number / 254 % 254);
    return encode_frame(channels);
}

int number_of(const ReceivedFrame& frame) { return frame.channels[0] + 254 * frame.channels[1]; }

// Writes numbered frames of `length` channels on the line, frame n at start + n / rate
// (a late frame goes out at once, so the rate holds on average), from its own thread
// until stop(), which ends the wait between two frames at once.
class PacedWriter {
public:
    PacedWriter(const PseudoTerminal& pty, double frames_per_second, int length)
        : pty_(pty), period_(std::chrono::duration_cast<LinkClock::duration>(
                         std::chrono::duration<double>(1.0 / frames_per_second))),
          length_(length), thread_([this] { run(); }) {}
    ~PacedWriter() { stop(); }
    PacedWriter(const PacedWriter&) = delete;
    PacedWriter& operator=(const PacedWriter&) = delete;

    void stop() {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        if (thread_.joinable()) thread_.join();
    }
    // After stop().
    int frames_written() const { return written_; }
    LinkClock::time_point last_write() const { return last_write_; }

private:
    void run() {
        const auto start = LinkClock::now();
        std::unique_lock lock(mutex_);
        for (int n = 0;; ++n) {
            if (wake_.wait_until(lock, start + n * period_, [this] { return stopping_; })) return;
            pty_.write(numbered_frame(n, length_));
            last_write_ = LinkClock::now();
            written_ = n + 1;
        }
    }

    const PseudoTerminal& pty_;
    const LinkClock::duration period_;
    const int length_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    int written_ = 0;
    LinkClock::time_point last_write_;
    std::thread thread_;
};

class LinkHealthOnALine : public ::testing::Test {
protected:
    void SetUp() override {
        link.port_name = pty.port_path();
        link.frame_sinks[recorder_sink] = &recorder;
        link.frame_sinks[plot_sink] = &plot;
        const auto failure = open_port(link, table);
        ASSERT_FALSE(failure) << failure->message;
    }
    void TearDown() override { close_port(link); }

    const LinkCounters& counters() const { return link.health.counters(); }

    // Samples the rates every `interval` for `duration`, as the tick does; the last status.
    LinkStatus sample_for(LinkRates& rates, LinkClock::duration duration, LinkClock::duration interval = 100ms) {
        LinkStatus status;
        const auto end = LinkClock::now() + duration;
        for (auto next = LinkClock::now(); next < end; next += interval) {
            std::this_thread::sleep_until(next);
            status = rates.sample(counters());
        }
        return status;
    }

    PseudoTerminal pty;
    FrameQueue recorder{1 << 14};
    FrameQueue plot{1 << 14};
    SerialLink link;
    ChannelTable table;
};

TEST_F(LinkHealthOnALine, measuredRatesMatchThePacedWriter) {
    struct RateCase {
        std::string name;
        double frames_per_second;
        int length;
    };
    const std::vector<RateCase> cases{
        {"10 frames/s", 10, channel_count},
        {"50 frames/s", 50, channel_count},
        {"the line's maximum", max_frames_per_second, channel_count},
        {"50 frames/s of 8 channels", 50, 8},
    };
    for (const RateCase& c : cases) {
        SCOPED_TRACE(c.name);
        LinkRates rates;
        PacedWriter writer(pty, c.frames_per_second, c.length);
        // The first second and a bit fills the window; the second one is measured.
        sample_for(rates, 1200ms);
        const LinkStatus status = sample_for(rates, 1000ms);
        writer.stop();
        const double bytes_per_second = c.frames_per_second * (c.length + 1);
        std::printf("link rates, %s: measured %.1f frames/s %.1f bytes/s, paced %.1f frames/s %.1f bytes/s\n",
                    c.name.c_str(), status.frames_per_second, status.bytes_per_second, c.frames_per_second,
                    bytes_per_second);
        // A window of about a second holds the frames of one period more or less, and a
        // loaded machine may hold up the writer or the sampler by a few more.
        EXPECT_NEAR(status.frames_per_second, c.frames_per_second, 0.1 * c.frames_per_second + 2);
        EXPECT_NEAR(status.bytes_per_second, bytes_per_second, (0.1 * c.frames_per_second + 2) * (c.length + 1));
        EXPECT_TRUE(status.live);
        EXPECT_EQ(status.frame_length, c.length);
    }
    // Neither the steady 8 channels nor the switches between 12 and 8 cost a bad frame.
    EXPECT_EQ(counters().bad_frames.load(), 0u);
}

TEST_F(LinkHealthOnALine, noSignalWithinAFewTenthsOfSilenceAndLiveWithTheFirstFrameBack) {
    LinkRates rates;
    PacedWriter writer(pty, 50, channel_count);
    ASSERT_TRUE(eventually([&] { return rates.sample(counters()).live; }));
    sample_for(rates, 300ms);
    writer.stop();

    const bool went_silent = eventually([&] { return !rates.sample(counters()).live; }, 2s);
    const auto silent_for = LinkClock::now() - writer.last_write();
    ASSERT_TRUE(went_silent);
    // The last frame written is never judged (no sync after it), so the signal goes about
    // one frame before 500 ms after it.
    EXPECT_LE(silent_for, 600ms);
    EXPECT_GE(silent_for, 400ms);
    EXPECT_FALSE(sample_for(rates, 300ms, 10ms).live);

    // The sync that comes back first closes the frame written before the silence: a
    // complete frame, but an old one, which brings no signal back.
    const std::uint64_t frames_before = counters().frames.load();
    pty.write({sync_byte});
    ASSERT_TRUE(eventually([&] { return counters().frames.load() == frames_before + 1; }, 2s));
    EXPECT_FALSE(rates.sample(counters()).live);

    pty.write(numbered_frame(0, channel_count));
    pty.write({sync_byte});
    EXPECT_TRUE(eventually([&] { return rates.sample(counters()).live; }, 2s));
    EXPECT_EQ(counters().frames.load(), frames_before + 2);
}

TEST_F(LinkHealthOnALine, everySinkReceivesEveryCompleteFrameInOrder) {
    // Taken before the writer starts: its first frame may arrive before the writer's
    // constructor has returned.
    const auto started = LinkClock::now();
    PacedWriter writer(pty, max_frames_per_second, channel_count);
    std::this_thread::sleep_for(1s);
    writer.stop();
    // The sync that starts the next frame closes the last one written.
    pty.write({sync_byte});
    const auto written = static_cast<std::uint64_t>(writer.frames_written());
    ASSERT_TRUE(eventually([&] { return counters().frames.load() == written; }))
        << counters().frames.load() << " frames counted of " << written << " written";

    for (FrameQueue* sink : {&recorder, &plot}) {
        SCOPED_TRACE(sink == &recorder ? "recorder" : "plot");
        EXPECT_EQ(sink->dropped(), 0u);
        std::uint64_t received = 0;
        int expected_number = 0;
        LinkClock::time_point previous = started;
        while (auto frame = sink->pop()) {
            EXPECT_EQ(number_of(*frame), expected_number);
            EXPECT_EQ(frame->length, channel_count);
            EXPECT_GE(frame->arrival, previous);
            // One frame out of place is reported once, not again for every frame after it.
            expected_number = number_of(*frame) + 1;
            previous = frame->arrival;
            ++received;
        }
        EXPECT_EQ(received, written);
        EXPECT_LE(previous, LinkClock::now());
    }
    EXPECT_EQ(counters().bad_frames.load(), 0u);
    EXPECT_EQ(counters().bytes.load(), written * (channel_count + 1) + 1);
}

}  // namespace
}  // namespace varnet
