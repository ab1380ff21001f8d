// SPDX-License-Identifier: GPL-3.0-or-later
#include "serial_port.h"

#include <windows.h>

#include <array>

namespace varnet {

namespace {

constexpr std::array com_names{"COM1", "COM2", "COM3", "COM4", "COM5", "COM6"};

// The handle is overlapped so that a wait can be ended from another thread: on a
// synchronous handle SetCommMask blocks while WaitCommEvent is pending, and closing on
// a silent line would hang.
HANDLE open_overlapped(const std::string& device) {
    return ::CreateFileA(device.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                         FILE_FLAG_OVERLAPPED, nullptr);
}

OpenFailure open_failure(DWORD error, const std::string& port_name) {
    const std::string label = "cannot open serial port " + port_name;
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return {OpenError::not_found, label + ": no such port. Check that the cable's adapter is plugged in and "
                                              "choose the port it appears as."};
    // Windows answers a second opener of a port with "access denied": the port is
    // taken, not forbidden.
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
        return {OpenError::in_use, label + ": in use by another program. Close the program that uses the port, "
                                           "then try again."};
    case ERROR_INVALID_FUNCTION:
    case ERROR_INVALID_NAME:
        return {OpenError::not_serial, label + ": not a serial device. Choose one of COM1 to COM6."};
    default:
        return {OpenError::other, label + ": system error " + std::to_string(error) + "."};
    }
}

bool is_lost_device_error(DWORD error) {
    return error == ERROR_ACCESS_DENIED || error == ERROR_BAD_COMMAND || error == ERROR_DEVICE_REMOVED ||
           error == ERROR_DEVICE_NOT_CONNECTED || error == ERROR_GEN_FAILURE || error == ERROR_INVALID_HANDLE;
}

// Any rate the driver takes, eight data bits, the parity and the stop bits; no flow
// control in either direction and no byte replaced or left out on the way in. Windows
// cannot drop a byte that fails its parity check: with fParity the driver counts the
// error, and the byte still arrives.
void make_line(DCB& state, const LineSettings& line) {
    state.BaudRate = static_cast<DWORD>(line.baud);
    state.ByteSize = 8;
    state.fParity = line.parity == Parity::even;
    state.Parity = line.parity == Parity::even ? EVENPARITY : NOPARITY;
    state.StopBits = line.stop_bits == 2 ? TWOSTOPBITS : ONESTOPBIT;
    state.fBinary = TRUE;
    state.fOutxCtsFlow = FALSE;
    state.fOutxDsrFlow = FALSE;
    state.fDsrSensitivity = FALSE;
    state.fDtrControl = DTR_CONTROL_ENABLE;
    state.fRtsControl = RTS_CONTROL_ENABLE;
    state.fOutX = FALSE;
    state.fInX = FALSE;
    state.fErrorChar = FALSE;
    state.fNull = FALSE;
    state.fAbortOnError = FALSE;
}

// The line's own fields. fParity is left out: it only switches the error count on, and
// Parity tells what the line runs at.
bool reports_line(const DCB& actual, const LineSettings& line) {
    DCB wanted = actual;
    make_line(wanted, line);
    return actual.BaudRate == wanted.BaudRate && actual.ByteSize == wanted.ByteSize &&
           actual.Parity == wanted.Parity && actual.StopBits == wanted.StopBits;
}

class Event {
public:
    Event() : handle_(::CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}
    ~Event() { ::CloseHandle(handle_); }
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

}  // namespace

std::optional<std::string> device_path_for_port(std::string_view port_name) {
    for (const char* name : com_names) {
        if (port_name == name) return std::string("\\\\.\\") + name;
    }
    if (port_name.starts_with("\\\\.\\")) return std::string(port_name);
    return std::nullopt;
}

bool port_device_present(std::string_view port_name) {
    const auto device = device_path_for_port(port_name);
    if (!device) return false;
    // The DOS device name without the "\\.\" prefix; the system knows it as long as the
    // port's driver has it, whether or not another program holds the port open.
    const std::string name = device->substr(4);
    std::array<char, 512> target{};
    return ::QueryDosDeviceA(name.c_str(), target.data(), static_cast<DWORD>(target.size())) != 0;
}

struct SerialPort::Impl {
    HANDLE handle = INVALID_HANDLE_VALUE;
    COMMTIMEOUTS saved_timeouts{};
    DCB saved_state{};
    bool saved_valid = false;
    Event stop;       // set by release_wait(), ends the wait of the reader
    Event io_done;    // completion of the reader's own overlapped calls

    enum class Outcome { done, stopped, failed };
    // Waits for an overlapped call that went pending, or for the stop event; a stopped
    // call is cancelled and its completion awaited, so `overlapped` can go out of scope.
    Outcome finish(BOOL started, OVERLAPPED& overlapped, DWORD& transferred) {
        if (!started && ::GetLastError() != ERROR_IO_PENDING) return Outcome::failed;
        const std::array events{overlapped.hEvent, stop.get()};
        if (started || ::WaitForMultipleObjects(events.size(), events.data(), FALSE, INFINITE) == WAIT_OBJECT_0) {
            return ::GetOverlappedResult(handle, &overlapped, &transferred, TRUE) ? Outcome::done : Outcome::failed;
        }
        ::CancelIoEx(handle, &overlapped);
        ::GetOverlappedResult(handle, &overlapped, &transferred, TRUE);
        return Outcome::stopped;
    }

