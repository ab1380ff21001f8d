// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Test helpers for the serial path: a real pseudo-terminal pair standing in for the
// transmitter cable, and a wait on a condition with a time-out.

#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace varnet::test {

// Raw mode at both ends. The test writes the cable's bytes on the master side; the code
// under test opens the port side by its path, as it would a serial port. The test keeps
// its own descriptor on the port side for looking at the line settings.
class PseudoTerminal {
public:
    PseudoTerminal();
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    const std::string& port_path() const { return port_path_; }
    int port_fd() const { return port_fd_; }
    void write(std::initializer_list<std::uint8_t> bytes) const;
    void write(std::span<const std::uint8_t> bytes) const;
    // The far end goes away, as an unplugged adapter does.
    void close_master();

private:
    int master_fd_ = -1;
    int port_fd_ = -1;
    std::string port_path_;
};

// Reads from `fd` until `count` bytes came, or nothing more comes for five seconds.
std::vector<std::uint8_t> read_bytes(int fd, std::size_t count);

// Waits until `condition` holds, checking every millisecond; false after `timeout`.
template <class Condition>
bool eventually(Condition condition, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace varnet::test
