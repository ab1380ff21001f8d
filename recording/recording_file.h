// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A recording of the transmitter cable as CSV: one row per complete frame, its arrival
// in milliseconds since the recording started and its channel values. The one reader
// and the one writer of the format, shared by the recorder, `varnet replay` and the
// desktop program. No window toolkit.

#include "serial/channel_table.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace varnet {

inline constexpr std::string_view recording_column_header = "time_ms,ch1,ch2,ch3,ch4,ch5,ch6,ch7,ch8,ch9,ch10,ch11,ch12";

// One frame as recorded. Times are kept in whole microseconds, the file's three
// decimals of a millisecond, so that a recording written and read again is the same.
struct RecordedFrame {
    std::int64_t time_us = 0;
    // Channels sent, 1..12; those after it are zero and written as empty fields.
    std::uint8_t length = channel_count;
    std::array<std::uint16_t, max_channels> channels{};

    friend bool operator==(const RecordedFrame&, const RecordedFrame&) = default;
};

struct Recording {
    // In file order; times never decrease.
    std::vector<RecordedFrame> frames;

    friend bool operator==(const Recording&, const Recording&) = default;
};

// What the comment lines at the top of a new recording say.
struct RecordingHeader {
    std::string port;     // the port recorded
    std::string started;  // when, ISO 8601 UTC (utc_timestamp)
};

struct RecordingError {
    // The line the fault is on, from 1; 0 when the file could not be read at all.
    std::size_t line = 0;
    // One line for a person: names the file and the line, says what is wrong and what
    // a good row holds.
    std::string message;
};

using RecordingReadResult = std::variant<Recording, RecordingError>;

// Reads and checks a whole recording; all or nothing. `file_label` names it in messages.
RecordingReadResult parse_recording(std::string_view text, std::string_view file_label);

// The same on a file.
RecordingReadResult read_recording_file(const std::filesystem::path& file);

// The top of a new recording: the comment lines (program and version, port, start) and
// the column header, each ending in a newline.
std::string recording_header_text(const RecordingHeader& header);

// One frame's row with its newline: the time with three decimals, then the channels.
std::string recording_row(const RecordedFrame& frame);

// A whole recording as the writer puts it down.
std::string recording_text(const RecordingHeader& header, const Recording& recording);

// Now as "2026-12-16T03:10:00Z".
std::string utc_timestamp();

}  // namespace varnet
