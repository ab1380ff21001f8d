// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The radio `--simulate joystick` plugs in: a virtual joystick that the system lists like
// a radio in USB joystick mode, its sticks moving as the simulated transmitter's channels
// do, so that the joystick path can be tried, shown and measured without a radio.

#include "joystick/virtual_joystick.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <memory>
#include <string>
#include <variant>

namespace varnet {

class Joysticks;

// Its name in the COMx menu and the status bar, after "Joystick: ".
inline constexpr const char* simulated_radio_name = "Simulated radio";

class SimulatedRadio : public QObject {
    Q_OBJECT
public:
    // Plugs it into `joysticks` (which must outlive it) and starts moving its sticks; a
    // message for a person when the system's joystick support cannot take it.
    static std::variant<std::unique_ptr<SimulatedRadio>, std::string> plug_in(Joysticks& joysticks);

    // The port name the COMx menu lists it under.
    const std::string& port() const { return port_; }

private:
    // Throws std::runtime_error when the system takes no virtual joystick.
    explicit SimulatedRadio(Joysticks& joysticks);
    void move_sticks();

    VirtualJoystick joystick_;
    std::string port_;
    // Sets the sticks on the main thread; the reader polls them on its own.
    QTimer timer_{this};
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace varnet
