// SPDX-License-Identifier: GPL-3.0-or-later
#include "serial/simulated_transmitter.h"

#include "platform/line_rate_by_number.h"

#include "serial/serial_link.h"
#include "serial/transmitter_frames.h"
#include "tests/serial/pseudo_terminal.h"
#include "tests/serial/receiver_streams.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace varnet {
namespace {

using test::eventually;
using test::read_bytes;

// Checks the simulated transmitter from the outside: the values moving_channels gives over time,
// the frame rate settled at construction, and the bytes and line settings seen on its port. The
// tests that get a transmitter running share one order: fill TransmitterSettings, construct, call
// start() and check the failure it may return, look at the port, then end the run. A run whose
// reader has closed is ended with wait() and reports reader_gone; a run that no reader ends needs
// stop() and reports stopped. Closing the port before wait() therefore matters, because the close
// is what ends the run.
TEST(SimulatedTransmitter, movingChannelsStayWithinTravelAndMoveSmoothly) {
    const double frame = 1.0 / 50;
    auto previous = moving_channels(0);
    EXPECT_NE(previous[0], previous[1]);
    for (int step = 1; step < 50 * 30; ++step) {
        const auto channels = moving_channels(step * frame);
        ASSERT_EQ(channels.size(), static_cast<size_t>(channel_count));
        for (int k = 0; k < channel_count; ++k) {
            // Assertions rather than expectations, so that a broken curve stops at its first bad
            // frame instead of reporting thousands of them.
            ASSERT_GE(channels[k], 48) << "channel " << k + 1 << " at frame " << step;
            ASSERT_LE(channels[k], 214) << "channel " << k + 1 << " at frame " << step;
            ASSERT_LE(std::abs(channels[k] - previous[k]), 3) << "channel " << k + 1 << " at frame " << step;
        }
        // Keeps the comparison between neighbouring frames; the limit of 3 is a change per 20 ms,
        // not since the start.
        previous = channels;
    }
}

// The seconds between the first two arrivals of a channel at an end of its travel,
// with the values sampled as 50 frames a second send them.
double first_sweep_seconds(int channel) {
    const double frame = 1.0 / 50;
    // One count of slack at either end of 48..214, since samples 20 ms apart need not hit the
    // exact turning point.
    auto at_end = [](int value) { return value <= 49 || value >= 213; };
    std::vector<double> arrivals;
    bool was_at_end = true;  // a start at an end is no arrival
    // Gives up after 120 s of simulated time, so a channel that never reaches its ends cannot loop
    // forever.
    for (int step = 0; step < 50 * 120 && arrivals.size() < 2; ++step) {
        const bool is_at_end = at_end(moving_channels(step * frame)[static_cast<size_t>(channel)]);
        // Counts only the step from outside to inside an end zone. A channel that stays at 213 and
        // 214 for several frames is one arrival, at the first of them.
        if (is_at_end && !was_at_end) arrivals.push_back(step * frame);
        was_at_end = is_at_end;
    }
    // The 0 for fewer than two arrivals lies below the caller's 8 s minimum, so a channel that
    // stands still fails there.
    return arrivals.size() == 2 ? arrivals[1] - arrivals[0] : 0;
}

TEST(SimulatedTransmitter, movingChannelsSweepTheirTravelInAboutTenSecondsEachAtItsOwnPace) {
    std::vector<double> sweeps;
    for (int k = 0; k < channel_count; ++k) {
        // A multiple of the 20 ms frame, because arrivals are noted only at sampled frames.
        const double seconds = first_sweep_seconds(k);
        EXPECT_GE(seconds, 8.0) << "channel " << k + 1;
        EXPECT_LE(seconds, 14.0) << "channel " << k + 1;
        // Compares with the channels already measured, so each pair is checked once: the third
        // channel against the first and second. A gap over 0.1 s is more than five frames, well
        // beyond the sampling step.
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
        // The calling thread sleeps between two counts, and that sleep would otherwise be added to
        // the total.
        if (task.path().filename() == self) continue;
        std::ifstream status(task.path() / "status");
        for (std::string line; std::getline(status, line);) {
            // The match has to be at the start of the line: the status file also has a
            // nonvoluntary_ctxt_switches line, which contains the same text and counts
            // preemptions, not sleeps.
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0) total += std::stoll(line.substr(line.find(':') + 1));
        }
    }
    return total;
}

