// SPDX-License-Identifier: GPL-3.0-or-later
#include "serial_port.h"

#include "platform/line_rate_by_number.h"
#include "platform/wake_signal.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#if defined(__APPLE__)
#include <algorithm>
#include <sys/select.h>
#endif

namespace varnet {

namespace {

constexpr std::array com_devices{"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2",
                                 "/dev/ttyS3", "/dev/ttyS4", "/dev/ttyS5"};

std::string port_label(const std::string& port_name, const std::string& path) {
    std::string label = "cannot open serial port " + port_name;
    if (path != port_name) label += " (" + path + ")";
    return label;
}

std::string group_of(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return "that owns it";
    if (const group* entry = ::getgrgid(info.st_gid)) return entry->gr_name;
    return std::to_string(info.st_gid);
}

std::string in_use_message(const std::string& label) {
    return label + ": in use by another program. Close the program that uses the port, then try again.";
}

std::string permission_message(const std::string& label, const std::string& path) {
    const std::string group = group_of(path);
    return label + ": permission denied. The device belongs to the group '" + group +
           "'; add yourself to it with 'sudo usermod -aG " + group +
           " $USER', then log out and log in again.";
}

OpenFailure open_failure(int error, const std::string& label, const std::string& path) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return {OpenError::not_found, label + ": no such port. Check that the cable's adapter is plugged in and "
                                              "choose the port it appears as."};
    case ENXIO:
    case ENODEV:
    case EIO:
        return {OpenError::not_found, label + ": no such port; the system lists the device but no hardware "
                                              "answers behind it. Choose the port the cable's adapter appears as."};
    case EACCES:
    case EPERM:
        return {OpenError::permission_denied, permission_message(label, path)};
    case EBUSY:
        return {OpenError::in_use, in_use_message(label)};
    default:
        return {OpenError::other, label + ": " + std::strerror(error) + "."};
    }
}

bool is_lost_device_error(int error) { return error == EIO || error == ENXIO || error == ENODEV; }

// The rate constant the terminal calls have for `baud`, where they have one. Zero has
// none here: B0 would hang the line up.
std::optional<speed_t> named_rate(int baud) {
    struct NamedRate {
        int baud;
        speed_t constant;
    };
    constexpr std::array rates{
        NamedRate{50, B50},           NamedRate{75, B75},           NamedRate{110, B110},
        NamedRate{134, B134},         NamedRate{150, B150},         NamedRate{200, B200},
        NamedRate{300, B300},         NamedRate{600, B600},         NamedRate{1200, B1200},
        NamedRate{1800, B1800},       NamedRate{2400, B2400},       NamedRate{4800, B4800},
        NamedRate{9600, B9600},       NamedRate{19200, B19200},     NamedRate{38400, B38400},
        NamedRate{57600, B57600},     NamedRate{115200, B115200},   NamedRate{230400, B230400},
#ifdef __linux__
        NamedRate{460800, B460800},   NamedRate{500000, B500000},   NamedRate{576000, B576000},
        NamedRate{921600, B921600},   NamedRate{1000000, B1000000}, NamedRate{1152000, B1152000},
        NamedRate{1500000, B1500000}, NamedRate{2000000, B2000000}, NamedRate{2500000, B2500000},
        NamedRate{3000000, B3000000}, NamedRate{3500000, B3500000}, NamedRate{4000000, B4000000},
#endif
    };
    for (const NamedRate& rate : rates) {
        if (rate.baud == baud) return rate.constant;
    }
    return std::nullopt;
}

// Linux keeps an input rate apart from the output rate in CIBAUD, where a rate by number
// or another program may have left one; cleared, the input follows the output rate.
#ifdef CIBAUD
constexpr tcflag_t separate_input_rate = CIBAUD;
#else
constexpr tcflag_t separate_input_rate = 0;
#endif

constexpr tcflag_t frame_bits = CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS;
constexpr tcflag_t parity_check_bits = INPCK | IGNPAR | PARMRK;

// Eight data bits, the parity and the stop bits, with no hardware flow control.
tcflag_t frame_flags(const LineSettings& line) {
    tcflag_t flags = CS8;
    if (line.parity == Parity::even) flags |= PARENB;
    if (line.stop_bits == 2) flags |= CSTOPB;
    return flags;
}

