// SPDX-License-Identifier: GPL-3.0-or-later
#include "serial/simulated_transmitter.h"

#include "serial/serial_link.h"
#include "serial/transmitter_frames.h"
#include "tests/serial/pseudo_terminal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace varnet {
namespace {

using test::eventually;

TEST(SimulatedTransmitter, movingChannelsStayWithinTravelAndMoveSmoothly) {
    const double frame = 1.0 / 50;
    auto previous = moving_channels(0);
    EXPECT_NE(previous[0], previous[1]);
    for (int step = 1; step < 50 * 30; ++step) {
        const auto channels = moving_channels(step * frame);
        ASSERT_EQ(channels.size(), static_cast<size_t>(channel_count));
        for (int k = 0; k < channel_count; ++k) {
            ASSERT_GE(channels[k], 48) << "channel " << k + 1 << " at frame " << step;
            ASSERT_LE(channels[k], 214) << "channel " << k + 1 << " at frame " << step;
            ASSERT_LE(std::abs(channels[k] - previous[k]), 3) << "channel " << k + 1 << " at frame " << step;
        }
        previous = channels;
    }
}

// The seconds between the first two arrivals of a channel at an end of its travel,
// with the values sampled as 50 frames a second send them.
double first_sweep_seconds(int channel) {
    const double frame = 1.0 / 50;
    auto at_end = [](int value) { return value <= 49 || value >= 213; };
    std::vector<double> arrivals;
    bool was_at_end = true;  // a start at an end is no arrival
    for (int step = 0; step < 50 * 120 && arrivals.size() < 2; ++step) {
        const bool is_at_end = at_end(moving_channels(step * frame)[static_cast<size_t>(channel)]);
        if (is_at_end && !was_at_end) arrivals.push_back(step * frame);
        was_at_end = is_at_end;
    }
    return arrivals.size() == 2 ? arrivals[1] - arrivals[0] : 0;
}

TEST(SimulatedTransmitter, movingChannelsSweepTheirTravelInAboutTenSecondsEachAtItsOwnPace) {
    std::vector<double> sweeps;
    for (int k = 0; k < channel_count; ++k) {
        const double seconds = first_sweep_seconds(k);
        EXPECT_GE(seconds, 8.0) << "channel " << k + 1;
        EXPECT_LE(seconds, 14.0) << "channel " << k + 1;
        for (size_t other = 0; other < sweeps.size(); ++other) {
            EXPECT_GT(std::abs(seconds - sweeps[other]), 0.1) << "channels " << other + 1 << " and " << k + 1;
        }
        sweeps.push_back(seconds);
    }
}

// How often the threads other than this one have gone to sleep and been woken up: a
// thread that waits without polling adds nothing while nothing happens.
long long wake_ups_of_other_threads() {
    long long total = 0;
    const std::string self = std::to_string(::gettid());
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        if (task.path().filename() == self) continue;
        std::ifstream status(task.path() / "status");
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0) total += std::stoll(line.substr(line.find(':') + 1));
        }
    }
    return total;
}

// Reads from `fd` until `count` bytes came, or nothing more comes for five seconds.
std::vector<std::uint8_t> read_bytes(int fd, size_t count) {
    std::vector<std::uint8_t> bytes;
    std::array<std::uint8_t, 64> chunk{};
    pollfd readable{fd, POLLIN, 0};
    while (bytes.size() < count && ::poll(&readable, 1, 5000) > 0) {
        const auto got = ::read(fd, chunk.data(), std::min(chunk.size(), count - bytes.size()));
        if (got <= 0) break;
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + got);
    }
    return bytes;
}

TEST(SimulatedTransmitter, sleepsWhileNobodyHasItsPortOpenAndSendsOnceAReaderOpensIt) {
    SimulatedTransmitter transmitter({});
    const auto failure = transmitter.start();
    ASSERT_FALSE(failure) << *failure;

    const long long before = wake_ups_of_other_threads();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // 15 frame periods
    EXPECT_LE(wake_ups_of_other_threads() - before, 1) << "the transmitter woke up while nobody could read";

    const int port = ::open(transmitter.port_path().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(port, 0) << transmitter.port_path();
    // The first bytes on the line are the first frame: nothing was sent, or counted,
    // before the reader came.
    EXPECT_EQ(read_bytes(port, channel_count + 1), encode_frame(moving_channels(0)));
    ::close(port);
    EXPECT_EQ(transmitter.wait(), SimulatedTransmitter::End::reader_gone);
}

TEST(SimulatedTransmitter, feedsTheReaderAndEndsWhenTheReaderCloses) {
    TransmitterSettings settings;
    settings.frames_per_second = 200;
    settings.fixed_values = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 254};
    SimulatedTransmitter transmitter(settings);
    const auto failure = transmitter.start();
    ASSERT_FALSE(failure) << *failure;
    // More than 19200 baud carries is sent at that limit.
    EXPECT_DOUBLE_EQ(transmitter.frames_per_second(), max_frames_per_second);

    SerialLink link;
    ChannelTable table;
    link.port_name = transmitter.port_path();
    const auto open_failure = open_port(link, table);
    ASSERT_FALSE(open_failure) << open_failure->message;
    ASSERT_TRUE(eventually([&] { return !table.frame_wanted.load(); }));
    ChannelValues stored;
    for (int i = 0; i < channel_count; ++i) stored[i] = table.chan_raw[i].load();
    EXPECT_EQ(stored, (ChannelValues{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 254}));

    close_port(link);
    EXPECT_EQ(transmitter.wait(), SimulatedTransmitter::End::reader_gone);
}

// The program's own simulator: a port given up for a while (for a replay) and opened
// again streams again, however often.
TEST(SimulatedTransmitter, outlivingItsReadersFeedsEachReaderThatComes) {
    TransmitterSettings settings;
    settings.fixed_values = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    settings.outlive_readers = true;
    SimulatedTransmitter transmitter(settings);
    const auto failure = transmitter.start();
    ASSERT_FALSE(failure) << *failure;
    for (int reader = 1; reader <= 3; ++reader) {
        SCOPED_TRACE("reader " + std::to_string(reader));
        SerialLink link;
        ChannelTable table;
        link.port_name = transmitter.port_path();
        const auto open_failure = open_port(link, table);
        ASSERT_FALSE(open_failure) << open_failure->message;
        EXPECT_TRUE(eventually([&] { return !table.frame_wanted.load() && table.chan_raw[11].load() == 12; }));
        close_port(link);
    }
    EXPECT_EQ(transmitter.stop(), SimulatedTransmitter::End::stopped);
}

TEST(SimulatedTransmitter, stopsWhenAskedBeforeAnyReaderCame) {
    SimulatedTransmitter transmitter({});
    const auto failure = transmitter.start();
    ASSERT_FALSE(failure) << *failure;
    EXPECT_EQ(transmitter.stop(), SimulatedTransmitter::End::stopped);
}

TEST(SimulatedTransmitter, refusesADeviceThatIsNoSerialPort) {
    TransmitterSettings settings;
    settings.device_path = "/dev/null";
    SimulatedTransmitter transmitter(settings);
    const auto failure = transmitter.start();
    ASSERT_TRUE(failure);
    EXPECT_NE(failure->find("/dev/null is not a serial device"), std::string::npos) << *failure;
}

}  // namespace
}  // namespace varnet
