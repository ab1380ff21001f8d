// SPDX-License-Identifier: GPL-3.0-or-later
// The setup file reader under arbitrary text. Whatever the bytes, it must answer with a
// setup or with one line that names the file, never an exception or a crash; and a setup
// it accepts must be one it can save, reading back as the same setup and the same text.

#include "fuzz/file_reader_fuzz.h"
#include "setup/servo_setup.h"

#include <string>
#include <string_view>

namespace {

using varnet::fuzz::require;

constexpr std::string_view label = "fuzz.vservo";

varnet::SetupReadResult read(std::string_view text) {
    return varnet::fuzz::read_without_exception<varnet::SetupReadResult>(text, label, varnet::parse_setup,
                                                                         "parse_setup");
}

void require_round_trip(const varnet::ServoSetup& setup) {
    require(!varnet::check_setup(setup).has_value(), "an accepted setup can be saved");
    const std::string text = varnet::setup_text(setup);
    const varnet::SetupReadResult again = read(text);
    const auto* read_back = std::get_if<varnet::ServoSetup>(&again);
    require(read_back != nullptr, "a saved setup reads back");
    require(*read_back == setup, "a saved setup reads back as the same setup");
    require(varnet::setup_text(*read_back) == text, "a setup saved again gives the same text");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const varnet::SetupReadResult result = read(std::string_view(reinterpret_cast<const char*>(data), size));
    if (const auto* error = std::get_if<varnet::SetupError>(&result)) {
        varnet::fuzz::require_sound_message(*error, label);
    } else {
        require_round_trip(std::get<varnet::ServoSetup>(result));
    }
    return 0;
}
