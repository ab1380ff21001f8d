// SPDX-License-Identifier: GPL-3.0-or-later
#include "wake_signal.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <unistd.h>

#if defined(__linux__)
#include <sys/eventfd.h>
#endif

namespace varnet {

namespace {

[[noreturn]] void fail(const char* what) {
    throw std::runtime_error(std::string("cannot create a wake-up descriptor: ") + what + ": " +
                             std::strerror(errno));
}

}  // namespace

WakeSignal::WakeSignal() {
#if defined(__linux__)
    read_fd_ = write_fd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (read_fd_ < 0) fail("eventfd");
#else
    int ends[2];
    if (::pipe(ends) != 0) fail("pipe");
    for (int fd : ends) {
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        ::fcntl(fd, F_SETFL, O_NONBLOCK);
    }
    read_fd_ = ends[0];
    write_fd_ = ends[1];
#endif
}

WakeSignal::~WakeSignal() {
    ::close(read_fd_);
    if (write_fd_ != read_fd_) ::close(write_fd_);
}

void WakeSignal::notify() const {
    // Only write() here, so that a signal handler may call it; a full pipe or a
    // saturated counter already means "readable", so a failed write loses nothing.
    const int saved_errno = errno;
    // Eight bytes, as an eventfd expects; a pipe takes them as they come.
    const std::uint64_t one = 1;
    [[maybe_unused]] auto written = ::write(write_fd_, &one, sizeof one);
    errno = saved_errno;
}

void WakeSignal::clear() const {
    char buffer[64];
    while (::read(read_fd_, buffer, sizeof buffer) > 0) {
    }
}

bool WakeSignal::wait_until(std::chrono::steady_clock::time_point deadline) const {
    for (;;) {
        // Rounded up, so that the wait never ends before the deadline.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd entry{read_fd_, POLLIN, 0};
        const int ready = ::poll(&entry, 1, static_cast<int>(std::clamp<long long>(left.count(), 0, INT_MAX)));
        if (ready > 0) return true;
        if (ready == 0 || errno != EINTR) return false;
    }
}

}  // namespace varnet
