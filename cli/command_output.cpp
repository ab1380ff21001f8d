// SPDX-License-Identifier: GPL-3.0-or-later
#include "command_output.h"

#include <ostream>

namespace varnet::cli {

// Puts solve results and file refusals into the words and exit statuses that scripts read. A field
// is quoted only when its content calls for it, so plain names pass through unchanged.
std::string csv_field(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string field = "\"";
    for (const char c : text) {
        // A quote inside is written twice: a"b comes out as "a""b".
        if (c == '"') field += '"';
        field += c;
    }
    return field + '"';
}

std::string_view status_name(SolveStatus status) {
    switch (status) {
    case SolveStatus::ok: return "ok";
    case SolveStatus::arm_range: return "arm_range";
    case SolveStatus::unreachable: return "unreachable";
    }
    return "";
}

int report_file_error(std::string_view command, const SetupError& error, std::ostream& err) {
    err << "varnet " << command << ": " << error.message << '\n';
    return error.kind == SetupErrorKind::invalid ? 2 : 1;
}

}  // namespace varnet::cli
