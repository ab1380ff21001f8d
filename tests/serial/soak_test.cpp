// SPDX-License-Identifier: GPL-3.0-or-later
// The serial path left running: the real `varnet txsim` at the cable's full rate, with
// line noise mixed into its stream, read through the real port link and reader thread
// while a tick copies the channels and asks for the next frame as the analyser's refresh
// tick does. Runs VARNET_SOAK_SECONDS seconds (20 when unset).

#include "serial/serial_link.h"

#include "tests/cli/child_process.h"
#include "tests/serial/pseudo_terminal.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <poll.h>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <unistd.h>

namespace varnet {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using test::ChildProcess;
using test::PseudoTerminal;

constexpr std::chrono::seconds default_duration = 20s;
// Long enough for the first allocations of every part to have happened.
constexpr std::chrono::seconds warm_up = 2s;
constexpr std::chrono::seconds shortest_duration = 2 * warm_up;
// Ten times the analyser's tick, so that a soak run goes through as many frame requests
// as a session ten times as long.
constexpr std::chrono::milliseconds tick_interval = 10ms;
// How long the stream may go without a completed frame before it counts as stuck; far
// more than the 7 ms a frame takes on the cable.
constexpr std::chrono::seconds stall_limit = 10s;
// Growth of the resident memory that still counts as none: the allocator's and the
// system's own rounding, not a leak that grows with the run.
constexpr long memory_slack_kib = 2048;

// The run's length, or none (after reporting why) when the variable makes no sense.
std::optional<std::chrono::seconds> soak_duration() {
    const char* text = std::getenv("VARNET_SOAK_SECONDS");
    if (text == nullptr) return default_duration;
    char* end = nullptr;
    const long seconds = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || seconds < shortest_duration.count()) {
        ADD_FAILURE() << "VARNET_SOAK_SECONDS is '" << text << "'; give a whole number of seconds, at least "
                      << shortest_duration.count() << ", or leave it unset for " << default_duration.count() << ".";
        return std::nullopt;
    }
    return std::chrono::seconds(seconds);
}

// This process's resident memory in KiB, from the VmRSS line of /proc/self/status.
long resident_kib() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmRSS:")) return std::stol(line.substr(line.find_first_not_of(" \t", 6)));
    }
    ADD_FAILURE() << "/proc/self/status has no VmRSS line";
    return 0;
}

bool is_channel_value(std::int32_t value) { return value >= 0 && value <= 254; }

// Passes txsim's stream on into the pseudo-terminal that the port under test reads,
// slipping a random byte in after one byte in 16 on average: line noise, now and then a
// sync byte too.
class NoisyRelay {
public:
    NoisyRelay(const std::string& source_path, const PseudoTerminal& line)
        : source_fd_(::open(source_path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC)), line_(line) {
        if (source_fd_ < 0) throw std::runtime_error("cannot open txsim's port " + source_path);
        std::cout << "soak: line noise from seed " << seed_ << std::endl;
        thread_ = std::jthread([this](std::stop_token stop) { relay(stop); });
    }
    // Stops relaying; closing the source lets txsim see its reader go.
    ~NoisyRelay() {
        thread_.request_stop();
        thread_.join();
        ::close(source_fd_);
    }
    NoisyRelay(const NoisyRelay&) = delete;
    NoisyRelay& operator=(const NoisyRelay&) = delete;

    std::uint64_t bytes_passed_on() const { return passed_on_.load(); }
    std::uint64_t noise_bytes() const { return noise_.load(); }
    bool source_ended() const { return source_ended_.load(); }

private:
    void relay(const std::stop_token& stop) {
        std::array<std::uint8_t, 256> buffer{};
        while (!stop.stop_requested()) {
            // A short wait, so that a stop is seen soon even on a silent line.
            pollfd entry{source_fd_, POLLIN, 0};
            if (::poll(&entry, 1, 100) <= 0) continue;
            const ssize_t count = ::read(source_fd_, buffer.data(), buffer.size());
            if (count <= 0) {
                source_ended_.store(true);
                return;
            }
            for (ssize_t i = 0; i < count; ++i) pass_on(buffer[static_cast<size_t>(i)]);
        }
    }

