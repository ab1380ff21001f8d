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

// Whole milliseconds up to about 30 years: far beyond any recording, far below overflow.
constexpr std::size_t time_max_whole_digits = 12;
// Three decimals of a millisecond are whole microseconds, the unit of a frame's time, so reading a
// time rounds nothing away.
constexpr std::size_t time_max_decimals = 3;
// The comment line that names a receiver's protocol, followed by a space and the name.
constexpr std::string_view protocol_line_start = "# protocol";

// What makes a recording unreadable, thrown from inside a row and caught once where the
// message gets the file's name and the line: reading is all or nothing.
struct RowFault {
    std::string text;
};

// Never returns, so the code after a check that calls it may take the checked condition as met.
[[noreturn]] void refuse(std::string text) { throw RowFault{std::move(text)}; }

// A message is one line whatever a file's name or a bad row holds: control characters
// are written as escapes.
std::string one_line(std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string line;
    for (const char c : text) {
        // Through unsigned char, since a plain char may be signed: a UTF-8 byte of 0x80 or more
        // would then be negative and be escaped as a control character. A tab, 0x09, becomes the
        // four characters \x09.
        const auto code = static_cast<unsigned char>(c);
        if (code < 0x20 || code == 0x7f) line += {'\\', 'x', hex[code >> 4], hex[code & 0xf]};
        else line += c;
    }
    return line;
}

// A bad field or row as quoted in a message: short, on one line.
std::string quoted(std::string_view text) {
    // Counts bytes before one_line escapes them, so 40 control characters are shown as 160.
    constexpr std::size_t shown = 40;
    if (text.size() <= shown) return "'" + one_line(text) + "'";
    return "'" + one_line(text.substr(0, shown)) + "...'";
}

