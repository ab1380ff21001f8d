// SPDX-License-Identifier: GPL-3.0-or-later
#include "recording/recording_file.h"

#include "tests/setup/scratch_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace varnet {
namespace {

const std::string header = std::string(recording_column_header) + "\n";

RecordedFrame frame(std::int64_t time_us, std::vector<std::uint8_t> values) {
    RecordedFrame f;
    f.time_us = time_us;
    f.length = static_cast<std::uint8_t>(values.size());
    std::copy(values.begin(), values.end(), f.channels.begin());
    return f;
}

struct BadRecordingCase {
    std::string name;
    std::string text;
    std::size_t line;
    std::string mentioned;  // what the message must say
};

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
    for (const BadRecordingCase& c : cases) {
        SCOPED_TRACE(c.name);
        const RecordingReadResult result = parse_recording(c.text, "take.csv");
        const auto* error = std::get_if<RecordingError>(&result);
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->line, c.line);
        EXPECT_TRUE(error->message.starts_with("take.csv line " + std::to_string(c.line) + ": ")) << error->message;
        EXPECT_NE(error->message.find(c.mentioned), std::string::npos) << error->message;
        EXPECT_EQ(error->message.find('\n'), std::string::npos) << error->message;
    }
}

TEST(RecordingFile, commentsBlankLinesWindowsLineEndsAndShortFramesAreRead) {
    const std::string text =
        "# varnet 2.03\r\n"
        "# port /dev/ttyUSB0\r\n"
        "\r\n" +
        std::string(recording_column_header) +
        "\r\n"
        "0,131,131,131,131,131,131,131,131,131,131,131,131\r\n"
        "# a note between the rows\r\n"
        "7.5,0,254,,,,,,,,,,\r\n"
        "7.5,48,214,131,131,131,131,131,131,,,,\n"
        "19.250,254,,,,,,,,,,,";  // no line end after the last row
    const RecordingReadResult result = parse_recording(text, "take.csv");
    ASSERT_TRUE(std::holds_alternative<Recording>(result)) << std::get<RecordingError>(result).message;
    const std::vector<RecordedFrame> expected{
        frame(0, std::vector<std::uint8_t>(12, 131)),
        frame(7500, {0, 254}),
        frame(7500, {48, 214, 131, 131, 131, 131, 131, 131}),
        frame(19250, {254}),
    };
    EXPECT_EQ(std::get<Recording>(result).frames, expected);
}

TEST(RecordingFile, writtenRecordingReadsBackTheSameWithEmptyFieldsForMissingChannels) {
    Recording recording;
    recording.frames = {
        frame(0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 254}),
        frame(1, {131}),
        frame(1, {48, 214, 100, 101, 102, 103}),
        frame(999'999'999'999, std::vector<std::uint8_t>(12, 254)),
    };
    const std::string text = recording_text({"/dev/ttyUSB0", "2026-12-16T03:10:00Z"}, recording);
    EXPECT_TRUE(text.starts_with("# varnet ")) << text;
    EXPECT_NE(text.find("\n# port /dev/ttyUSB0\n# started 2026-12-16T03:10:00Z\n" + header), std::string::npos) << text;
    EXPECT_NE(text.find("\n0.001,131,,,,,,,,,,,\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n999999999.999,254,"), std::string::npos) << text;

    const RecordingReadResult result = parse_recording(text, "take.csv");
    ASSERT_TRUE(std::holds_alternative<Recording>(result)) << std::get<RecordingError>(result).message;
    EXPECT_EQ(std::get<Recording>(result), recording);
}

TEST(RecordingFile, exampleRecordingReadsAsFramesOfTwelveChannels) {
    const RecordingReadResult result = read_recording_file(VARNET_EXAMPLES_FOLDER "/sticks-moving.csv");
    ASSERT_TRUE(std::holds_alternative<Recording>(result)) << std::get<RecordingError>(result).message;
    const Recording& recording = std::get<Recording>(result);
    ASSERT_GT(recording.frames.size(), 100u);
    for (const RecordedFrame& f : recording.frames) EXPECT_EQ(f.length, channel_count) << f.time_us << " us";
    EXPECT_GT(recording.frames.back().time_us, 3'000'000);
}

TEST(RecordingFile, fileThatCannotBeReadIsNamedWithTheReason) {
    test::ScratchFolder folder;
    const RecordingReadResult missing = read_recording_file(folder / "absent.csv");
    ASSERT_TRUE(std::holds_alternative<RecordingError>(missing));
    EXPECT_NE(std::get<RecordingError>(missing).message.find("cannot read " + (folder / "absent.csv").string()),
              std::string::npos);
    EXPECT_NE(std::get<RecordingError>(missing).message.find("No such file"), std::string::npos);

    std::ofstream(folder / "bad.csv") << header << "1,2\n";
    const RecordingReadResult bad = read_recording_file(folder / "bad.csv");
    ASSERT_TRUE(std::holds_alternative<RecordingError>(bad));
    EXPECT_TRUE(std::get<RecordingError>(bad).message.starts_with((folder / "bad.csv").string() + " line 2: "));
}

}  // namespace
}  // namespace varnet
