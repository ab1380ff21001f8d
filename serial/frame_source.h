// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A source of channel frames that is not a serial port (the joysticks): it knows port
// names of its own, and open_port starts its reader in place of the serial reader. Its
// reader fills the same channel table, counts into the same LinkHealth, hands each frame
// to the same sinks, and sets device_lost when the device goes; so the tick, the link's
// health, the recorder and the channel plot see one kind of source.

#include "platform/serial_port.h"
#include "platform/thread.h"
#include "serial/protocol.h"

#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace varnet {

struct ChannelTable;
struct SerialLink;

class FrameSource {
public:
    virtual ~FrameSource() = default;

    // The port names of the devices there now, in the order the system lists them.
    virtual std::vector<std::string> present_ports() = 0;
    // Whether `port` is one of this source's names, its device present or not.
    virtual bool names(std::string_view port) const = 0;
    // Whether the device `port` names is there now: what a wait for a lost device
    // checks before it opens again.
    virtual bool present(std::string_view port) = 0;
    // The format its frames' values are in.
    virtual Protocol protocol() const = 0;
    // Starts reading the device `link.port_name` names into `table` (made ready for
    // protocol() by the caller) and `link`'s health, sinks and device_lost. The reader
    // is stopped by request_stop() and join(), within a few milliseconds.
    virtual std::variant<std::unique_ptr<Thread>, OpenFailure> start_reader(SerialLink& link, ChannelTable& table) = 0;
};

}  // namespace varnet
