// SPDX-License-Identifier: GPL-3.0-or-later
#include "port_messages.h"

#include "serial/serial_link.h"

namespace varnet::cli {

// Prints the port layer's message, then adds the --port hint only for not_found or not_serial, and
// only where is_frame_source_port denies the link; other failures get the single line.
void report_open_failure(std::string_view command, const OpenFailure& failure, const SerialLink& link,
                         std::ostream& err) {
    err << "varnet " << command << ": " << failure.message << '\n';
    const bool another_port = failure.kind == OpenError::not_found || failure.kind == OpenError::not_serial;
    if (another_port && !is_frame_source_port(link)) {
        err << "varnet " << command << ": give the port with --port NAME (see 'varnet " << command << " --help').\n";
    }
}

}  // namespace varnet::cli
