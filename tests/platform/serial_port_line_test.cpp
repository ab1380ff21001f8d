// SPDX-License-Identifier: GPL-3.0-or-later
// The line settings a port is given, as the kernel keeps them: looked at from the
// test's own descriptor on the port side of a pseudo-terminal, through the kernel's
// termios2 call, which shows a rate given by number as well as a named one.
#include "platform/serial_port.h"

#include "tests/serial/pseudo_terminal.h"

#include <gtest/gtest.h>

// The kernel's own terminal structure; <termios.h>, whose struct has the same name,
// stays out of this file.
#include <asm/ioctls.h>
#include <asm/termbits.h>
#include <sys/ioctl.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace varnet {
namespace {

termios2 kernel_settings(int fd) {
    termios2 settings{};
    if (::ioctl(fd, TCGETS2, &settings) != 0) throw std::runtime_error(std::string("TCGETS2: ") + std::strerror(errno));
    return settings;
}

// Leaves the port as another program might: at `rate_bits` (a named rate, or BOTHER
// for `baud` by number), eight data bits, one stop bit, no parity; the input at the same
// rate, or at a named rate of its own.
void leave_port_at(int fd, tcflag_t rate_bits, speed_t baud, tcflag_t input_rate_bits = 0) {
    termios2 settings = kernel_settings(fd);
    settings.c_cflag &= ~(CBAUD | CIBAUD | CSTOPB | PARENB);
    settings.c_cflag |= rate_bits | input_rate_bits << IBSHIFT;
    settings.c_ispeed = settings.c_ospeed = baud;
    if (::ioctl(fd, TCSETS2, &settings) != 0) throw std::runtime_error(std::string("TCSETS2: ") + std::strerror(errno));
}

class SerialPortLine : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(port.open(pty.port_path())); }

    test::PseudoTerminal pty;
    SerialPort port;
};

// One port given one line after another, so that what one line set and the next does
// not want (a rate by number, two stop bits, the parity check) has to be taken away;
// found with an input rate of its own, which none of the lines wants either.
TEST_F(SerialPortLine, eachLineIsWhatTheKernelKeepsForThePort) {
    leave_port_at(pty.port_fd(), B38400, 38400, B9600);
    ASSERT_EQ(kernel_settings(pty.port_fd()).c_ispeed, 9600u);
    struct LineCase {
        std::string name;
        LineSettings line;
        tcflag_t rate_bits;  // the named rate's constant, or BOTHER for a rate by number
        bool reported_back;
    };
    const std::vector<LineCase> cases{
        {"19200 8N1", {}, B19200, true},
        {"420000 8N1", {420000, Parity::none, 1}, BOTHER, true},
        {"115200 8N1, after a rate by number", {115200, Parity::none, 1}, B115200, true},
        {"416666 8N1", {416666, Parity::none, 1}, BOTHER, true},
        // A pseudo-terminal has no parity bit to send: the kernel clears PARENB, and
        // the port does not report even parity back.
        {"100000 8E2", {100000, Parity::even, 2}, BOTHER, false},
        {"19200 8N1, after parity and two stop bits", {}, B19200, true},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(port.set_line_settings(c.line), c.reported_back);
        const termios2 actual = kernel_settings(pty.port_fd());
        EXPECT_EQ(actual.c_cflag & CBAUD, c.rate_bits);
        EXPECT_EQ(actual.c_cflag & CIBAUD, 0u) << "the input rate follows the output rate";
        EXPECT_EQ(actual.c_ospeed, static_cast<speed_t>(c.line.baud));
        EXPECT_EQ(actual.c_ispeed, static_cast<speed_t>(c.line.baud));
        EXPECT_EQ(actual.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
        EXPECT_EQ((actual.c_cflag & CSTOPB) != 0, c.line.stop_bits == 2);
        EXPECT_EQ(actual.c_cflag & (PARODD | CRTSCTS), 0u);
        const bool even = c.line.parity == Parity::even;
        EXPECT_EQ((actual.c_iflag & INPCK) != 0, even);
        EXPECT_EQ((actual.c_iflag & IGNPAR) != 0, even) << "a byte with a bad parity is dropped";
        EXPECT_EQ(actual.c_iflag & (PARMRK | ISTRIP | IXON | IXOFF), 0u);
        EXPECT_EQ(actual.c_lflag & (ICANON | ECHO), 0u);
        EXPECT_EQ(actual.c_cc[VMIN], 1);
        EXPECT_EQ(actual.c_cc[VTIME], 0);
    }
}

TEST_F(SerialPortLine, restoringPutsBackTheRateThePortWasFoundAt) {
    struct RestoreCase {
        std::string name;
        tcflag_t found_rate_bits;
        speed_t found_baud;
        int used_baud;
    };
    const std::vector<RestoreCase> cases{
        {"a named rate, after a rate by number", B9600, 9600, 420000},
        {"a rate by number, after a named rate", BOTHER, 250000, 19200},
        {"a rate by number, after another one", BOTHER, 250000, 420000},
    };
    for (const RestoreCase& c : cases) {
        SCOPED_TRACE(c.name);
        leave_port_at(pty.port_fd(), c.found_rate_bits, c.found_baud);
        const termios2 found = kernel_settings(pty.port_fd());
        ASSERT_EQ(found.c_ospeed, c.found_baud);

        port.save_settings();
        EXPECT_TRUE(port.set_line_settings({c.used_baud, Parity::none, 1}));
        ASSERT_EQ(kernel_settings(pty.port_fd()).c_ospeed, static_cast<speed_t>(c.used_baud));
        port.restore_settings();

        const termios2 after = kernel_settings(pty.port_fd());
        EXPECT_EQ(after.c_ospeed, found.c_ospeed);
        EXPECT_EQ(after.c_ispeed, found.c_ispeed);
        EXPECT_EQ(after.c_cflag, found.c_cflag);
        EXPECT_EQ(after.c_iflag, found.c_iflag);
        EXPECT_EQ(after.c_lflag, found.c_lflag);
    }
}

}  // namespace
}  // namespace varnet