TEST(SimulatedTransmitter, sleepsWhileNobodyHasItsPortOpenAndSendsOnceAReaderOpensIt) {
    SimulatedTransmitter transmitter({});
    const auto failure = transmitter.start();
    ASSERT_FALSE(failure) << *failure;

    // Taken after start(), so that the switches of starting up are not counted against the waiting
    // transmitter.
    const long long before = wake_ups_of_other_threads();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // 15 frame periods
    // One switch is allowed for a thread still on its way to sleep at the first count. Waking once
    // a frame would add about 15.
    EXPECT_LE(wake_ups_of_other_threads() - before, 1) << "the transmitter woke up while nobody could read";

    // O_NOCTTY keeps the pseudo-terminal from becoming the test process's controlling terminal.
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
    // Different values in every position would reveal a shifted or swapped channel. 254 is the
    // highest value that cannot be mistaken for the 0xFF sync byte.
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
    // The values are read only after frame_wanted has gone false, the sign that a frame has been
    // stored; before that the table may still hold its initial contents.
    ASSERT_TRUE(eventually([&] { return !table.frame_wanted.load(); }));
    ChannelValues stored{};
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
    // Without this the first close would end the run with reader_gone and the second reader would
    // get nothing.
    settings.outlive_readers = true;
    SimulatedTransmitter transmitter(settings);
    const auto failure = transmitter.start();
    ASSERT_FALSE(failure) << *failure;
    for (int reader = 1; reader <= 3; ++reader) {
        SCOPED_TRACE("reader " + std::to_string(reader));
        // A fresh link and table for every round, so values stored for an earlier reader cannot
        // satisfy the check below.
        SerialLink link;
        ChannelTable table;
        link.port_name = transmitter.port_path();
        const auto open_failure = open_port(link, table);
        ASSERT_FALSE(open_failure) << open_failure->message;
        // An expectation, not an assertion: the port is still closed after a failure and the
        // remaining readers get their turn.
        EXPECT_TRUE(eventually([&] { return !table.frame_wanted.load() && table.chan_raw[11].load() == 12; }));
        close_port(link);
    }
    EXPECT_EQ(transmitter.stop(), SimulatedTransmitter::End::stopped);
}

TEST(SimulatedTransmitter, stopsWhenAskedBeforeAnyReaderCame) {
    SimulatedTransmitter transmitter({});
    const auto failure = transmitter.start();
    ASSERT_FALSE(failure) << *failure;
    // Nobody has opened the port, so the request has to reach a transmitter that is waiting for a
    // reader, not one busy sending.
    EXPECT_EQ(transmitter.stop(), SimulatedTransmitter::End::stopped);
}

TEST(SimulatedTransmitter, refusesADeviceThatIsNoSerialPort) {
    TransmitterSettings settings;
    // Opens without trouble but is no terminal, so the refusal has to come from a check of the
    // device and not from a failed open.
    settings.device_path = "/dev/null";
    SimulatedTransmitter transmitter(settings);
    const auto failure = transmitter.start();
    ASSERT_TRUE(failure);
    EXPECT_NE(failure->find("/dev/null is not a serial device"), std::string::npos) << *failure;
}

struct RateCase {
    std::string name;
    Protocol protocol;
    // None asks for the protocol's usual rate; a number is kept up to the line's limit.
    std::optional<double> asked;
    double sent;
};

