// SPDX-License-Identifier: GPL-3.0-or-later
#include "analyser/simulated_cable.h"

#ifndef _WIN32
#include "serial/simulated_transmitter.h"
#endif

namespace varnet {

SimulatedCable::SimulatedCable() = default;

SimulatedCable::~SimulatedCable() { stop(); }

std::optional<std::string> SimulatedCable::restart(Protocol protocol) {
    stop();
    return start(protocol);
}

#ifndef _WIN32

std::optional<std::string> SimulatedCable::start(Protocol protocol) {
    if (transmitter_) return std::nullopt;
    // The program may give its port up for a replay and come back to it.
    TransmitterSettings settings;
    settings.outlive_readers = true;
    settings.protocol = protocol;
    auto started = std::make_unique<SimulatedTransmitter>(settings);
    if (auto failure = started->start()) return "The simulated transmitter could not start: " + *failure;
    transmitter_ = std::move(started);
    protocol_ = protocol;
    return std::nullopt;
}

std::string SimulatedCable::port() const { return transmitter_ ? transmitter_->port_path() : std::string(); }

void SimulatedCable::stop() { transmitter_.reset(); }

#else

// Pseudo-terminals, which the simulation streams into, do not exist on Windows.
std::optional<std::string> SimulatedCable::start(Protocol) {
    return "The simulated transmitter needs pseudo-terminals, which Windows does not have.";
}
std::string SimulatedCable::port() const { return {}; }
void SimulatedCable::stop() {}

#endif

}  // namespace varnet
