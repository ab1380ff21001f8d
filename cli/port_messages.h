// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the commands that read the cable say when its port does not open.

#include "platform/serial_port.h"

#include <ostream>
#include <string_view>

namespace varnet {
struct SerialLink;
}

namespace varnet::cli {

// The port layer's message says what to do about the port itself; where the fix is
// another serial port's name, the command line also says where that name goes.
// `command` is the command's name, as in "monitor"; `link` the link that did not open.
void report_open_failure(std::string_view command, const OpenFailure& failure, const SerialLink& link,
                         std::ostream& err);

}  // namespace varnet::cli