TEST(SimulatedTransmitter, sendsAtTheProtocolsUsualRateOrAtMostWhatItsLineCarries) {
    const std::vector<RateCase> cases{
        {"cable, usual", Protocol::cable, std::nullopt, 50},
        {"CRSF, usual", Protocol::crsf, std::nullopt, 150},
        {"SBUS, usual: every 14 ms", Protocol::sbus, std::nullopt, 1 / 0.014},
        {"iBUS, usual: every 7 ms", Protocol::ibus, std::nullopt, 1 / 0.007},
        {"SBUS, asked for less", Protocol::sbus, 20, 20},
        // 13 bytes of 10 bits at 19200 baud.
        {"cable, asked for more", Protocol::cable, 1000, 19200.0 / 10 / 13},
        // 26 bytes of 10 bits at 420000 baud, and a 14-byte link statistics frame after
        // every 10th.
        {"CRSF, asked for more", Protocol::crsf, 100000, 420000.0 / 10 / (26 + 1.4)},
        // 25 bytes of 12 bits (start, 8 data, parity, 2 stop) at 100000 baud.
        {"SBUS, asked for more", Protocol::sbus, 1000, 100000.0 / 12 / 25},
        // 32 bytes of 10 bits at 115200 baud.
        {"iBUS, asked for more", Protocol::ibus, 1000, 115200.0 / 10 / 32},
    };
    for (const RateCase& c : cases) {
        TransmitterSettings settings;
        settings.protocol = c.protocol;
        settings.frames_per_second = c.asked;
        // The rate is known without start(), so no port is opened here. The small tolerance covers
        // rounding, as the limits are quotients such as 19200 / 10 / 13.
        EXPECT_NEAR(SimulatedTransmitter(settings).frames_per_second(), c.sent, 1e-9) << c.name;
    }
    EXPECT_DOUBLE_EQ(line_frames_per_second(Protocol::cable), max_frames_per_second);
}

struct StreamCase {
    std::string name;
    Protocol protocol;
    // May name fewer values than the protocol has channels; the rest are expected at the centre,
    // 992 for CRSF and SBUS and 1500 for iBUS.
    std::vector<std::uint16_t> fixed_values;  // none: moving
    std::vector<std::uint16_t> expected;      // every channel, for fixed values
    bool failsafe = false;
};

// What the reader of a transmitter's pseudo-terminal decodes of its first frames.
test::Decoded first_frames_read(SimulatedTransmitter& transmitter, Protocol protocol) {
    const int port = ::open(transmitter.port_path().c_str(), O_RDWR | O_NOCTTY);
    EXPECT_GE(port, 0) << transmitter.port_path();
    // Four frames' worth of bytes need not give four frames. For CRSF, 104 bytes less the 14 of
    // link statistics hold three whole frames and 12 bytes of a fourth; for SBUS, the fourth frame
    // has no following header to confirm it.
    const test::Bytes bytes = read_bytes(port, 4 * static_cast<std::size_t>(frame_bytes(protocol)));
    ::close(port);
    // The close above has ended the run, so a transmitter can be passed to this helper only once.
    EXPECT_EQ(transmitter.wait(), SimulatedTransmitter::End::reader_gone);
    return test::decoded_as(protocol, bytes);
}

