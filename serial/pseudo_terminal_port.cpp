// SPDX-License-Identifier: GPL-3.0-or-later
#include "pseudo_terminal_port.h"

#include "platform/line_rate_by_number.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>
#include <utility>

#if defined(__linux__)
#include <sys/inotify.h>
#endif

namespace varnet {

namespace {

// The termios speed of a standard rate; nothing for the others.
std::optional<speed_t> standard_speed(int baud) {
    constexpr std::array<std::pair<int, speed_t>, 6> speeds{
        {{9600, B9600}, {19200, B19200}, {38400, B38400}, {57600, B57600}, {115200, B115200}, {230400, B230400}}};
    const auto found = std::ranges::find(speeds, baud, &std::pair<int, speed_t>::first);
    if (found == speeds.end()) return std::nullopt;
    return found->second;
}

}  // namespace

void set_raw_line(int fd, const LineSettings& line) {
    termios wanted{};
    if (::tcgetattr(fd, &wanted) != 0) return;
    ::cfmakeraw(&wanted);
    wanted.c_cflag |= CLOCAL | CREAD;
    wanted.c_cflag &= ~static_cast<tcflag_t>(PARENB | PARODD | CSTOPB);
    if (line.parity == Parity::even) wanted.c_cflag |= PARENB;
    if (line.stop_bits == 2) wanted.c_cflag |= CSTOPB;
    const auto speed = standard_speed(line.baud);
    if (speed) {
        ::cfsetispeed(&wanted, *speed);
        ::cfsetospeed(&wanted, *speed);
    }
    ::tcsetattr(fd, TCSANOW, &wanted);
    // 420000 and 100000 have no named constant: the system takes them as a number.
    if (!speed) set_line_rate_by_number(fd, line.baud);
}

std::string system_error(const std::string& what) { return what + ": " + std::strerror(errno) + "."; }

PseudoTerminalPort::~PseudoTerminalPort() { close(); }

std::optional<std::string> PseudoTerminalPort::open(const LineSettings& line) {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0) return system_error("cannot create a pseudo-terminal");
    const char* name = nullptr;
    if (::grantpt(master) != 0 || ::unlockpt(master) != 0 || (name = ::ptsname(master)) == nullptr) {
        std::string failure = system_error("cannot set up the pseudo-terminal");
        ::close(master);
        return failure;
    }
    // The port side is set up once and closed again: its settings stay with the
    // pseudo-terminal, and while nobody holds it open the master side reports a
    // hang-up, which is how a transmitter tells that its reader has come and gone.
    const int port_side = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (port_side < 0) {
        std::string failure = system_error(std::string("cannot open ") + name);
        ::close(master);
        return failure;
    }
    set_raw_line(port_side, line);
    ::close(port_side);
    // Never block on a full line: a frame that does not fit is dropped, as a reader
    // that does not keep up loses bytes on a real port.
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    ::fcntl(master, F_SETFD, FD_CLOEXEC);
    master_fd_ = master;
    port_path_ = name;
    if (auto failure = watch_port_side()) {
        close();
        return failure;
    }
    return std::nullopt;
}

void PseudoTerminalPort::close() {
    if (master_fd_ >= 0) ::close(master_fd_);
    if (port_watch_ >= 0) ::close(port_watch_);
    master_fd_ = port_watch_ = -1;
}

bool PseudoTerminalPort::reader_present() const {
    pollfd entry{master_fd_, 0, 0};
    return ::poll(&entry, 1, 0) == 0 || !(entry.revents & POLLHUP);
}

#if defined(__linux__)

namespace {

// Reads and drops what the watch has reported; its only news is "look again".
void drain(int watch) {
    char events[4096];
    while (::read(watch, events, sizeof events) > 0) {
    }
}

}  // namespace

// The kernel reports every open and close of the port side to this watch, so that the
// wait for a reader sleeps until one comes, and frames start at once when it does.
std::optional<std::string> PseudoTerminalPort::watch_port_side() {
    port_watch_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (port_watch_ < 0) return system_error("cannot watch the pseudo-terminal for its reader");
    if (::inotify_add_watch(port_watch_, port_path_.c_str(), IN_OPEN | IN_CLOSE) < 0) {
        return system_error("cannot watch " + port_path_ + " for its reader");
    }
    return std::nullopt;
}

bool PseudoTerminalPort::wait_for_reader(const WakeSignal& stop) const {
    while (!reader_present()) {
        std::array<pollfd, 2> waits{{{stop.fd(), POLLIN, 0}, {port_watch_, POLLIN, 0}}};
        if (::poll(waits.data(), waits.size(), -1) < 0 && errno != EINTR) return false;
        if (waits[0].revents & POLLIN) return false;
        drain(port_watch_);
    }
    return true;
}

#else

// Without a way to be told of the port side's opens, the reader is looked for every
// 20 ms, which is the frame period of the usual 50 frames a second.
std::optional<std::string> PseudoTerminalPort::watch_port_side() { return std::nullopt; }

bool PseudoTerminalPort::wait_for_reader(const WakeSignal& stop) const {
    constexpr std::chrono::milliseconds period{20};
    for (auto next = std::chrono::steady_clock::now(); !reader_present(); next += period) {
        if (stop.wait_until(next)) return false;
    }
    return true;
}

#endif

}  // namespace varnet
