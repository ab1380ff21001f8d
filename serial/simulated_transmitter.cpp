// SPDX-License-Identifier: GPL-3.0-or-later
#include "simulated_transmitter.h"

#include "serial/transmitter_frames.h"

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
#include <variant>

#if defined(__linux__)
#include <sys/inotify.h>
#endif

namespace varnet {

namespace {

using Clock = std::chrono::steady_clock;

// Raw 19200 8N1 on the writing side too: no translation of 0x0D or 0xFF, no echo.
void set_raw_line(int fd) {
    termios line{};
    if (::tcgetattr(fd, &line) != 0) return;
    ::cfmakeraw(&line);
    line.c_cflag |= CLOCAL | CREAD;
    ::cfsetispeed(&line, B19200);
    ::cfsetospeed(&line, B19200);
    ::tcsetattr(fd, TCSANOW, &line);
}

std::string system_error(const std::string& what) { return what + ": " + std::strerror(errno) + "."; }

struct Output {
    int fd = -1;
    std::string port_path;
};
using Opened = std::variant<Output, std::string>;  // the output, or why it failed

Opened open_pseudo_terminal() {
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
    // hang-up, which is how the streaming tells that its reader has come and gone.
    const int port_side = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (port_side < 0) {
        std::string failure = system_error(std::string("cannot open ") + name);
        ::close(master);
        return failure;
    }
    set_raw_line(port_side);
    ::close(port_side);
    return Output{master, name};
}

#if defined(__linux__)
// Reads and drops what the watch has reported; its only news is "look again".
void drain(int watch) {
    char events[4096];
    while (::read(watch, events, sizeof events) > 0) {
    }
}
#endif

Opened open_device(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return system_error("cannot open " + path);
    if (!::isatty(fd)) {
        ::close(fd);
        return path + " is not a serial device.";
    }
    set_raw_line(fd);
    return Output{fd, path};
}

}  // namespace

SimulatedTransmitter::SimulatedTransmitter(TransmitterSettings settings)
    : settings_(std::move(settings)),
      frames_per_second_(std::min(settings_.frames_per_second, max_frames_per_second)) {}

SimulatedTransmitter::~SimulatedTransmitter() { stop(); }

std::optional<std::string> SimulatedTransmitter::start() {
    pseudo_terminal_ = settings_.device_path.empty();
    Opened opened = pseudo_terminal_ ? open_pseudo_terminal() : open_device(settings_.device_path);
    if (auto* failure = std::get_if<std::string>(&opened)) return *failure;
    const Output& output = std::get<Output>(opened);
    // Never block on a full line: a frame that does not fit is dropped, as a reader
    // that does not keep up loses bytes on a real port.
    ::fcntl(output.fd, F_SETFL, ::fcntl(output.fd, F_GETFL) | O_NONBLOCK);
    ::fcntl(output.fd, F_SETFD, FD_CLOEXEC);
    output_fd_ = output.fd;
    port_path_ = output.port_path;
    if (pseudo_terminal_) {
        if (auto failure = watch_port_side()) {
            ::close(output_fd_);
            output_fd_ = -1;
            return failure;
        }
    }
    thread_ = std::thread([this] { stream(); });
    return std::nullopt;
}

SimulatedTransmitter::End SimulatedTransmitter::wait() {
    if (thread_.joinable()) {
        thread_.join();
        ::close(output_fd_);
        output_fd_ = -1;
        end_watch();
    }
    return end_;
}

SimulatedTransmitter::End SimulatedTransmitter::stop() {
    stop_.notify();
    return wait();
}

bool SimulatedTransmitter::reader_present() const {
    if (!pseudo_terminal_) return true;
    pollfd entry{output_fd_, 0, 0};
    return ::poll(&entry, 1, 0) == 0 || !(entry.revents & POLLHUP);
}

#if defined(__linux__)

// The kernel reports every open and close of the port side to this watch, so that the
// wait for a reader sleeps until one comes, and frames start at once when it does.
std::optional<std::string> SimulatedTransmitter::watch_port_side() {
    port_watch_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (port_watch_ < 0) return system_error("cannot watch the pseudo-terminal for its reader");
    if (::inotify_add_watch(port_watch_, port_path_.c_str(), IN_OPEN | IN_CLOSE) < 0) {
        std::string failure = system_error("cannot watch " + port_path_ + " for its reader");
        end_watch();
        return failure;
    }
    return std::nullopt;
}

bool SimulatedTransmitter::wait_for_reader() const {
    while (!reader_present()) {
        std::array<pollfd, 2> waits{{{stop_.fd(), POLLIN, 0}, {port_watch_, POLLIN, 0}}};
        if (::poll(waits.data(), waits.size(), -1) < 0 && errno != EINTR) return false;
        if (waits[0].revents & POLLIN) return false;
        drain(port_watch_);
    }
    return true;
}

#else

// Without a way to be told of the port side's opens, the reader is looked for once a
// frame period.
std::optional<std::string> SimulatedTransmitter::watch_port_side() { return std::nullopt; }

bool SimulatedTransmitter::wait_for_reader() const {
    const auto period = std::chrono::duration<double>(1.0 / frames_per_second_);
    for (auto next = Clock::now(); !reader_present(); next += std::chrono::duration_cast<Clock::duration>(period)) {
        if (stop_.wait_until(next)) return false;
    }
    return true;
}

#endif

void SimulatedTransmitter::end_watch() {
    if (port_watch_ >= 0) ::close(port_watch_);
    port_watch_ = -1;
}

std::vector<std::uint8_t> SimulatedTransmitter::next_frame(long long index) const {
    if (!settings_.fixed_values.empty()) return encode_frame(settings_.fixed_values);
    return encode_frame(moving_channels(static_cast<double>(index) / frames_per_second_));
}

void SimulatedTransmitter::stream() {
    // Frames that nobody reads would only cost processor time.
    if (pseudo_terminal_ && !wait_for_reader()) {
        end_ = End::stopped;
        return;
    }
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / frames_per_second_));
    auto next = Clock::now();
    for (long long index = 0; !stop_.wait_until(next); ++index, next += period) {
        // Falling far behind (a stopped process, a loaded machine) resumes at the rate
        // instead of sending the missed frames in a burst.
        next = std::max(next, Clock::now() - period);
        if (!reader_present()) {
            end_ = End::reader_gone;
            return;
        }
        const auto frame = next_frame(index);
        if (::write(output_fd_, frame.data(), frame.size()) < 0 && errno != EAGAIN && errno != EINTR) {
            end_ = errno == EIO && pseudo_terminal_ ? End::reader_gone : End::write_failed;
            return;
        }
    }
    end_ = End::stopped;
}

}  // namespace varnet
