// SPDX-License-Identifier: GPL-3.0-or-later
#include "simulated_transmitter.h"

#include "serial/pseudo_terminal_port.h"
#include "serial/sbus_decoder.h"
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

// A CRSF receiver reports its link now and then between the channel frames.
constexpr long long frames_per_link_statistics = 10;

// What a receiver close to its transmitter reports: a strong signal and no frame lost.
constexpr LinkStatistics good_link{.arrival = {},
                                   .uplink_rssi_1_dbm = -60,
                                   .uplink_rssi_2_dbm = -60,
                                   .uplink_quality_percent = 100,
                                   .uplink_snr_db = 9,
                                   .active_antenna = 0,
                                   .rf_mode = 2,
                                   .uplink_power = 1,
                                   .downlink_rssi_dbm = -60,
                                   .downlink_quality_percent = 100,
                                   .downlink_snr_db = 9};

bool sends_link_statistics(Protocol protocol) { return protocol == Protocol::crsf; }

// The link statistics' share of the line, in bytes a channel frame.
double link_statistics_bytes_per_frame(Protocol protocol) {
    if (!sends_link_statistics(protocol)) return 0;
    return static_cast<double>(encode_link_statistics(good_link).size()) / frames_per_link_statistics;
}

double frames_per_second_sent(const TransmitterSettings& settings) {
    const double wanted = settings.frames_per_second.value_or(usual_frames_per_second(settings.protocol));
    const double line_limit =
        line_frames_per_second(settings.protocol, link_statistics_bytes_per_frame(settings.protocol));
    return std::min(wanted, line_limit);
}

std::uint8_t sbus_flags(const TransmitterSettings& settings) {
    return settings.failsafe ? sbus::failsafe_bit | sbus::frame_lost_bit : 0;
}

Opened open_device(const std::string& path, const LineSettings& line) {
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return system_error("cannot open " + path);
    if (!::isatty(fd)) {
        ::close(fd);
        return path + " is not a serial device.";
    }
    set_raw_line(fd, line);
    return Output{fd, path};
}

}  // namespace

SimulatedTransmitter::SimulatedTransmitter(TransmitterSettings settings)
    : settings_(std::move(settings)),
      frames_per_second_(frames_per_second_sent(settings_)) {}

SimulatedTransmitter::~SimulatedTransmitter() { stop(); }

std::optional<std::string> SimulatedTransmitter::start() {
    pseudo_terminal_ = settings_.device_path.empty();
    if (pseudo_terminal_) {
        if (auto failure = terminal_.open(traits_of(settings_.protocol).line)) return failure;
        output_fd_ = terminal_.fd();
        port_path_ = terminal_.port_path();
    } else {
        Opened opened = open_device(settings_.device_path, traits_of(settings_.protocol).line);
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
    const Protocol protocol = settings_.protocol;
    const auto values = settings_.fixed_values.empty()
                            ? moving_values(protocol, static_cast<double>(index) / frames_per_second_)
                            : settings_.fixed_values;
    std::vector<std::uint8_t> bytes = encode_frame(protocol, values, sbus_flags(settings_));
    // From the first frame on, so that a reader shows the link's quality at once.
    if (sends_link_statistics(protocol) && index % frames_per_link_statistics == 0) {
        const auto statistics = encode_link_statistics(good_link);
        bytes.insert(bytes.end(), statistics.begin(), statistics.end());
    }
    return bytes;
}

void SimulatedTransmitter::stream() {
    do {
        end_ = stream_to_reader();
    } while (end_ == End::reader_gone && settings_.outlive_readers);
}

SimulatedTransmitter::End SimulatedTransmitter::stream_to_reader() {
    // Frames that nobody reads would only cost processor time.
    if (pseudo_terminal_ && !terminal_.wait_for_reader(stop_)) return End::stopped;
    const auto period =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / frames_per_second_));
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
