// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/present_ports.h"

#include <QSerialPortInfo>

namespace varnet {

// Asks Qt SerialPort afresh on each call and copies every port's device path, not its short name,
// and its description.
std::vector<PresentPort> SystemPorts::present_ports() {
    std::vector<PresentPort> ports;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        ports.push_back({info.systemLocation(), info.description()});
    return ports;
}

}  // namespace varnet