bool all_digits(std::string_view text) {
    // all_of is true of an empty range, so emptiness needs its own test. A sign or a space fails
    // as well.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Callers check for digits and limit their number first, because an overflow would go unnoticed
// here. Empty text leaves 0, which time_of relies on for a time without decimals.
std::int64_t digits_value(std::string_view digits) {
    std::int64_t value = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return value;
}

// The fields are views into `row` and last only as long as its text. Empty fields are kept:
// "5,,7," gives "5", "", "7" and "", and an empty row gives one empty field.
std::vector<std::string_view> split_fields(std::string_view row) {
    std::vector<std::string_view> fields;
    for (std::size_t start = 0;;) {
        const std::size_t comma = row.find(',', start);
        // For the last field `comma` is npos; the length is then larger than what is left, and
        // substr stops at the end.
        fields.push_back(row.substr(start, comma - start));
        if (comma == std::string_view::npos) return fields;
        start = comma + 1;
    }
}

std::string format_time(std::int64_t time_us) {
    std::string decimals = std::to_string(time_us % 1000);
    // Pads the remainder to three digits: 12005 leaves 5, which becomes "005" and gives "12.005".
    // The time must not be negative, or the remainder would bring its sign along.
    decimals.insert(0, 3 - decimals.size(), '0');
    return std::to_string(time_us / 1000) + "." + decimals;
}

// "12", "12.5", "12.345": milliseconds, at most three decimals, never negative.
std::int64_t time_of(std::string_view field) {
    const std::size_t point = field.find('.');
    const std::string_view whole = field.substr(0, point);
    const std::string_view decimals = point == std::string_view::npos ? std::string_view{} : field.substr(point + 1);
    // A point needs one to three digits after it, so "12." is refused; ".5" fails below, where the
    // whole part must have digits.
    const bool decimals_ok = point == std::string_view::npos || (all_digits(decimals) && decimals.size() <= time_max_decimals);
    if (!all_digits(whole) || whole.size() > time_max_whole_digits || !decimals_ok) {
        refuse("the time " + quoted(field) +
               " is not a number of milliseconds (digits, and at most three decimals after a point)");
    }
    std::int64_t micro = digits_value(decimals);
    // Scales the decimals to microseconds: "12.5" reads 5, which is multiplied by 10 twice to 500,
    // and the result is 12 * 1000 + 500 = 12500.
    for (std::size_t i = decimals.size(); i < time_max_decimals; ++i) micro *= 10;
    return digits_value(whole) * 1000 + micro;
}

std::size_t digit_count(int value) { return std::to_string(value).size(); }

// The message's words for the values a channel of `traits` may hold.
std::string allowed_values(const ProtocolTraits& traits) {
    // The cable's limits are written out here, while channel_value_of checks against the traits; a
    // change to one needs the same change to the other.
    if (traits.protocol == Protocol::cable) {
        return "a channel value is a whole number from 0 to 254 (255 is the cable's sync byte)";
    }
    return "on " + std::string(traits.name) + " a channel value is a whole number from " +
           std::to_string(traits.lowest_value) + " to " + std::to_string(traits.highest_value);
}

std::uint16_t channel_value_of(std::string_view field, int channel, const ProtocolTraits& traits) {
    // The order matters: digits_value runs only on text known to be digits and short enough not to
    // overflow. With a highest value of 254, "007" passes as 7, but "0254" is refused for its
    // length.
    if (!all_digits(field) || field.size() > digit_count(traits.highest_value) ||
        digits_value(field) < traits.lowest_value || digits_value(field) > traits.highest_value) {
        refuse("channel " + std::to_string(channel) + " is " + quoted(field) + "; " + allowed_values(traits));
    }
    return static_cast<std::uint16_t>(digits_value(field));
}

// The cable's channel values up to the first empty field; only the last channels may be
// empty, as a transmitter may send fewer than 12.
void read_cable_channels(const std::vector<std::string_view>& fields, RecordedFrame& frame) {
    const ProtocolTraits& traits = traits_of(Protocol::cable);
    frame.length = 0;
    for (int channel = 1; channel <= traits.channels; ++channel) {
        // Field 0 is the time, so channel n is in field n but goes to index n - 1 of the frame.
        // frame_of has already checked that the field exists.
        const std::string_view field = fields[static_cast<std::size_t>(channel)];
        if (field.empty()) continue;
        // A gap shows only at the next value. In "10,,30" channel 1 sets the length to 1 and
        // channel 2 is skipped; at channel 3 the length is 1 instead of 2, so channel 2 is
        // reported as empty.
        if (frame.length != channel - 1) {
            refuse("channel " + std::to_string(frame.length + 1) + " is empty but channel " + std::to_string(channel) +
                   " has a value; only the last channels of a shorter frame may be empty");
        }
        frame.channels[static_cast<std::size_t>(channel - 1)] = channel_value_of(field, channel, traits);
        frame.length = static_cast<std::uint8_t>(channel);
    }
    if (frame.length == 0) refuse("the row has no channel value; a frame has at least channel 1");
}

// A receiver's frame carries every channel of its protocol.
void read_receiver_channels(const std::vector<std::string_view>& fields, const ProtocolTraits& traits,
                            RecordedFrame& frame) {
    for (int channel = 1; channel <= traits.channels; ++channel) {
        const std::string_view field = fields[static_cast<std::size_t>(channel)];
        // channel_value_of would refuse an empty field too, but with a message about the range of
        // values instead of the missing channel.
        if (field.empty()) {
            refuse("channel " + std::to_string(channel) + " is empty; on " + std::string(traits.name) +
                   " a frame carries all " + std::to_string(traits.channels) + " channels");
        }
        frame.channels[static_cast<std::size_t>(channel - 1)] = channel_value_of(field, channel, traits);
    }
    frame.length = static_cast<std::uint8_t>(traits.channels);
}

bool failsafe_of(std::string_view field) {
    // Only the two forms that recording_row writes are taken; "01" or "true" is refused.
    if (field != "0" && field != "1") {
        refuse("the failsafe field is " + quoted(field) + "; it is 1 when the receiver was in failsafe, else 0");
    }
    return field == "1";
}

// The fields of a row of `protocol`: the time, the channels, and SBUS's failsafe.
std::size_t column_count(Protocol protocol) {
    // Must agree with recording_column_header and recording_row, which lay out the same columns.
    // With 16 channels and the flag it is 1 + 16 + 1 = 18.
    return 1 + static_cast<std::size_t>(traits_of(protocol).channels) + (protocol == Protocol::sbus ? 1 : 0);
}

std::string columns_described(Protocol protocol) {
    const ProtocolTraits& traits = traits_of(protocol);
    const std::string channels = std::to_string(traits.channels) + " channels";
    switch (protocol) {
        case Protocol::cable:
            return "the time and " + channels + ", separated by commas (empty for channels a frame did not send)";
        case Protocol::sbus: return "the time, " + channels + " and the failsafe flag, separated by commas";
        default: return "the time and " + channels + ", separated by commas";
    }
}

RecordedFrame frame_of(std::string_view row, Protocol protocol, std::int64_t previous_time_us) {
    const std::vector<std::string_view> fields = split_fields(row);
    const std::size_t expected = column_count(protocol);
    // Comes before any field is read, since the channel readers index the fields without a bounds
    // check.
    if (fields.size() != expected) {
        refuse("the row " + quoted(row) + " has " + std::to_string(fields.size()) +
               (fields.size() == 1 ? " column" : " columns") + "; a row has " + std::to_string(expected) + ", " +
               columns_described(protocol));
    }
    RecordedFrame frame;
    frame.time_us = time_of(fields[0]);
    // Equal times pass: the recorder gives a frame that would go back in time the same time as the
    // row before it.
    if (frame.time_us < previous_time_us) {
        refuse("the time " + format_time(frame.time_us) + " ms comes before the " + format_time(previous_time_us) +
               " ms of the row above; times never decrease");
    }
    if (protocol == Protocol::cable) {
        read_cable_channels(fields, frame);
    } else {
        read_receiver_channels(fields, traits_of(protocol), frame);
    }
    // column_count asked for one field more than the channels here, so the last field is the flag.
    if (protocol == Protocol::sbus) frame.failsafe = failsafe_of(fields.back());
    return frame;
}

// The text's lines without their line ends ("\n" or "\r\n"); a last line end ends the
// last line rather than starting an empty one.
std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // Drops a single '\r'; any further one stays part of the line.
        if (line.ends_with('\r')) line.remove_suffix(1);
        // Empty lines are kept, so that an index plus one is the line number a message gives:
        // "a\n\nb\n" gives "a", "" and "b".
        lines.push_back(line);
        // Without this exit npos + 1 would wrap to 0, nothing would be removed and the loop would
        // never end.
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

bool passed_over(std::string_view line) { return line.empty() || line.starts_with('#'); }

// The protocols a port carries, and the joystick: no port carries it, so protocol_named
// does not know it, but its readings are recorded all the same.
std::optional<Protocol> recorded_protocol_named(std::string_view name) {
    if (name == traits_of(Protocol::joystick).name) return Protocol::joystick;
    return protocol_named(name);
}

bool is_protocol_line(std::string_view line) {
    // The bare words count too, so that a missing name is refused instead of passing as a comment.
    // "# protocols" has no space at that place and stays a comment.
    return line == protocol_line_start || line.starts_with(std::string(protocol_line_start) + " ");
}

std::string header_mismatch(std::string_view line, Protocol protocol, bool named) {
    const std::string expected = "'" + recording_column_header(protocol) + "'";
    // After a protocol line the two lines contradict each other; without one, the file may be no
    // recording at all, or a receiver's that lacks the line, so the message explains both.
    if (named) {
        return "the column header is " + quoted(line) + ", not " + expected + ", which the protocol line '" +
               std::string(traits_of(protocol).name) + "' calls for; the header and the protocol line disagree";
    }
    return "the first line that is not a comment is " + quoted(line) + ", not the column header " + expected +
           "; this is not a recording (a receiver's recording names its protocol above the header, as in '" +
           std::string(protocol_line_start) + " crsf')";
}

// Reads a recording line by line: above the column header the protocol line, which the
// rows then follow; without one the rows are the cable's, as in every file written
// before receivers were recorded.
class RecordingParser {
public:
    // Takes the next line; throws RowFault for a bad one.
    void take(std::string_view line) {
        // Tested before passed_over, which would skip this line as a comment because it starts
        // with '#'.
        if (is_protocol_line(line)) return take_protocol_line(line);
        if (passed_over(line)) return;
        if (!header_seen_) {
            // The whole line must match, for the protocol known at this point; a single added
            // space is refused.
            if (line != recording_column_header(recording_.protocol)) {
                refuse(header_mismatch(line, recording_.protocol, protocol_named_));
            }
            header_seen_ = true;
            return;
        }
        // The first row is compared with 0, which no time that time_of accepts can be below.
        const std::int64_t previous = recording_.frames.empty() ? 0 : recording_.frames.back().time_us;
        recording_.frames.push_back(frame_of(line, recording_.protocol, previous));
    }

    bool header_seen() const { return header_seen_; }
    // Moves the frames out, so the parser is finished after this call.
    Recording take_recording() { return std::move(recording_); }

private:
    void take_protocol_line(std::string_view line) {
        // Once the header has passed, the layout of the rows is settled, and a change of protocol
        // would make them disagree with it.
        if (header_seen_) {
            refuse("the protocol line " + quoted(line) + " comes after the column header; it belongs above it");
        }
        if (protocol_named_) refuse("a second protocol line; a recording has one protocol");
        // Skips the space after the start as well. The bare line has 10 characters, and substr
        // throws for an offset of 11; min keeps it at 10, which gives an empty name.
        const std::string_view name = line.substr(std::min(line.size(), protocol_line_start.size() + 1));
        const auto protocol = recorded_protocol_named(name);
        if (!protocol) {
            refuse("the protocol line names " + quoted(name) +
                   "; a recording's protocol is cable, for a receiver crsf, sbus or ibus, or joystick");
        }
        recording_.protocol = *protocol;
        protocol_named_ = true;
    }

    Recording recording_;
    bool header_seen_ = false;
    bool protocol_named_ = false;
};

std::string display_name(const std::filesystem::path& file) {
    // u8string gives UTF-8 on every system, where string() on Windows would use the system's code
    // page. Its char8_t units are then copied one by one into plain chars.
    const std::u8string name = file.u8string();
    return std::string(name.begin(), name.end());
}

std::string place(std::string_view file_label, std::size_t line) {
    return one_line(file_label) + " line " + std::to_string(line) + ": ";
}

}  // namespace

