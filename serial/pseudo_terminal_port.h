// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A new pseudo-terminal for the software transmitters (simulated, replay) to write
// into: its port side is what a reader opens like any serial port. It tells whether a
// reader holds the port side open, and waits for one without using processor time.
// POSIX only.

#include "platform/serial_port.h"
#include "platform/wake_signal.h"

#include <optional>
#include <string>

namespace varnet {

// Raw, by default 19200 8N1, on a writing side too: no translation of 0x0D or 0xFF, no
// echo. `line`'s parity and stop bits always; its rate only when it is one of the
// standard rates up to 230400, which plain termios can ask for everywhere: at any other
// rate (CRSF's 420000, SBUS's 100000) the device keeps the rate it has.
void set_raw_line(int fd, const LineSettings& line = {});

// "what: the system's reason." for a person.
std::string system_error(const std::string& what);

class PseudoTerminalPort {
public:
    PseudoTerminalPort() = default;
    ~PseudoTerminalPort();
    PseudoTerminalPort(const PseudoTerminalPort&) = delete;
    PseudoTerminalPort& operator=(const PseudoTerminalPort&) = delete;

    // Creates the pseudo-terminal, its port side raw with `line`'s settings (as
    // set_raw_line gives them), with a writing side that never blocks. A message for a
    // person on failure, and nothing is left open.
    std::optional<std::string> open(const LineSettings& line = {});
    // Closes both the writing side and the watch for readers.
    void close();

    // The descriptor to write the frames' bytes to.
    int fd() const { return master_fd_; }
    const std::string& port_path() const { return port_path_; }

    // Whether a reader holds the port side open now.
    bool reader_present() const;
    // Returns once a reader holds the port side open; false when `stop` is notified first.
    bool wait_for_reader(const WakeSignal& stop) const;

private:
    std::optional<std::string> watch_port_side();

    int master_fd_ = -1;
    int port_watch_ = -1;  // reports the opens of the port side, where the system can
    std::string port_path_;
};

}  // namespace varnet
