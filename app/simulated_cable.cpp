// SPDX-License-Identifier: GPL-3.0-or-later
#include "simulated_cable.h"

#ifndef _WIN32
#include "serial/simulated_transmitter.h"

#include <memory>
#endif

namespace varnet {

#ifndef _WIN32

namespace {
// Keeps one transmitter for the whole process, with null meaning that it does not run: starting
// fills this pointer, the port query reads it and stopping empties it. The Windows branch keeps no
// state.
std::unique_ptr<SimulatedTransmitter> transmitter;
}

std::optional<std::string> start_simulated_cable() {
    if (transmitter) return std::nullopt;
    auto started = std::make_unique<SimulatedTransmitter>(TransmitterSettings{});
    if (auto failure = started->start()) return "The simulated transmitter could not start: " + *failure;
    // Stored only after start() succeeds, so a failed start leaves the pointer null and a later
    // call tries again.
    transmitter = std::move(started);
    return std::nullopt;
}

std::string simulated_cable_port() { return transmitter ? transmitter->port_path() : std::string(); }

void stop_simulated_cable() { transmitter.reset(); }

#else

// Pseudo-terminals, which the simulation streams into, do not exist on Windows.
std::optional<std::string> start_simulated_cable() {
    return "The simulated transmitter needs pseudo-terminals, which Windows does not have.";
}
std::string simulated_cable_port() { return {}; }
void stop_simulated_cable() {}

#endif

}  // namespace varnet
