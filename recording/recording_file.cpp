// SPDX-License-Identifier: GPL-3.0-or-later
#include "recording_file.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <ctime>
#include <fstream>
#include <iterator>
#include <system_error>

namespace varnet {

namespace {

constexpr std::size_t column_count = channel_count + 1;
// Whole milliseconds up to about 30 years: far beyond any recording, far below overflow.
constexpr std::size_t time_max_whole_digits = 12;
constexpr std::size_t time_max_decimals = 3;
constexpr int channel_max_value = 254;

// What makes a recording unreadable, thrown from inside a row and caught once where the
// message gets the file's name and the line: reading is all or nothing.
struct RowFault {
    std::string text;
};

[[noreturn]] void refuse(std::string text) { throw RowFault{std::move(text)}; }

// A message is one line whatever a file's name or a bad row holds: control characters
// are written as escapes.
std::string one_line(std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string line;
    for (const char c : text) {
        const auto code = static_cast<unsigned char>(c);
        if (code < 0x20 || code == 0x7f) line += {'\\', 'x', hex[code >> 4], hex[code & 0xf]};
        else line += c;
    }
    return line;
}

// A bad field or row as quoted in a message: short, on one line.
std::string quoted(std::string_view text) {
    constexpr std::size_t shown = 40;
    if (text.size() <= shown) return "'" + one_line(text) + "'";
    return "'" + one_line(text.substr(0, shown)) + "...'";
}

bool all_digits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::int64_t digits_value(std::string_view digits) {
    std::int64_t value = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return value;
}

std::vector<std::string_view> split_fields(std::string_view row) {
    std::vector<std::string_view> fields;
    for (std::size_t start = 0;;) {
        const std::size_t comma = row.find(',', start);
        fields.push_back(row.substr(start, comma - start));
        if (comma == std::string_view::npos) return fields;
        start = comma + 1;
    }
}

std::string format_time(std::int64_t time_us) {
    std::string decimals = std::to_string(time_us % 1000);
    decimals.insert(0, 3 - decimals.size(), '0');
    return std::to_string(time_us / 1000) + "." + decimals;
}

// "12", "12.5", "12.345": milliseconds, at most three decimals, never negative.
std::int64_t time_of(std::string_view field) {
    const std::size_t point = field.find('.');
    const std::string_view whole = field.substr(0, point);
    const std::string_view decimals = point == std::string_view::npos ? std::string_view{} : field.substr(point + 1);
    const bool decimals_ok = point == std::string_view::npos || (all_digits(decimals) && decimals.size() <= time_max_decimals);
    if (!all_digits(whole) || whole.size() > time_max_whole_digits || !decimals_ok) {
        refuse("the time " + quoted(field) +
               " is not a number of milliseconds (digits, and at most three decimals after a point)");
    }
    std::int64_t micro = digits_value(decimals);
    for (std::size_t i = decimals.size(); i < time_max_decimals; ++i) micro *= 10;
    return digits_value(whole) * 1000 + micro;
}

std::uint8_t channel_value_of(std::string_view field, int channel) {
    if (!all_digits(field) || field.size() > 3 || digits_value(field) > channel_max_value) {
        refuse("channel " + std::to_string(channel) + " is " + quoted(field) +
               "; a channel value is a whole number from 0 to 254 (255 is the cable's sync byte)");
    }
    return static_cast<std::uint8_t>(digits_value(field));
}

// Channel values up to the first empty field; only the last channels may be empty.
void read_channels(const std::vector<std::string_view>& fields, RecordedFrame& frame) {
    frame.length = 0;
    for (int channel = 1; channel <= channel_count; ++channel) {
        const std::string_view field = fields[static_cast<std::size_t>(channel)];
        if (field.empty()) continue;
        if (frame.length != channel - 1) {
            refuse("channel " + std::to_string(frame.length + 1) + " is empty but channel " + std::to_string(channel) +
                   " has a value; only the last channels of a shorter frame may be empty");
        }
        frame.channels[static_cast<std::size_t>(channel - 1)] = channel_value_of(field, channel);
        frame.length = static_cast<std::uint8_t>(channel);
    }
    if (frame.length == 0) refuse("the row has no channel value; a frame has at least channel 1");
}

RecordedFrame frame_of(std::string_view row, std::int64_t previous_time_us) {
    const std::vector<std::string_view> fields = split_fields(row);
    if (fields.size() != column_count) {
        refuse("the row " + quoted(row) + " has " + std::to_string(fields.size()) + (fields.size() == 1 ? " column" : " columns") +
               "; a row has 13, the time and 12 channels, separated by commas (empty for channels a frame did not send)");
    }
    RecordedFrame frame;
    frame.time_us = time_of(fields[0]);
    if (frame.time_us < previous_time_us) {
        refuse("the time " + format_time(frame.time_us) + " ms comes before the " + format_time(previous_time_us) +
               " ms of the row above; times never decrease");
    }
    read_channels(fields, frame);
    return frame;
}

// The text's lines without their line ends ("\n" or "\r\n"); a last line end ends the
// last line rather than starting an empty one.
std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (line.ends_with('\r')) line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

bool passed_over(std::string_view line) { return line.empty() || line.starts_with('#'); }

void check_column_header(std::string_view line) {
    if (line != recording_column_header) {
        refuse("the first line that is not a comment is " + quoted(line) + ", not the column header '" +
               std::string(recording_column_header) + "'; this is not a recording");
    }
}

std::string display_name(const std::filesystem::path& file) {
    const std::u8string name = file.u8string();
    return std::string(name.begin(), name.end());
}

std::string place(std::string_view file_label, std::size_t line) {
    return one_line(file_label) + " line " + std::to_string(line) + ": ";
}

}  // namespace

RecordingReadResult parse_recording(std::string_view text, std::string_view file_label) {
    const std::vector<std::string_view> lines = lines_of(text);
    Recording recording;
    bool header_seen = false;
    for (std::size_t index = 0; index < lines.size(); ++index) {
        try {
            if (passed_over(lines[index])) continue;
            if (!header_seen) {
                check_column_header(lines[index]);
                header_seen = true;
                continue;
            }
            const std::int64_t previous = recording.frames.empty() ? 0 : recording.frames.back().time_us;
            recording.frames.push_back(frame_of(lines[index], previous));
        } catch (const RowFault& fault) {
            return RecordingError{index + 1, place(file_label, index + 1) + fault.text};
        }
    }
    if (!header_seen) {
        const std::size_t last = std::max<std::size_t>(lines.size(), 1);
        return RecordingError{last, place(file_label, last) + "the file ends before the column header '" +
                                        std::string(recording_column_header) + "'; this is not a recording"};
    }
    return recording;
}

RecordingReadResult read_recording_file(const std::filesystem::path& file) {
    const std::string name = display_name(file);
    std::error_code error;
    if (std::filesystem::is_directory(file, error)) return RecordingError{0, one_line("cannot read " + name + ": it is a folder")};
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return RecordingError{0, one_line("cannot read " + name + ": " + std::generic_category().message(errno))};
    }
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return RecordingError{0, one_line("cannot read " + name + ": reading it failed")};
    return parse_recording(text, name);
}

std::string recording_header_text(const RecordingHeader& header) {
    return "# varnet " VARNET_VERSION "\n# port " + one_line(header.port) + "\n# started " + one_line(header.started) +
           "\n" + std::string(recording_column_header) + "\n";
}

std::string recording_row(const RecordedFrame& frame) {
    std::string row = format_time(frame.time_us);
    for (std::size_t k = 0; k < channel_count; ++k) {
        row += ',';
        if (k < frame.length) row += std::to_string(frame.channels[k]);
    }
    row += '\n';
    return row;
}

std::string recording_text(const RecordingHeader& header, const Recording& recording) {
    std::string text = recording_header_text(header);
    for (const RecordedFrame& frame : recording.frames) text += recording_row(frame);
    return text;
}

std::string utc_timestamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm parts{};
#if defined(_WIN32)
    gmtime_s(&parts, &now);
#else
    gmtime_r(&now, &parts);
#endif
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

}  // namespace varnet
