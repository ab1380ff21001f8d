// SPDX-License-Identifier: GPL-3.0-or-later
// The recording reader under arbitrary text. Whatever the bytes, it must answer with a
// recording or with one line that names the file and a line within it, never an
// exception or a crash; and a recording it accepts must write back to text that reads
// as the same recording.

#include "fuzz/fuzz_target.h"
#include "recording/recording_file.h"

#include <algorithm>
#include <exception>
#include <string>
#include <string_view>

namespace {

using varnet::fuzz::require;

constexpr std::string_view label = "fuzz.csv";

varnet::RecordingReadResult read(std::string_view text) {
    try {
        return varnet::parse_recording(text, label);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fuzz: parse_recording threw: %s\n", e.what());
        require(false, "no exception escapes parse_recording");
    }
    return varnet::RecordingError{};
}

// Lines as a text editor numbers them: a last line end starts no further line.
std::size_t lines_in(std::string_view text) {
    const auto breaks = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    return text.empty() || text.back() == '\n' ? breaks : breaks + 1;
}

void require_sound_message(const varnet::RecordingError& error, std::string_view text) {
    require(error.line >= 1 && error.line <= std::max<std::size_t>(lines_in(text), 1), "the line is within the file");
    const std::string place = std::string(label) + " line " + std::to_string(error.line) + ": ";
    require(error.message.starts_with(place), "the message names the file and the line");
    require(error.message.size() > place.size(), "the message says what is wrong");
    require(error.message.find('\n') == std::string::npos, "the message is one line");
}

void require_round_trip(const varnet::Recording& recording) {
    const std::string text = varnet::recording_text({"/dev/ttyUSB0", "2026-12-16T03:10:00Z"}, recording);
    const varnet::RecordingReadResult again = read(text);
    const auto* read_back = std::get_if<varnet::Recording>(&again);
    require(read_back != nullptr, "a written recording reads back");
    require(*read_back == recording, "a written recording reads back as the same recording");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const varnet::RecordingReadResult result = read(text);
    if (const auto* error = std::get_if<varnet::RecordingError>(&result)) {
        require_sound_message(*error, text);
    } else {
        require_round_trip(std::get<varnet::Recording>(result));
    }
    return 0;
}