    void pass_on(std::uint8_t byte) {
        line_.write({byte});
        passed_on_.fetch_add(1);
        if (random_() % 16 != 0) return;
        line_.write({static_cast<std::uint8_t>(random_())});
        noise_.fetch_add(1);
    }

    int source_fd_;
    const PseudoTerminal& line_;
    const unsigned seed_ = std::random_device{}();
    std::mt19937 random_{seed_};
    std::atomic<std::uint64_t> passed_on_{0};
    std::atomic<std::uint64_t> noise_{0};
    std::atomic<bool> source_ended_{false};
    std::jthread thread_;
};

class Soak : public ::testing::Test {
protected:
    void SetUp() override {
        const auto port_path = txsim.read_line();
        ASSERT_TRUE(port_path) << txsim.error_output();
        relay = std::make_unique<NoisyRelay>(*port_path, line);
        link.port_name = line.port_path();
        const auto failure = open_port(link, table);
        ASSERT_FALSE(failure) << failure->message;
    }
    // The relay first: it writes into the line that the reader drains.
    void TearDown() override {
        relay.reset();
        close_port(link);
    }

    // More frames a second than the cable carries: txsim sends at the cable's full rate.
    ChildProcess txsim{{VARNET_EXECUTABLE, "txsim", "--rate", "1000"}};
    PseudoTerminal line;
    std::unique_ptr<NoisyRelay> relay;
    SerialLink link;
    ChannelTable table;
};

TEST_F(Soak, valuesStayInRangeFramesKeepCompletingAndMemoryStaysFlat) {
    const auto duration = soak_duration();
    ASSERT_TRUE(duration);
    const auto start = Clock::now();
    std::optional<long> memory_after_warm_up;
    long ticks = 0;
    long values_out_of_range = 0;
    std::string first_out_of_range;
    std::uint64_t frames_seen = 0;
    auto last_frame_time = start;

    for (auto now = start; now - start < *duration; now = Clock::now()) {
        std::this_thread::sleep_for(tick_interval);
        for (const std::int32_t value : take_channels(table)) {
            if (is_channel_value(value)) continue;
            if (values_out_of_range++ == 0) {
                first_out_of_range = "tick " + std::to_string(ticks) + ": " + std::to_string(value);
            }
        }
        ++ticks;
        if (const auto frames = table.frames_completed.load(); frames > frames_seen) {
            frames_seen = frames;
            last_frame_time = now;
        }
        ASSERT_TRUE(now - last_frame_time < stall_limit)
            << "no frame completed for " << stall_limit.count() << " s after " << frames_seen
            << " frames; line lost: " << link.device_lost.load() << ", txsim's stream ended: " << relay->source_ended();
        if (!memory_after_warm_up && now - start >= warm_up) memory_after_warm_up = resident_kib();
    }
    const long memory_at_end = resident_kib();

    std::cout << "soak: " << ticks << " ticks, " << frames_seen << " frames, " << link.health.counters().bytes.load()
              << " bytes received (" << relay->noise_bytes() << " of noise among " << relay->bytes_passed_on()
              << " from txsim), resident memory " << *memory_after_warm_up << " KiB after the warm-up, "
              << memory_at_end << " KiB at the end" << std::endl;
    EXPECT_EQ(values_out_of_range, 0) << "values outside 0..254 copied, the first at " << first_out_of_range;
    EXPECT_GT(relay->noise_bytes(), 0u) << "the stream went through without noise";
    EXPECT_FALSE(link.device_lost.load());
    EXPECT_LE(memory_at_end - *memory_after_warm_up, memory_slack_kib);

    // With its reader gone, the transmitter ends on its own and says it ended well.
    relay.reset();
    EXPECT_EQ(txsim.wait_for_exit(), 0) << txsim.error_output();
}

}  // namespace
}  // namespace varnet
