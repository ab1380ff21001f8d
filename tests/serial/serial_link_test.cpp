// SPDX-License-Identifier: GPL-3.0-or-later
#include "serial/serial_link.h"

#include "tests/serial/pseudo_terminal.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <ostream>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace varnet {

// Failures name the kind instead of showing its bytes.
void PrintTo(OpenError kind, std::ostream* out) {
    // The enumerator's value is the index, so the names must stand in the order of OpenError; at()
    // throws for a value past the end.
    constexpr std::array names{"not_found", "in_use", "permission_denied", "not_serial", "other"};
    *out << names.at(static_cast<size_t>(kind));
}

namespace {

// The cable's 12 channels of the table's values.
using CableValues = std::array<std::int32_t, channel_count>;
// The table has room for the receivers' channels too, so only the leading channel_count values are
// compared with a cable frame.
CableValues cable_part(const ChannelValues& values) {
    CableValues part;
    std::copy_n(values.begin(), channel_count, part.begin());
    return part;
}

using test::eventually;
using test::PseudoTerminal;

// Reads the table directly, because take_channels would also ask for a new frame and so change
// what the reader does next. The channels are loaded one by one, not as a snapshot, so the tests
// call this after waiting for the reader to get through the bytes they wrote.
CableValues table_of(const ChannelTable& table) {
    CableValues values;
    for (int i = 0; i < channel_count; ++i) values[i] = table.chan_raw[i].load();
    return values;
}

class SerialLinkTest : public ::testing::Test {
protected:
    void SetUp() override { link.port_name = pty.port_path(); }
    // Runs before the members are destroyed, and also after a failed check. The table is declared
    // last and so destroyed first, and a reader still running would store into it.
    void TearDown() override { close_port(link); }

    void open() {
        const auto failure = open_port(link, table);
        ASSERT_FALSE(failure) << failure->message;
        ASSERT_TRUE(link.comm_open);
    }