TEST(SimulatedTransmitter, aReaderDecodesTheFramesOfEachReceiverProtocol) {
    const std::vector<StreamCase> cases{
        {"CRSF, fixed values",
         Protocol::crsf,
         {172, 992, 1811, 0, 2047},
         {172, 992, 1811, 0, 2047, 992, 992, 992, 992, 992, 992, 992, 992, 992, 992, 992}},
        {"SBUS, fixed values",
         Protocol::sbus,
         {0, 1, 2, 3, 172, 992, 1811, 2047, 2046, 1024, 1023, 500, 1500, 171, 1812, 15},
         {0, 1, 2, 3, 172, 992, 1811, 2047, 2046, 1024, 1023, 500, 1500, 171, 1812, 15}},
        {"SBUS in failsafe",
         Protocol::sbus,
         {1200},
         {1200, 992, 992, 992, 992, 992, 992, 992, 992, 992, 992, 992, 992, 992, 992, 992},
         true},
        {"iBUS, fixed values",
         Protocol::ibus,
         {1000, 1500, 2000, 988, 2012, 0, 65535},
         {1000, 1500, 2000, 988, 2012, 0, 65535, 1500, 1500, 1500, 1500, 1500, 1500, 1500}},
        {"CRSF, moving", Protocol::crsf, {}, {}},
        {"SBUS, moving", Protocol::sbus, {}, {}},
        {"iBUS, moving", Protocol::ibus, {}, {}},
    };
    for (const StreamCase& c : cases) {
        SCOPED_TRACE(c.name);
        TransmitterSettings settings;
        settings.protocol = c.protocol;
        settings.fixed_values = c.fixed_values;
        settings.failsafe = c.failsafe;
        SimulatedTransmitter transmitter(settings);
        const auto failure = transmitter.start();
        ASSERT_FALSE(failure) << *failure;

        const test::Decoded read = first_frames_read(transmitter, c.protocol);
        // At least two, so that the moving cases also show the values advancing from one frame to
        // the next.
        ASSERT_GE(read.frames.size(), 2U);
        EXPECT_EQ(read.bad, 0);
        for (std::size_t i = 0; i < read.frames.size(); ++i) {
            // Time follows from the frame's number, not from a clock: SBUS frame 1 belongs to
            // 0.014 s however late it was read. The exact comparison below relies on the
            // transmitter counting in the same way.
            const double sent_at = static_cast<double>(i) / transmitter.frames_per_second();
            const auto expected = c.fixed_values.empty() ? moving_values(c.protocol, sent_at) : c.expected;
            EXPECT_EQ(test::values_of(read.frames[i]), expected) << "frame " << i;
            EXPECT_EQ(read.frames[i].failsafe, c.failsafe) << "frame " << i;
            // The one failsafe setting is expected to raise both flags, failsafe and frame lost.
            EXPECT_EQ(read.frames[i].frame_lost, c.failsafe) << "frame " << i;
        }
        // A CRSF receiver tells the link's quality with the very first frame.
        ASSERT_EQ(read.statistics.size(), c.protocol == Protocol::crsf ? 1U : 0U);
        for (const LinkStatistics& link : read.statistics) {
            EXPECT_EQ(link.uplink_rssi_1_dbm, -60);
            EXPECT_EQ(link.uplink_quality_percent, 100);
            EXPECT_EQ(link.uplink_snr_db, 9);
        }
    }
}

// A pseudo-terminal stands for the device; it keeps no parity (the kernel clears it for
// any pseudo-terminal), so only the stop bits and the rate can be seen on it.
struct DeviceLineCase {
    Protocol protocol;
    bool two_stop_bits;
    std::optional<speed_t> speed;  // none: a rate without a named constant, set as a number
};

TEST(SimulatedTransmitter, givesADeviceTheProtocolsStopBitsAndRate) {
    const std::vector<DeviceLineCase> cases{
        {Protocol::cable, false, B19200},
        {Protocol::crsf, false, std::nullopt},
        {Protocol::sbus, true, std::nullopt},
        {Protocol::ibus, false, B115200},
    };
    for (const DeviceLineCase& c : cases) {
        SCOPED_TRACE(std::string(traits_of(c.protocol).name));
        test::PseudoTerminal device;
        termios line{};
        // Shows that the settings can be read at all before the transmitter touches them; the
        // result is overwritten after start().
        ASSERT_EQ(::tcgetattr(device.port_fd(), &line), 0);
        TransmitterSettings settings;
        settings.protocol = c.protocol;
        settings.device_path = device.port_path();
        SimulatedTransmitter transmitter(settings);
        const auto failure = transmitter.start();
        ASSERT_FALSE(failure) << *failure;

        // Terminal settings belong to the terminal and not to a descriptor, so this descriptor
        // shows what the transmitter set through its own.
        ASSERT_EQ(::tcgetattr(device.port_fd(), &line), 0);
        EXPECT_EQ((line.c_cflag & CSTOPB) != 0, c.two_stop_bits);
        // Eight data bits for SBUS too: its parity bit is sent in addition to them.
        EXPECT_EQ(line.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
        if (c.speed) {
            EXPECT_EQ(::cfgetospeed(&line), *c.speed);
            EXPECT_EQ(::cfgetispeed(&line), *c.speed);
        } else {
            // The termios speed constants have no entry for 420000 or 100000 baud, so these rates
            // are read back as plain numbers.
            EXPECT_EQ(line_rate_by_number(device.port_fd()), traits_of(c.protocol).line.baud);
        }
        // The test holds the device open throughout, so the run ends by request.
        EXPECT_EQ(transmitter.stop(), SimulatedTransmitter::End::stopped);
    }
}

}  // namespace
}  // namespace varnet