// The parser compares a file's header with this text, so a change here makes existing recordings
// unreadable. Two channels without the flag would give "time_ms,ch1,ch2".
std::string recording_column_header(Protocol protocol) {
    std::string header = "time_ms";
    for (int channel = 1; channel <= traits_of(protocol).channels; ++channel) header += ",ch" + std::to_string(channel);
    if (protocol == Protocol::sbus) header += ",failsafe";
    return header;
}

RecordingReadResult parse_recording(std::string_view text, std::string_view file_label) {
    const std::vector<std::string_view> lines = lines_of(text);
    RecordingParser parser;
    for (std::size_t index = 0; index < lines.size(); ++index) {
        // The first fault ends the reading, and the frames taken so far go with the parser. Other
        // exceptions, such as a failed allocation, pass on to the caller.
        try {
            parser.take(lines[index]);
        } catch (const RowFault& fault) {
            return RecordingError{index + 1, place(file_label, index + 1) + fault.text};
        }
    }
    // An empty file or one with only comments gets here without a fault. A header without rows is
    // accepted and gives a recording with no frames.
    if (!parser.header_seen()) {
        const std::size_t last = std::max<std::size_t>(lines.size(), 1);
        return RecordingError{last, place(file_label, last) + "the file ends before the column header '" +
                                        recording_column_header() + "'; this is not a recording"};
    }
    return parser.take_recording();
}

