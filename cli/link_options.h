// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The options that say what a port carries, for the commands that read one
// (`varnet monitor`, `varnet record`): --protocol NAME and --baud N.

#include "serial/protocol.h"

#include <optional>
#include <string>
#include <string_view>

namespace varnet::cli {

struct LinkOptions {
    Protocol protocol = Protocol::cable;
    int baud = 0;  // 0: the protocol's own rate
};

bool is_link_option(std::string_view name);

// Takes --protocol or --baud with its value into `options`; a message for a bad value.
std::optional<std::string> take_link_option(std::string_view name, const std::string& text, LinkOptions& options);

// "CRSF " before "frames" in a message; nothing for the cable, whose messages stay as
// they were before receivers were read.
std::string frames_caption(Protocol protocol);

}  // namespace varnet::cli
