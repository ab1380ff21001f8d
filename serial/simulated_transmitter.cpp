// SPDX-License-Identifier: GPL-3.0-or-later
#include "simulated_transmitter.h"

#include "serial/pseudo_terminal_port.h"
#include "serial/transmitter_frames.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <unistd.h>
#include <variant>

namespace varnet {

namespace {

using Clock = std::chrono::steady_clock;

struct Output {
    int fd = -1;
    std::string port_path;
};
using Opened = std::variant<Output, std::string>;  // the output, or why it failed

Opened open_device(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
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
    if (pseudo_terminal_) {
        if (auto failure = terminal_.open()) return failure;
        output_fd_ = terminal_.fd();
        port_path_ = terminal_.port_path();
    } else {
        Opened opened = open_device(settings_.device_path);
        if (auto* failure = std::get_if<std::string>(&opened)) return *failure;
        // Never block on a full line: a frame that does not fit is dropped, as a reader
        // that does not keep up loses bytes on a real port.
        output_fd_ = std::get<Output>(opened).fd;
        port_path_ = std::get<Output>(opened).port_path;
    }
    thread_ = std::thread([this] { stream(); });
    return std::nullopt;
}

SimulatedTransmitter::End SimulatedTransmitter::wait() {
    if (thread_.joinable()) {
        thread_.join();
        if (pseudo_terminal_) terminal_.close();
        else ::close(output_fd_);
        output_fd_ = -1;
    }
    return end_;
}

SimulatedTransmitter::End SimulatedTransmitter::stop() {
    stop_.notify();
    return wait();
}

bool SimulatedTransmitter::reader_present() const { return !pseudo_terminal_ || terminal_.reader_present(); }

std::vector<std::uint8_t> SimulatedTransmitter::next_frame(long long index) const {
    if (!settings_.fixed_values.empty()) return encode_frame(settings_.fixed_values);
    return encode_frame(moving_channels(static_cast<double>(index) / frames_per_second_));
}

void SimulatedTransmitter::stream() {
    do {
        end_ = stream_to_reader();
    } while (end_ == End::reader_gone && settings_.outlive_readers);
}

SimulatedTransmitter::End SimulatedTransmitter::stream_to_reader() {
    // Frames that nobody reads would only cost processor time.
    if (pseudo_terminal_ && !terminal_.wait_for_reader(stop_)) return End::stopped;
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / frames_per_second_));
    auto next = Clock::now();
    for (long long index = 0; !stop_.wait_until(next); ++index, next += period) {
        // Falling far behind (a stopped process, a loaded machine) resumes at the rate
        // instead of sending the missed frames in a burst.
        next = std::max(next, Clock::now() - period);
        if (!reader_present()) return End::reader_gone;
        const auto frame = next_frame(index);
        if (::write(output_fd_, frame.data(), frame.size()) < 0 && errno != EAGAIN && errno != EINTR) {
            return errno == EIO && pseudo_terminal_ ? End::reader_gone : End::write_failed;
        }
    }
    return End::stopped;
}

}  // namespace varnet