// With a parity bit, a byte that fails its check is dropped: delivered, it would be a
// wrong value, and marked (PARMRK) it would become three bytes, 0xFF 0x00 and itself,
// that a frame decoder cannot tell from data. Without one there is nothing to check.
tcflag_t parity_checks(const LineSettings& line) { return line.parity == Parity::even ? INPCK | IGNPAR : 0; }

// Raw bytes in both directions, the line's frame, no flow control, and reads that return
// as soon as one byte is there. The rate is left to the caller.
void make_line(termios& settings, const LineSettings& line) {
    ::cfmakeraw(&settings);
    settings.c_cflag &= ~(frame_bits | separate_input_rate);
    settings.c_cflag |= frame_flags(line) | CLOCAL | CREAD;
    settings.c_iflag &= ~(IXON | IXOFF | IXANY | parity_check_bits);
    settings.c_iflag |= parity_checks(line);
    settings.c_cc[VMIN] = 1;
    settings.c_cc[VTIME] = 0;
}

bool reports_line(const termios& actual, const LineSettings& line) {
    return (actual.c_cflag & frame_bits) == frame_flags(line) &&
           (actual.c_iflag & parity_check_bits) == parity_checks(line) && (actual.c_lflag & ICANON) == 0 &&
           actual.c_cc[VMIN] == 1 && actual.c_cc[VTIME] == 0;
}

// A named rate shows in the settings themselves; a rate by number only when asked for.
bool runs_at(int fd, const termios& actual, int baud) {
    if (const auto named = named_rate(baud)) {
        return ::cfgetispeed(&actual) == *named && ::cfgetospeed(&actual) == *named;
    }
    return line_rate_by_number(fd) == baud;
}

}  // namespace

std::optional<std::string> device_path_for_port(std::string_view port_name) {
    if (port_name.starts_with('/')) return std::string(port_name);
    for (size_t i = 0; i < com_devices.size(); ++i) {
        if (port_name == "COM" + std::to_string(i + 1)) return com_devices[i];
    }
    return std::nullopt;
}

bool port_device_present(std::string_view port_name) {
    const auto path = device_path_for_port(port_name);
    struct stat info {};
    // stat follows a symbolic link, so a by-id link left dangling by an unplugged
    // adapter counts as absent.
    return path && ::stat(path->c_str(), &info) == 0;
}

struct SerialPort::Impl {
    int fd = -1;
    termios saved{};
    bool saved_valid = false;
    // The saved rate when the port ran at a rate by number, which `saved` cannot hold.
    std::optional<int> saved_rate_by_number;
    WakeSignal release;
    // What one read() brought in and read_byte() has not handed out yet. Taking all
    // that is queued in one system call, rather than one call a byte, keeps the reader
    // far below 1 % of a core at the full 19200 baud; to the caller it is the same
    // input queue, delivered a byte at a time.
    std::array<std::uint8_t, 256> buffer{};
    size_t next = 0;
    size_t end = 0;

    int buffered() const { return static_cast<int>(end - next); }
};

SerialPort::SerialPort() : impl_(std::make_unique<Impl>()) {}

SerialPort::~SerialPort() { close(); }

std::optional<OpenFailure> SerialPort::open(const std::string& port_name) {
    const auto path = device_path_for_port(port_name);
    if (!path) {
        return OpenFailure{OpenError::not_found,
                           "cannot open serial port " + port_name +
                               ": no such port. Give COM1 to COM6 or a device path such as /dev/ttyUSB0."};
    }
    const std::string label = port_label(port_name, *path);
    const int fd = ::open(path->c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return open_failure(errno, label, *path);

    if (!::isatty(fd)) {
        ::close(fd);
        return OpenFailure{OpenError::not_serial, label + ": not a serial device. Give the name of a serial port, "
                                                          "such as COM1 or /dev/ttyUSB0."};
    }
    // TIOCEXCL keeps other users out but not root; the lock is what refuses a second
    // opener whoever it is, as long as it locks too (this program always does).
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return OpenFailure{OpenError::in_use, in_use_message(label)};
    }
    ::ioctl(fd, TIOCEXCL);
    impl_->fd = fd;
    impl_->saved_valid = false;
    impl_->next = impl_->end = 0;
    impl_->release.clear();
    return std::nullopt;
}

