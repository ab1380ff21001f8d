// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the fuzz targets of the servo setup and model readers share: a reader that must
// not throw, and a refusal that must be one line naming the file.

#include "fuzz/fuzz_target.h"
#include "setup/servo_setup.h"

#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

namespace varnet::fuzz {

// What `parse` (the text, the label) makes of the text; an exception breaks a property.
template <class Result, class Parse>
Result read_without_exception(std::string_view text, std::string_view label, Parse parse, const char* reader) {
    try {
        return parse(text, label);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fuzz: %s threw: %s\n", reader, e.what());
        require(false, "no exception escapes the reader");
    }
    return SetupError{};
}

inline void require_sound_message(const SetupError& error, std::string_view label) {
    require(error.kind == SetupErrorKind::invalid, "text that was read is never 'cannot read'");
    // "LABEL: servo arm length (linkage.lc) ..." or "LABEL is empty".
    const bool names_file =
        error.message.starts_with(std::string(label) + ": ") || error.message.starts_with(std::string(label) + " ");
    require(names_file, "the message names the file");
    require(error.message.size() > label.size() + 2, "the message says what is wrong");
    require(error.message.find('\n') == std::string::npos, "the message is one line");
}

}  // namespace varnet::fuzz
