// SPDX-License-Identifier: GPL-3.0-or-later
#include "serial_port.h"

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

void SerialPort::save_settings() { impl_->saved_valid = ::tcgetattr(impl_->fd, &impl_->saved) == 0; }

bool SerialPort::set_line_settings(const LineSettings& /*line*/) {
    termios wanted{};
    if (::tcgetattr(impl_->fd, &wanted) != 0) return false;
    ::cfmakeraw(&wanted);
    wanted.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
    wanted.c_cflag |= CS8 | CLOCAL | CREAD;
    wanted.c_iflag &= ~(IXON | IXOFF | IXANY);
    wanted.c_cc[VMIN] = 1;
    wanted.c_cc[VTIME] = 0;
    ::cfsetispeed(&wanted, B19200);
    ::cfsetospeed(&wanted, B19200);
    ::tcsetattr(impl_->fd, TCSANOW, &wanted);

    // tcsetattr succeeds when any one change took, so read back what the port has.
    termios actual{};
    if (::tcgetattr(impl_->fd, &actual) != 0) return false;
    const auto line_bits = CSIZE | PARENB | CSTOPB | CRTSCTS;
    return ::cfgetispeed(&actual) == B19200 && ::cfgetospeed(&actual) == B19200 &&
           (actual.c_cflag & line_bits) == CS8 && (actual.c_lflag & ICANON) == 0 &&
           actual.c_cc[VMIN] == 1 && actual.c_cc[VTIME] == 0;
}

void SerialPort::restore_settings() {
    if (impl_->saved_valid) ::tcsetattr(impl_->fd, TCSANOW, &impl_->saved);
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