bool SerialPort::is_open() const { return impl_->fd >= 0; }

void SerialPort::save_settings() {
    impl_->saved_valid = ::tcgetattr(impl_->fd, &impl_->saved) == 0;
    impl_->saved_rate_by_number = line_rate_by_number(impl_->fd);
}

bool SerialPort::set_line_settings(const LineSettings& line) {
    // A rate of zero is how a terminal is told to hang up.
    if (line.baud <= 0) return false;
    termios wanted{};
    if (::tcgetattr(impl_->fd, &wanted) != 0) return false;
    make_line(wanted, line);
    const auto named = named_rate(line.baud);
    if (named) {
        ::cfsetispeed(&wanted, *named);
        ::cfsetospeed(&wanted, *named);
    }
    ::tcsetattr(impl_->fd, TCSANOW, &wanted);
    if (!named && !set_line_rate_by_number(impl_->fd, line.baud)) return false;

    // tcsetattr succeeds when any one change took, so read back what the port has.
    termios actual{};
    if (::tcgetattr(impl_->fd, &actual) != 0) return false;
    return runs_at(impl_->fd, actual, line.baud) && reports_line(actual, line);
}

void SerialPort::restore_settings() {
    if (!impl_->saved_valid) return;
    ::tcsetattr(impl_->fd, TCSANOW, &impl_->saved);
    if (impl_->saved_rate_by_number) set_line_rate_by_number(impl_->fd, *impl_->saved_rate_by_number);
}

void SerialPort::watch_for_bytes() { impl_->release.clear(); }

void SerialPort::release_wait() { impl_->release.notify(); }

SerialPort::Wait SerialPort::wait_for_byte() {
    // Bytes a read has already taken in are handed out without asking the system again.
    if (impl_->buffered() > 0) return Wait::byte_arrived;
    for (;;) {
#if defined(__APPLE__)
        // poll() does not serve devices on macOS; select() on the same two does.
        fd_set readable, failed;
        FD_ZERO(&readable);
        FD_ZERO(&failed);
        FD_SET(impl_->fd, &readable);
        FD_SET(impl_->fd, &failed);
        FD_SET(impl_->release.fd(), &readable);
        const int ready = ::select(std::max(impl_->fd, impl_->release.fd()) + 1, &readable, nullptr, &failed, nullptr);
        if (ready < 0) {
            if (errno == EINTR) continue;
            return Wait::device_lost;
        }
        if (FD_ISSET(impl_->release.fd(), &readable)) return Wait::released;
        // A vanished device reads as readable; read_byte() then finds it gone.
        if (FD_ISSET(impl_->fd, &failed)) return Wait::device_lost;
        return Wait::byte_arrived;
#else
        std::array<pollfd, 2> entries{pollfd{impl_->fd, POLLIN, 0}, pollfd{impl_->release.fd(), POLLIN, 0}};
        if (::poll(entries.data(), entries.size(), -1) < 0) {
            if (errno == EINTR) continue;
            return Wait::device_lost;
        }
        if (entries[1].revents & POLLIN) return Wait::released;
        // Bytes still queued are delivered before a hang-up counts; after that the port
        // reports POLLHUP or POLLERR for ever, so returning at once would spin.
        if (entries[0].revents & POLLIN) return Wait::byte_arrived;
        return Wait::device_lost;
#endif
    }
}

SerialPort::Read SerialPort::read_byte(std::uint8_t& byte) {
    if (impl_->buffered() == 0) {
        const ssize_t count = ::read(impl_->fd, impl_->buffer.data(), impl_->buffer.size());
        // Nothing to read right after readiness means the other end is gone for good.
        if (count == 0) return Read::device_lost;
        if (count < 0) return is_lost_device_error(errno) ? Read::device_lost : Read::nothing;
        impl_->next = 0;
        impl_->end = static_cast<size_t>(count);
    }
    byte = impl_->buffer[impl_->next++];
    return Read::byte;
}

// Reads never block here (the descriptor is non-blocking), so none is ever outstanding.
void SerialPort::abort_reads() {}

void SerialPort::close() {
    if (impl_->fd < 0) return;
    ::ioctl(impl_->fd, TIOCNXCL);
    ::close(impl_->fd);  // also drops the lock
    impl_->fd = -1;
}

}  // namespace varnet
