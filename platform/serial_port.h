// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The serial port as the analyser uses it: opened exclusively, run at the line settings
// the stream's format asks for, read one byte at a time, with a wait for the next byte
// that another thread can end at once. One implementation over POSIX terminals, one
// over the Win32 comm calls.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace varnet {

// The device behind a port name: "COM1" to "COM6" are the names the menu offers and
// stand for the system's first six serial ports; a name starting with "/" is a device
// path used as it stands. Any other name has no device.
std::optional<std::string> device_path_for_port(std::string_view port_name);

// Whether the device behind a port name is there now (an adapter plugged in, a link
// pointing at a device): what a wait for a lost cable checks before it opens again.
// Never opens the device.
bool port_device_present(std::string_view port_name);

// How the line is run: the rate in bits a second (any rate the device takes, standard or
// not, such as 420000 or 100000), eight data bits, the parity and the stop bits.
enum class Parity { none, even };
struct LineSettings {
    int baud = 19200;
    Parity parity = Parity::none;
    int stop_bits = 1;  // 1 or 2

    friend bool operator==(const LineSettings&, const LineSettings&) = default;
};

// Why a port did not open. Callers act on the kind (an exit status, which hint to
// give); the message is for a person: it names the port, says why in plain words and
// what to do.
enum class OpenError { not_found, in_use, permission_denied, not_serial, other };

struct OpenFailure {
    OpenError kind;
    std::string message;
};

class SerialPort {
public:
    enum class Wait { byte_arrived, released, device_lost };
    enum class Read { byte, nothing, device_lost };

    SerialPort();
    ~SerialPort();
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // Opens the port for this program alone. On failure says why, and stays closed.
    std::optional<OpenFailure> open(const std::string& port_name);
    bool is_open() const;

    // Remembers the port's settings as found, for restore_settings().
    void save_settings();
    // `line` (by default 19200 baud 8N1), no flow control, no translation, reads that
    // return as soon as one byte is there. Returns whether the port reports these
    // settings back; a port that refuses them still delivers what it receives.
    bool set_line_settings(const LineSettings& line = {});
    // Puts the saved settings back; a device that has gone is ignored.
    void restore_settings();

    // Makes wait_for_byte() wait for arriving bytes (again).
    void watch_for_bytes();
    // Ends a pending wait_for_byte() at once, and every later one until the next
    // watch_for_bytes(). The only call that may come from another thread while a
    // reader uses the port.
    void release_wait();
    // Blocks, using no processor time, until a byte can be read, the wait is released,
    // or the device is gone (unplugged, or the other end of a pseudo-terminal closed).
    // Returns at once while bytes are queued, so a reader needs no look at the queue of
    // its own before it waits.
    Wait wait_for_byte();

    // Reads at most one byte, without blocking for long: call it when a byte is queued
    // or has just been signalled.
    Read read_byte(std::uint8_t& byte);
    // Ends any read still outstanding.
    void abort_reads();

    // Gives up the exclusive claim and closes. Does nothing on a closed port.
    void close();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace varnet