    OVERLAPPED fresh_overlapped() {
        OVERLAPPED overlapped{};
        ::ResetEvent(io_done.get());
        overlapped.hEvent = io_done.get();
        return overlapped;
    }
};

SerialPort::SerialPort() : impl_(std::make_unique<Impl>()) {}

SerialPort::~SerialPort() { close(); }

std::optional<OpenFailure> SerialPort::open(const std::string& port_name) {
    const auto device = device_path_for_port(port_name);
    if (!device) return open_failure(ERROR_FILE_NOT_FOUND, port_name);
    const HANDLE handle = open_overlapped(*device);
    if (handle == INVALID_HANDLE_VALUE) return open_failure(::GetLastError(), port_name);
    DCB probe{};
    probe.DCBlength = sizeof probe;
    if (!::GetCommState(handle, &probe)) {
        ::CloseHandle(handle);
        return open_failure(ERROR_INVALID_FUNCTION, port_name);
    }
    impl_->handle = handle;
    impl_->saved_valid = false;
    ::ResetEvent(impl_->stop.get());
    return std::nullopt;
}

bool SerialPort::is_open() const { return impl_->handle != INVALID_HANDLE_VALUE; }

void SerialPort::save_settings() {
    impl_->saved_state.DCBlength = sizeof impl_->saved_state;
    impl_->saved_valid = ::GetCommTimeouts(impl_->handle, &impl_->saved_timeouts) &&
                         ::GetCommState(impl_->handle, &impl_->saved_state);
}

bool SerialPort::set_line_settings(const LineSettings& line) {
    // An interval of 0xFFFF ms and no total limit: a read returns once its bytes are
    // there, and one byte is only asked for when one is queued.
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = 0xFFFF;
    ::SetCommTimeouts(impl_->handle, &timeouts);

    DCB state{};
    state.DCBlength = sizeof state;
    ::GetCommState(impl_->handle, &state);
    make_line(state, line);
    ::SetCommState(impl_->handle, &state);

    DCB actual{};
    actual.DCBlength = sizeof actual;
    return ::GetCommState(impl_->handle, &actual) && reports_line(actual, line);
}

void SerialPort::restore_settings() {
    if (!impl_->saved_valid) return;
    ::SetCommTimeouts(impl_->handle, &impl_->saved_timeouts);
    ::SetCommState(impl_->handle, &impl_->saved_state);
}

namespace {

// Bytes waiting in the input queue, 0 when the port cannot tell. Clears pending line
// errors without looking at them.
DWORD queued_bytes(HANDLE handle) {
    DWORD errors = 0;
    COMSTAT status{};
    if (!::ClearCommError(handle, &errors, &status)) return 0;
    return status.cbInQue;
}

}  // namespace

void SerialPort::watch_for_bytes() {
    ::ResetEvent(impl_->stop.get());
    ::SetCommMask(impl_->handle, EV_RXCHAR);
}

void SerialPort::release_wait() {
    ::SetEvent(impl_->stop.get());
    // Completes a pending WaitCommEvent, as on any handle; the event covers the moment
    // before the reader starts its next wait.
    ::SetCommMask(impl_->handle, 0);
}

SerialPort::Wait SerialPort::wait_for_byte() {
    // EV_RXCHAR signals only bytes that arrive after the wait starts.
    if (queued_bytes(impl_->handle) > 0) return Wait::byte_arrived;
    OVERLAPPED overlapped = impl_->fresh_overlapped();
    DWORD mask = 0;
    DWORD unused = 0;
    const BOOL started = ::WaitCommEvent(impl_->handle, &mask, &overlapped);
    switch (impl_->finish(started, overlapped, unused)) {
    case Impl::Outcome::stopped: return Wait::released;
    case Impl::Outcome::failed:
        return is_lost_device_error(::GetLastError()) ? Wait::device_lost : Wait::released;
    case Impl::Outcome::done: break;
    }
    if (mask & EV_RXCHAR) return Wait::byte_arrived;
    return Wait::released;
}

SerialPort::Read SerialPort::read_byte(std::uint8_t& byte) {
    OVERLAPPED overlapped = impl_->fresh_overlapped();
    DWORD count = 0;
    const BOOL started = ::ReadFile(impl_->handle, &byte, 1, &count, &overlapped);
    switch (impl_->finish(started, overlapped, count)) {
    case Impl::Outcome::stopped: return Read::nothing;
    case Impl::Outcome::failed:
        return is_lost_device_error(::GetLastError()) ? Read::device_lost : Read::nothing;
    case Impl::Outcome::done: break;
    }
    return count == 1 ? Read::byte : Read::nothing;
}

void SerialPort::abort_reads() { ::PurgeComm(impl_->handle, PURGE_RXABORT); }

void SerialPort::close() {
    if (impl_->handle == INVALID_HANDLE_VALUE) return;
    ::CloseHandle(impl_->handle);
    impl_->handle = INVALID_HANDLE_VALUE;
}

}  // namespace varnet
