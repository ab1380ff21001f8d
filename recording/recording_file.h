// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A recording of a port as CSV: one row per complete frame, its arrival in milliseconds
// since the recording started and its channel values in the protocol's own units. The
// transmitter cable's recordings have no protocol line; a receiver's (CRSF, SBUS, iBUS)
// and a joystick's name their protocol in a `# protocol NAME` line above the column
// header, which the reader obeys. The one reader and the one writer of the format,
// shared by the recorder, `varnet replay` and the desktop program. No window toolkit.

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

// "time_ms,ch1,...,chN" for the protocol's N channels; on SBUS ",failsafe" after them.
std::string recording_column_header(Protocol protocol = Protocol::cable);

// One frame as recorded. Times are kept in whole microseconds, the file's three
// decimals of a millisecond, so that a recording written and read again is the same.
struct RecordedFrame {
    std::int64_t time_us = 0;
    // Channels sent: 1..12 on the cable, whose later channels are zero and written as
    // empty fields; a receiver's or a joystick's frame always carries all its protocol's
    // channels.
    std::uint8_t length = channel_count;
    std::array<std::uint16_t, max_channels> channels{};
    // SBUS: the receiver said it was in failsafe.
    bool failsafe = false;

    friend bool operator==(const RecordedFrame&, const RecordedFrame&) = default;
};

struct Recording {
    Protocol protocol = Protocol::cable;
    // In file order; times never decrease.
    std::vector<RecordedFrame> frames;

    friend bool operator==(const Recording&, const Recording&) = default;
};

// What the comment lines at the top of a new recording say.
struct RecordingHeader {
    std::string port;     // the port recorded
    std::string started;  // when, ISO 8601 UTC (utc_timestamp)
    Protocol protocol = Protocol::cable;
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

// The top of a new recording: the comment lines (program and version, port, a
// receiver's protocol, start) and the protocol's column header, each ending in a newline.
std::string recording_header_text(const RecordingHeader& header);

// One frame's row with its newline: the time with three decimals, then the channels as
// `protocol` has them (and SBUS's failsafe).
std::string recording_row(const RecordedFrame& frame, Protocol protocol);

// A whole recording as the writer puts it down, in the recording's protocol (the
// header's is not used).
std::string recording_text(const RecordingHeader& header, const Recording& recording);

// Now as "2026-12-16T03:10:00Z".
std::string utc_timestamp();

}  // namespace varnet
