// SPDX-License-Identifier: GPL-3.0-or-later
#include "port_messages.h"

namespace varnet::cli {

void report_open_failure(std::string_view command, const OpenFailure& failure, std::ostream& err) {
    err << "varnet " << command << ": " << failure.message << '\n';
    if (failure.kind == OpenError::not_found || failure.kind == OpenError::not_serial) {
        err << "varnet " << command << ": give the port with --port NAME (see 'varnet " << command << " --help').\n";
    }
}

}  // namespace varnet::cli
