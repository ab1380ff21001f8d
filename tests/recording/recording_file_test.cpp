// SPDX-License-Identifier: GPL-3.0-or-later
#include "recording/recording_file.h"

#include "tests/setup/scratch_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <span>
#include <string>
#include <vector>

namespace varnet {
namespace {

// Checks the recording text format in both directions: parsing gives either a Recording or a
// RecordingError, and recording_text() turns a Recording back into text. Refusals are tables of
// BadRecordingCase run through expect_refused(), which compares the line number and parts of the
// message. Accepted input is compared with frames built by frame(), and round trips look for exact
// pieces of the written text before parsing it again. A protocol line above the column header
// selects the columns and the value range; without one the 12-channel cable layout applies.
const std::string header = recording_column_header() + "\n";

// Takes the length from the number of values and leaves the channels after them as RecordedFrame
// initialises them. std::copy checks no bounds, so the values must fit the channels array.
RecordedFrame frame(std::int64_t time_us, std::vector<std::uint16_t> values, bool failsafe = false) {
    RecordedFrame f;
    f.time_us = time_us;
    f.length = static_cast<std::uint8_t>(values.size());
    std::copy(values.begin(), values.end(), f.channels.begin());
    f.failsafe = failsafe;
    return f;
}

// A receiver's row of `count` channels: `first` and `last` at the ends, the centre between.
std::vector<std::uint16_t> receiver_values(int count, std::uint16_t centre, std::uint16_t first, std::uint16_t last) {
    // The count must be at least 1, since front() and back() need an element. With 14, 1500, 0 and
    // 65535 the result is 0, twelve times 1500, then 65535.
    std::vector<std::uint16_t> values(static_cast<std::size_t>(count), centre);
    values.front() = first;
    values.back() = last;
    return values;
}

// One text that must be refused. Lines count from 1 and include comments, the protocol line and
// the column header.
struct BadRecordingCase {
    std::string name;
    std::string text;
    std::size_t line;
    std::string mentioned;  // what the message must say
};

// Each case's text is refused on its line, with a one-line message naming the line and
// the fault.
void expect_refused(const std::vector<BadRecordingCase>& cases) {
    // The ASSERT below returns from the whole function, so a case that parses without an error
    // also ends the cases after it; the EXPECT checks let the loop go on.
    for (const BadRecordingCase& c : cases) {
        SCOPED_TRACE(c.name);
        const RecordingReadResult result = parse_recording(c.text, "take.csv");
        const auto* error = std::get_if<RecordingError>(&result);
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->line, c.line);
        // The message begins with the name handed to parse_recording(), which here is a label and
        // not a file that gets opened.
        EXPECT_TRUE(error->message.starts_with("take.csv line " + std::to_string(c.line) + ": ")) << error->message;
        EXPECT_NE(error->message.find(c.mentioned), std::string::npos) << error->message;
        // Messages quote the refused input, so this also checks that no line end is carried along
        // with the quote.
        EXPECT_EQ(error->message.find('\n'), std::string::npos) << error->message;
    }}

TEST(RecordingFile, badRecordingIsRefusedWithItsLineAndWhatIsWrong) {
    const std::string good_row = "10.000,1,2,3,4,5,6,7,8,9,10,11,12\n";
    const std::vector<BadRecordingCase> cases{
        {"wrong header", "# varnet 2.03\ntime,ch1,ch2\n" + good_row, 2, "not the column header"},
        {"no header at all", "# only a comment\n", 1, "ends before the column header"},
        {"empty file", "", 1, "ends before the column header"},
        {"the sync value 255", header + good_row + "20.000,1,2,255,4,5,6,7,8,9,10,11,12\n", 3, "channel 3 is '255'"},
        {"a fraction as a value", header + "1,1.5,2,3,4,5,6,7,8,9,10,11,12\n", 2, "channel 1 is '1.5'"},
        {"a negative value", header + "1,1,-2,3,4,5,6,7,8,9,10,11,12\n", 2, "channel 2 is '-2'"},
        {"a decreasing time", header + good_row + "9.999,1,2,3,4,5,6,7,8,9,10,11,12\n", 3,
         "9.999 ms comes before the 10.000 ms"},
        {"a negative time", header + "-1.000,1,2,3,4,5,6,7,8,9,10,11,12\n", 2, "the time '-1.000'"},
        {"four decimals of a millisecond", header + "1.0001,1,2,3,4,5,6,7,8,9,10,11,12\n", 2, "at most three decimals"},
        {"a missing column", header + "10.000,1,2,3,4,5,6,7,8,9,10,11\n", 2, "has 12 columns; a row has 13"},
        {"an extra column", header + "10.000,1,2,3,4,5,6,7,8,9,10,11,12,13\n", 2, "has 14 columns"},
        {"junk after the rows", header + good_row + good_row + "hello world\n", 4, "'hello world' has 1 column"},
        {"binary junk", header + std::string("\x01\xff\x7f", 3) + "\n", 2, "'\\x01"},
        {"a gap before a channel", header + "10.000,1,2,,4,5,6,7,8,9,10,11,12\n", 2, "channel 3 is empty but channel 4"},
        {"no channel at all", header + "10.000,,,,,,,,,,,,\n", 2, "no channel value"},
        {"spaces around a value", header + "10.000, 1,2,3,4,5,6,7,8,9,10,11,12\n", 2, "channel 1 is ' 1'"},
    };
    expect_refused(cases);
}

TEST(RecordingFile, commentsBlankLinesWindowsLineEndsAndShortFramesAreRead) {
    // Mixes both kinds of line end in one text. The comment and blank lines yield no frames, and
    // trailing empty fields shorten a frame: the first 7.5 row has 13 columns but length 2. Times
    // are milliseconds with optional decimals, so 7.5 becomes 7500 us and 19.250 becomes 19250 us.
    const std::string text =
        "# varnet 2.03\r\n"
        "# port /dev/ttyUSB0\r\n"
        "\r\n" +
        recording_column_header() +
        "\r\n"
        "0,131,131,131,131,131,131,131,131,131,131,131,131\r\n"
        "# a note between the rows\r\n"
        "7.5,0,254,,,,,,,,,,\r\n"
        "7.5,48,214,131,131,131,131,131,131,,,,\n"
        "19.250,254,,,,,,,,,,,";  // no line end after the last row
    const RecordingReadResult result = parse_recording(text, "take.csv");
    // The streamed std::get runs only when the assertion fails, which is when the result does hold
    // an error; on a good result it would throw.
    ASSERT_TRUE(std::holds_alternative<Recording>(result)) << std::get<RecordingError>(result).message;
    const std::vector<RecordedFrame> expected{
        frame(0, std::vector<std::uint16_t>(12, 131)),
        frame(7500, {0, 254}),
        frame(7500, {48, 214, 131, 131, 131, 131, 131, 131}),
        frame(19250, {254}),
    };
    EXPECT_EQ(std::get<Recording>(result).frames, expected);
}

TEST(RecordingFile, writtenRecordingReadsBackTheSameWithEmptyFieldsForMissingChannels) {
    // The times cover both ends of the format: 1 us must be written as 0.001, and 999'999'999'999
    // us as 999999999.999 with no digit lost. The one-channel frame is padded with eleven empty
    // fields, so its row keeps 13 columns.
    Recording recording;
    recording.frames = {
        frame(0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 254}),
        frame(1, {131}),
        frame(1, {48, 214, 100, 101, 102, 103}),
        frame(999'999'999'999, std::vector<std::uint16_t>(12, 254)),
    };
    const std::string text = recording_text({"/dev/ttyUSB0", "2026-12-16T03:10:00Z"}, recording);
    EXPECT_TRUE(text.starts_with("# varnet ")) << text;
    EXPECT_EQ(text.find("# protocol"), std::string::npos) << "a cable recording is written as before receivers";
    // Searching for these lines as one string also proves their order, with nothing between the
    // start time and the column header.
    EXPECT_NE(text.find("\n# port /dev/ttyUSB0\n# started 2026-12-16T03:10:00Z\n" + header), std::string::npos) << text;
    EXPECT_NE(text.find("\n0.001,131,,,,,,,,,,,\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n999999999.999,254,"), std::string::npos) << text;

    const RecordingReadResult result = parse_recording(text, "take.csv");
    ASSERT_TRUE(std::holds_alternative<Recording>(result)) << std::get<RecordingError>(result).message;
    EXPECT_EQ(std::get<Recording>(result), recording);
}

// The limits lie evenly around each protocol's centre: 131 less and plus 83 gives 48 and 214, and
// 992 less and plus 800 gives 192 and 1792.
struct ExampleCase {
    std::string file;
    Protocol protocol;
    // The simulated sticks move between -100 % and +100 % of travel.
    std::uint16_t lowest;
    std::uint16_t highest;
};

TEST(RecordingFile, exampleRecordingsReadInTheirProtocolWithTheSticksWithinFullTravel) {
    const std::vector<ExampleCase> cases{
        {"sticks-moving.csv", Protocol::cable, 48, 214},
        {"crsf-sticks-moving.csv", Protocol::crsf, 192, 1792},
    };
    for (const ExampleCase& c : cases) {
        SCOPED_TRACE(c.file);
        // The macro has to be defined by the build as a string literal, because it is joined to
        // "/" at compile time.
        const RecordingReadResult result = read_recording_file(std::string(VARNET_EXAMPLES_FOLDER "/") + c.file);
        ASSERT_TRUE(std::holds_alternative<Recording>(result)) << std::get<RecordingError>(result).message;
        const Recording& recording = std::get<Recording>(result);
        EXPECT_EQ(recording.protocol, c.protocol);
        // Being an ASSERT, this also guards the back() call below, which needs a non-empty vector,
        // and keeps the loop from passing without having checked a row.
        ASSERT_GT(recording.frames.size(), 100u);
        const auto within_travel = [&c](std::uint16_t v) { return v >= c.lowest && v <= c.highest; };
        for (const RecordedFrame& f : recording.frames) {
            EXPECT_EQ(f.length, traits_of(c.protocol).channels) << f.time_us << " us";
            // Looks at the first length entries only, since entries after them belong to no
            // received channel and could lie outside the travel limits.
            EXPECT_TRUE(std::ranges::all_of(std::span(f.channels).first(f.length), within_travel)) << f.time_us;
        }
        // The last row must lie more than 1.5 seconds after time zero.
        EXPECT_GT(recording.frames.back().time_us, 1'500'000);
    }
}

// One recording and the text expected for it. The protocol line and first row carry their own line
// ends because the test joins them directly to their neighbours; the column header does not. Rows
// after the first are checked through the parsed result.
struct ReceiverRoundTripCase {
    Protocol protocol;
    std::string protocol_line;
    std::string column_header;
    Recording recording;
    std::string first_row;
};

Recording receiver_recording(Protocol protocol, std::vector<RecordedFrame> frames) {
    Recording recording;
    recording.protocol = protocol;
    recording.frames = std::move(frames);
    return recording;
}

TEST(RecordingFile, receiverRecordingNamesItsProtocolAndReadsBackTheSame) {
    // Written out instead of taken from recording_column_header(), so a change to the generated
    // header makes the test fail.
    const std::string sixteen = "time_ms,ch1,ch2,ch3,ch4,ch5,ch6,ch7,ch8,ch9,ch10,ch11,ch12,ch13,ch14,ch15,ch16";
    // The outer channels carry the limits of the value range, such as 0 and 2047 on crsf or 1 and
    // 65535 on joystick, so a value cut to fewer bits would show. SBUS rows have an extra last
    // column: the frame with failsafe set ends in ",1".
    const std::vector<ReceiverRoundTripCase> cases{
        {Protocol::crsf, "# protocol crsf\n", sixteen,
         receiver_recording(Protocol::crsf, {frame(0, receiver_values(16, 992, 0, 2047)),
                                             frame(6667, receiver_values(16, 992, 172, 1811))}),
         "0.000,0,992,992,992,992,992,992,992,992,992,992,992,992,992,992,2047\n"},
        {Protocol::sbus, "# protocol sbus\n", sixteen + ",failsafe",
         receiver_recording(Protocol::sbus, {frame(0, receiver_values(16, 992, 2047, 0), true),
                                             frame(14000, receiver_values(16, 992, 1, 2), false)}),
         "0.000,2047,992,992,992,992,992,992,992,992,992,992,992,992,992,992,0,1\n"},
        {Protocol::ibus, "# protocol ibus\n", "time_ms,ch1,ch2,ch3,ch4,ch5,ch6,ch7,ch8,ch9,ch10,ch11,ch12,ch13,ch14",
         receiver_recording(Protocol::ibus, {frame(0, receiver_values(14, 1500, 0, 65535)),
                                             frame(7000, receiver_values(14, 1500, 1000, 2000))}),
         "0.000,0,1500,1500,1500,1500,1500,1500,1500,1500,1500,1500,1500,1500,65535\n"},
        {Protocol::joystick, "# protocol joystick\n", sixteen,
         receiver_recording(Protocol::joystick, {frame(0, receiver_values(16, 32768, 1, 65535)),
                                                 frame(10000, receiver_values(16, 32768, 16384, 49152))}),
         "0.000,1,32768,32768,32768,32768,32768,32768,32768,32768,32768,32768,32768,32768,32768,32768,65535\n"},
    };
    for (const ReceiverRoundTripCase& c : cases) {
        SCOPED_TRACE(c.protocol_line);
        const std::string text = recording_text({"/dev/ttyUSB0", "2026-12-16T03:10:00Z"}, c.recording);
        // One search covers everything from the port line to the first row, so the protocol line
        // must stand between the port and the start time.
        EXPECT_NE(text.find("\n# port /dev/ttyUSB0\n" + c.protocol_line + "# started 2026-12-16T03:10:00Z\n" +
                            c.column_header + "\n" + c.first_row),
                  std::string::npos)
            << text;
        const RecordingReadResult result = parse_recording(text, "take.csv");
        ASSERT_TRUE(std::holds_alternative<Recording>(result)) << std::get<RecordingError>(result).message;
        EXPECT_EQ(std::get<Recording>(result), c.recording);
    }
}

TEST(RecordingFile, badReceiverRecordingIsRefusedWithItsLineAndWhatIsWrong) {
    const std::string crsf = "# protocol crsf\n" + recording_column_header(Protocol::crsf) + "\n";
    const std::string sbus = "# protocol sbus\n" + recording_column_header(Protocol::sbus) + "\n";
    const std::string ibus = "# protocol ibus\n" + recording_column_header(Protocol::ibus) + "\n";
    const std::string joystick = "# protocol joystick\n" + recording_column_header(Protocol::joystick) + "\n";
    // Has 17 columns, which is a complete crsf row but one short of the 18 that sbus needs with
    // its failsafe flag.
    const std::string crsf_row = "1,992,992,992,992,992,992,992,992,992,992,992,992,992,992,992,992\n";
    // Values are tried one step outside the range: 2048 on crsf, 65536 on ibus, and both 0 and
    // 65536 on joystick. The crsf row with an empty channel 16 still has 17 columns, so it passes
    // the column count and is refused for the gap, unlike a short cable frame. A header that does
    // not match the protocol is refused on its own line, before any row is read. A protocol line
    // may stand once, and only above the header.
    const std::vector<BadRecordingCase> cases{
        {"a CRSF value past 11 bits",
         crsf + crsf_row + "2,992,992,2048,992,992,992,992,992,992,992,992,992,992,992,992,992\n", 4, "channel 3 is '2048'; on crsf a channel value is a whole number from 0 to 2047"},
        {"an iBUS value past 16 bits",
         ibus + "1,1500,1500,1500,1500,1500,1500,1500,1500,1500,1500,1500,1500,1500,65536\n", 3, "channel 14 is '65536'; on ibus a channel value is a whole number from 0 to 65535"},
        {"a cable row under a CRSF header", crsf + "1,1,2,3,4,5,6,7,8,9,10,11,12\n", 3,
         "has 13 columns; a row has 17, the time and 16 channels"},
        {"an SBUS row without its failsafe flag", sbus + crsf_row, 3,
         "has 17 columns; a row has 18, the time, 16 channels and the failsafe flag"},
        {"an SBUS failsafe flag that is neither 0 nor 1",
         sbus + "1,992,992,992,992,992,992,992,992,992,992,992,992,992,992,992,992,yes\n", 3,
         "the failsafe field is 'yes'"},
        {"a CRSF frame short of a channel",
         crsf + "1,992,992,992,992,992,992,992,992,992,992,992,992,992,992,992,\n", 3,
         "channel 16 is empty; on crsf a frame carries all 16 channels"},
        {"16 channels without a protocol line", recording_column_header(Protocol::crsf) + "\n" + crsf_row, 1,
         "names its protocol above the header, as in '# protocol crsf'"},
        {"a header the protocol line does not name",
         "# protocol sbus\n" + recording_column_header(Protocol::crsf) + "\n", 2, "not '" + recording_column_header(Protocol::sbus) + "', which the protocol line 'sbus' calls for"},
        {"an unknown protocol", "# varnet 2.03\n# protocol ppm\n" + header, 2,
         "the protocol line names 'ppm'; a recording's protocol is cable, for a receiver crsf, sbus or ibus, "
         "or joystick"},
        {"a second protocol line", "# protocol crsf\n# protocol crsf\n", 2, "a second protocol line"},
        {"a protocol line under the header", crsf + crsf_row + "# protocol crsf\n", 4, "comes after the column header"},
        {"a joystick value of 0, below full travel",
         joystick + "1,32768,0,32768,32768,32768,32768,32768,32768,32768,32768,32768,32768,32768,32768,32768,32768\n",
         3, "channel 2 is '0'; on joystick a channel value is a whole number from 1 to 65535"},
        {"a joystick value past 16 bits",
         joystick + "1,32768,32768,32768,32768,32768,32768,32768,32768,32768,32768,32768,32768,32768,32768,32768,"
                    "65536\n",
         3, "channel 16 is '65536'; on joystick a channel value is a whole number from 1 to 65535"},
        {"a joystick frame of its own channels only", joystick + "1,65535,1,32768,1,1\n", 3,
         "has 6 columns; a row has 17, the time and 16 channels"},
    };
    expect_refused(cases);
}

TEST(RecordingFile, fileThatCannotBeReadIsNamedWithTheReason) {
    test::ScratchFolder folder;
    // The folder is new and nothing has created absent.csv in it, so the error comes from opening
    // the file and not from its contents.
    const RecordingReadResult missing = read_recording_file(folder / "absent.csv");
    ASSERT_TRUE(std::holds_alternative<RecordingError>(missing));
    EXPECT_NE(std::get<RecordingError>(missing).message.find("cannot read " + (folder / "absent.csv").string()),
              std::string::npos);
    EXPECT_NE(std::get<RecordingError>(missing).message.find("No such file"), std::string::npos);

    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is read on the next line.
    std::ofstream(folder / "bad.csv") << header << "1,2\n";
    const RecordingReadResult bad = read_recording_file(folder / "bad.csv");
    ASSERT_TRUE(std::holds_alternative<RecordingError>(bad));
    EXPECT_TRUE(std::get<RecordingError>(bad).message.starts_with((folder / "bad.csv").string() + " line 2: "));
}

}  // namespace
}  // namespace varnet
