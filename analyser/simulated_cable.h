// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The simulated transmitter that runs inside the program (started by --simulate or by
// the COMx menu's "Simulated transmitter"), so that MONITOR mode works without a cable.

#include "serial/protocol.h"

#include <memory>
#include <optional>
#include <string>

namespace varnet {

class SimulatedTransmitter;

// What the menus and the status bar call it: its device is new at every run and means
// nothing to a user.
inline constexpr const char* simulated_transmitter_name = "Simulated transmitter";

class SimulatedCable {
public:
    SimulatedCable();
    ~SimulatedCable();
    SimulatedCable(const SimulatedCable&) = delete;
    SimulatedCable& operator=(const SimulatedCable&) = delete;

    // Starts it sending `protocol` on a new pseudo-terminal unless it already runs (with
    // whatever protocol). Returns a message for a person when it cannot start.
    std::optional<std::string> start(Protocol protocol = Protocol::cable);
    // Stops it and starts it anew sending `protocol`, on a new pseudo-terminal: a reader
    // of the old one must have closed it first.
    std::optional<std::string> restart(Protocol protocol);

    // What it sends, or sent last.
    Protocol protocol() const { return protocol_; }

    // The port path a reader opens; empty while it does not run.
    std::string port() const;

    // Stops it; nothing when it does not run.
    void stop();

private:
    std::unique_ptr<SimulatedTransmitter> transmitter_;
    Protocol protocol_ = Protocol::cable;
};

}  // namespace varnet