RecordingReadResult read_recording_file(const std::filesystem::path& file) {
    const std::string name = display_name(file);
    std::error_code error;
    if (std::filesystem::is_directory(file, error)) return RecordingError{0, one_line("cannot read " + name + ": it is a folder")};
    // Binary, so that the line ends arrive unchanged and lines_of treats them alike on every
    // system.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return RecordingError{0, one_line("cannot read " + name + ": " + std::generic_category().message(errno))};
    }
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return RecordingError{0, one_line("cannot read " + name + ": reading it failed")};
    return parse_recording(text, name);
}

std::string recording_header_text(const RecordingHeader& header) {
    // The cable's header stays as it was before receivers were recorded, line for line.
    const std::string protocol_line = header.protocol == Protocol::cable
                                          ? std::string()
                                          : std::string(protocol_line_start) + " " +
                                                std::string(traits_of(header.protocol).name) + "\n";
    // one_line matters for more than looks: a line break inside the port or the start time would
    // begin a line without '#', which the parser would take for a wrong column header.
    return "# varnet " VARNET_VERSION "\n# port " + one_line(header.port) + "\n" + protocol_line + "# started " +
           one_line(header.started) + "\n" + recording_column_header(header.protocol) + "\n";
}

std::string recording_row(const RecordedFrame& frame, Protocol protocol) {
    std::string row = format_time(frame.time_us);
    for (int k = 0; k < traits_of(protocol).channels; ++k) {
        row += ',';
        // The comma is written for every channel but the value only up to the frame's length, so
        // the column count stays fixed. With three channels and a length of 2, time 12500 gives
        // "12.500,10,20,", which read_cable_channels reads back as length 2.
        if (k < frame.length) row += std::to_string(frame.channels[static_cast<std::size_t>(k)]);
    }
    if (protocol == Protocol::sbus) row += frame.failsafe ? ",1" : ",0";
    row += '\n';
    return row;
}

std::string recording_text(const RecordingHeader& header, const Recording& recording) {
    // Takes the protocol from the recording and ignores the one in `header`, so that the header
    // and the rows below it agree.
    std::string text = recording_header_text({header.port, header.started, recording.protocol});
    for (const RecordedFrame& frame : recording.frames) text += recording_row(frame, recording.protocol);
    return text;
}

std::string utc_timestamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm parts{};
#if defined(_WIN32)
    // The two systems take the arguments in opposite order. Both fill `parts`, unlike gmtime,
    // whose result is a shared buffer another thread could overwrite.
    gmtime_s(&parts, &now);
#else
    gmtime_r(&now, &parts);
#endif
    // With a four-digit year the text has 20 characters and the ending null, which fit.
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

}  // namespace varnet
