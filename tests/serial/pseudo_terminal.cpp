// SPDX-License-Identifier: GPL-3.0-or-later
#include "pseudo_terminal.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <termios.h>
#include <unistd.h>

namespace varnet::test {

namespace {

// Raw mode stops the terminal layer from echoing, translating or holding bytes back until a line
// ends, so binary frames cross the pair unchanged.
void make_raw(int fd) {
    termios line{};
    ::tcgetattr(fd, &line);
    ::cfmakeraw(&line);
    ::tcsetattr(fd, TCSANOW, &line);
}

[[noreturn]] void fail(const char* what) { throw std::runtime_error(std::string(what) + ": " + std::strerror(errno)); }

}  // namespace

PseudoTerminal::PseudoTerminal() {
    master_fd_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    // Linux refuses to open the port side while the pair is locked, so unlockpt must come before
    // the open below.
    if (master_fd_ < 0 || ::grantpt(master_fd_) != 0 || ::unlockpt(master_fd_) != 0) fail("posix_openpt");
    port_path_ = ::ptsname(master_fd_);
    port_fd_ = ::open(port_path_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (port_fd_ < 0) fail("open port side");
    make_raw(port_fd_);
    make_raw(master_fd_);
}

PseudoTerminal::~PseudoTerminal() {
    close_master();
    ::close(port_fd_);
}

void PseudoTerminal::write(std::initializer_list<std::uint8_t> bytes) const {
    write(std::span<const std::uint8_t>(bytes.begin(), bytes.size()));
}

void PseudoTerminal::write(std::span<const std::uint8_t> bytes) const {
    if (::write(master_fd_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) fail("write");
}

void PseudoTerminal::close_master() {
    if (master_fd_ >= 0) ::close(master_fd_);
    // The -1 makes a second call do nothing, which matters because the destructor calls this again
    // after a test has closed the master itself.
    master_fd_ = -1;
}

std::vector<std::uint8_t> read_bytes(int fd, std::size_t count) {
    std::vector<std::uint8_t> bytes;
    std::array<std::uint8_t, 64> chunk{};
    pollfd readable{fd, POLLIN, 0};
    while (bytes.size() < count && ::poll(&readable, 1, 5000) > 0) {
        // Asks for no more than is still missing: for a count of 100, at most 64 bytes and then
        // the rest, so later bytes stay queued for the next call.
        const auto got = ::read(fd, chunk.data(), std::min(chunk.size(), count - bytes.size()));
        // After a hang-up poll keeps reporting the descriptor as ready, so without this break the
        // loop would spin.
        if (got <= 0) break;
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + got);
    }
    return bytes;
}

}  // namespace varnet::test
