// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reads the port side of a software transmitter's pseudo-terminal as a bare reader
// would, noting when each frame's sync byte came.

#include "serial/channel_table.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace varnet::test {

class PortReader {
public:
    using Clock = std::chrono::steady_clock;

    explicit PortReader(const std::string& port) : fd_(::open(port.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC)) {}
    ~PortReader() {
        if (fd_ >= 0) ::close(fd_);
    }
    PortReader(const PortReader&) = delete;
    PortReader& operator=(const PortReader&) = delete;

    bool is_open() const { return fd_ >= 0; }

    // The arrival of each sync byte until `deadline`, or until the transmitter closes its
    // side; it stops early once `most` have come (a read may bring a few more).
    std::vector<Clock::time_point> syncs_until(Clock::time_point deadline, std::size_t most = SIZE_MAX) {
        std::vector<Clock::time_point> syncs;
        while (syncs.size() < most) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) break;
            pollfd entry{fd_, POLLIN, 0};
            if (::poll(&entry, 1, static_cast<int>(left)) < 0 && errno != EINTR) break;
            std::uint8_t bytes[256];
            const ssize_t got = ::read(fd_, bytes, sizeof bytes);
            if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) {
                hung_up_ = true;
                break;
            }
            const auto now = Clock::now();
            for (ssize_t i = 0; i < got; ++i) {
                if (bytes[i] == sync_byte) syncs.push_back(now);
            }
        }
        return syncs;
    }

    // Whether the transmitter has closed its side.
    bool hung_up() const { return hung_up_; }

private:
    int fd_;
    bool hung_up_ = false;
};

}  // namespace varnet::test
