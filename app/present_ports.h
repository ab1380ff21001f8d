// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The serial ports the computer has now, as the COMx menu lists them each time it opens.
// The program asks the system; tests hand in a list of their own.

#include <QString>

#include <vector>

namespace varnet {

struct PresentPort {
    QString location;  // the device path
    QString description;
};

class PortLister {
public:
    virtual ~PortLister() = default;
    virtual std::vector<PresentPort> present_ports() = 0;
};

// The system's list, through Qt SerialPort.
class SystemPorts final : public PortLister {
public:
    std::vector<PresentPort> present_ports() override;
};

}  // namespace varnet