    PseudoTerminal pty;
    SerialLink link;
    ChannelTable table;
};

TEST_F(SerialLinkTest, framesWrittenOnTheLineReachTheTable) {
    open();
    // 0xFF starts the frame and the 12 bytes after it are channels 0 to 11, so 0x30 comes back as
    // 48 and 0xE0 as 224. Nothing calls take_channels beforehand: a port just opened already has a
    // request standing.
    pty.write({0xFF, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80, 0x90, 0xA0, 0xB0, 0xC0, 0xD0, 0xE0});
    ASSERT_TRUE(eventually([&] { return !table.frame_wanted.load(); }));
    EXPECT_EQ(table_of(table), (CableValues{48, 64, 80, 96, 112, 128, 144, 160, 176, 192, 208, 224}));
    EXPECT_EQ(link.health.counters().bytes.load(), 13u);
    EXPECT_EQ(table.frames_completed.load(), 1u);
}

TEST_F(SerialLinkTest, oneRequestCapturesOneWholeFrame) {
    open();
    pty.write({0xFF, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    ASSERT_TRUE(eventually([&] { return !table.frame_wanted.load(); }));
    const CableValues first{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

    // Not asked for: read and dropped.
    pty.write({0xFF, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32});
    // A dropped frame leaves the table alone, so only the byte count tells that the reader has got
    // past it: two frames of 13 bytes make 26.
    ASSERT_TRUE(eventually([&] { return link.health.counters().bytes.load() == 26; }));
    EXPECT_EQ(table_of(table), first);

    // Asked for in the middle of a frame: the tail lands low, the next whole frame wins.
    EXPECT_EQ(cable_part(take_channels(table)), first);
    // 41 and 42 go into the first two channels, then 0xFF starts again at channel 0 and 51 to 62
    // overwrite them. That frame meets the request, so 71 and 72 are dropped. The 18 bytes here
    // bring the count from 26 to 44, while only two frames count as completed.
    pty.write({41, 42, 0xFF, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 0xFF, 71, 72});
    ASSERT_TRUE(eventually([&] { return link.health.counters().bytes.load() == 44; }));
    EXPECT_EQ(table_of(table), (CableValues{51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62}));
    EXPECT_EQ(table.frames_completed.load(), 2u);
}

TEST_F(SerialLinkTest, aPortOpenedTwiceIsRefused) {
    open();
    SerialLink second;
    second.port_name = pty.port_path();
    // Both links live in this process, so the claim on the port has to hold between two
    // descriptors of one process. The descriptor the fixture keeps on the port side makes no such
    // claim, or the first open would fail as well.
    const auto failure = open_port(second, table);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind, OpenError::in_use) << failure->message;
    EXPECT_NE(failure->message.find(pty.port_path()), std::string::npos) << failure->message;
    EXPECT_FALSE(second.comm_open);
    EXPECT_FALSE(second.reader_thread);
}

TEST_F(SerialLinkTest, closingOnASilentLineReturnsAndPutsTheSettingsBack) {
    termios before{};
    ASSERT_EQ(::tcgetattr(pty.port_fd(), &before), 0);
    // The fixture left the line raw, much as open_port sets it. Turning on line mode and echo, at
    // another speed, makes a missing restore show up.
    before.c_lflag |= ICANON | ECHO;
    ::cfsetspeed(&before, B9600);
    ASSERT_EQ(::tcsetattr(pty.port_fd(), TCSANOW, &before), 0);
    // Read back so that the later comparison is with what the system really kept, not with what
    // was asked for.
    ASSERT_EQ(::tcgetattr(pty.port_fd(), &before), 0);

    open();
    termios during{};
    // Settings belong to the terminal and not to a descriptor, so the fixture's own descriptor
    // sees what open_port changed through its own.
    ASSERT_EQ(::tcgetattr(pty.port_fd(), &during), 0);
    EXPECT_EQ(::cfgetispeed(&during), B19200);
    // The mask picks out data bits, parity and stop bits together; CS8 alone means eight data
    // bits, no parity and one stop bit.
    EXPECT_EQ(during.c_cflag & (CSIZE | PARENB | CSTOPB), static_cast<tcflag_t>(CS8));
    EXPECT_EQ(during.c_lflag & (ICANON | ECHO), 0u);
    EXPECT_EQ(during.c_cc[VMIN], 1);

    // No byte was ever written, so the reader has nothing to wake it but the close itself. If the
    // close could not end that wait, the test would hang here.
    close_port(link);
    EXPECT_FALSE(link.comm_handle.is_open());
    EXPECT_FALSE(link.comm_open);
    termios after{};
    ASSERT_EQ(::tcgetattr(pty.port_fd(), &after), 0);
    EXPECT_EQ(::cfgetispeed(&after), B9600);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_cflag, before.c_cflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);

    // The exclusive claim went with the close.
    open();
}

// Adds up the processor time of every thread in the process, the reader's included; a thread that
// sleeps or blocks adds nothing.
double process_cpu_seconds() {
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

TEST_F(SerialLinkTest, whenTheFarEndGoesTheReaderStopsWithoutSpinning) {
    open();
    pty.write({0xFF, 1, 2, 3});
    ASSERT_TRUE(eventually([&] { return link.health.counters().bytes.load() == 4; }));

    pty.close_master();
    // The loss has to be noticed before the measurement starts, so that the work of noticing it is
    // not counted.
    ASSERT_TRUE(eventually([&] { return link.device_lost.load(); }));
    // A reader that kept waking on the hang-up would burn most of this second.
    const double cpu_before = process_cpu_seconds();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    // A spinning reader would use close to 1 s of processor time in this second; the limit of 0.1
    // s leaves room for other work in the process.
    EXPECT_LT(process_cpu_seconds() - cpu_before, 0.1);

    close_port(link);
    EXPECT_FALSE(link.comm_handle.is_open());
    EXPECT_FALSE(link.comm_open);
}

struct OpenFailureCase {
    std::string name;
    std::string port_name;
    OpenError kind;
};

TEST(OpenPort, saysWhichPortCannotBeOpenedAndWhy) {
    char regular_file[] = "/tmp/varnet-not-a-port-XXXXXX";
    // mkstemp writes the final name over the X's, so the loop's name and the table of cases, which
    // copies the name, must come after it.
    const int file = ::mkstemp(regular_file);
    ASSERT_GE(file, 0);
    // A link that points at itself: the system refuses it for a reason of its own.
    const std::string link_loop = std::string(regular_file) + "-loop";
    ASSERT_EQ(::symlink(link_loop.c_str(), link_loop.c_str()), 0);
    const std::array cases{
        OpenFailureCase{"a device path that does not exist", "/dev/varnet-no-such-port", OpenError::not_found},
        OpenFailureCase{"a name that is neither COM1..COM6 nor a path", "COM9", OpenError::not_found},
        OpenFailureCase{"a device that is no terminal", "/dev/null", OpenError::not_serial},
        OpenFailureCase{"a regular file", regular_file, OpenError::not_serial},
        OpenFailureCase{"a path the system cannot follow", link_loop, OpenError::other},
    };
    for (const OpenFailureCase& c : cases) {
        // Each case gets a fresh link, so a flag or thread found below can only come from this
        // open.
        SerialLink link;
        ChannelTable table;
        link.port_name = c.port_name;
        const auto failure = open_port(link, table);
        ASSERT_TRUE(failure) << c.name;
        EXPECT_EQ(failure->kind, c.kind) << c.name << ": " << failure->message;
        // The message must hold the name as the user gave it, such as COM9, and not only a device
        // path made from it.
        EXPECT_NE(failure->message.find(c.port_name), std::string::npos) << c.name << ": " << failure->message;
        EXPECT_FALSE(link.comm_open) << c.name;
        EXPECT_FALSE(link.reader_thread) << c.name;
    }
    ::close(file);
    std::remove(regular_file);
    std::remove(link_loop.c_str());
}

TEST(OpenPort, closingAPortThatWasNeverOpenedDoesNothing) {
    SerialLink link;
    // TearDown in the fixture relies on this, as it also closes a link whose open failed.
    close_port(link);
    EXPECT_FALSE(link.comm_handle.is_open());
}

TEST(PortNames, mapToDevicesOfThisSystem) {
    // COM numbers start at 1 and ttyS numbers at 0, so COM6 becomes /dev/ttyS5. COM7 is past the
    // range, and the match is case-sensitive, so com1 gives nothing. A full device path comes back
    // unchanged, while a bare ttyS0 is refused.
    const std::array<std::pair<const char*, std::optional<std::string>>, 8> cases{{
        {"COM1", "/dev/ttyS0"},
        {"COM6", "/dev/ttyS5"},
        {"/dev/ttyUSB0", "/dev/ttyUSB0"},
        {"/dev/pts/7", "/dev/pts/7"},
        {"COM7", std::nullopt},
        {"com1", std::nullopt},
        {"ttyS0", std::nullopt},
        {"", std::nullopt},
    }};
    for (const auto& [name, device] : cases) EXPECT_EQ(device_path_for_port(name), device) << '"' << name << '"';
}

}  // namespace
}  // namespace varnet
