// SPDX-License-Identifier: GPL-3.0-or-later
// The SBUS decoder on frames built from channel values: values, flags and footers, and
// finding its way into step through header and footer values in the channel data.
#include "tests/serial/receiver_streams.h"

#include <gtest/gtest.h>

#include <string>

namespace varnet::test {
namespace {

constexpr std::uint16_t centre = 992;

// `stream` with an SBUS frame of `values` added.
ExpectedStream with_sbus(ExpectedStream stream, const PackedValues& values) {
    stream.frame(sbus_frame(values), frame_of(values));
    return stream;
}

TEST(SbusDecoder, channelValuesComeBackAsTheyWereSent) {
    const std::vector<PackedValues> tables{
        all_packed(0),
        all_packed(2047),
        all_packed(centre),
        {172, 992, 1811, 2047, 0, 1, 1024, 1023, 2046, 3, 500, 1500, 171, 993, 1810, 1812},
        {2047, 0, 2047, 0, 1811, 172, 1811, 172, 992, 991, 993, 1, 2, 4, 8, 16},
    };
    ExpectedStream stream;
    for (const PackedValues& values : tables) stream = with_sbus(stream, values);
    const Decoded result = decoded<SbusDecoder>(stream.bytes());
    EXPECT_EQ(result.frames, stream.frames());
    EXPECT_EQ(result.bad, 0);
}

TEST(SbusDecoder, theFlagsByteGivesChannels17And18FrameLostAndFailsafe) {
    struct Case {
        std::uint8_t flags;
        bool channel_17;
        bool channel_18;
        bool frame_lost;
        bool failsafe;
    };
    const std::vector<Case> cases{
        {0x00, false, false, false, false}, {0x01, true, false, false, false}, {0x02, false, true, false, false},
        {0x04, false, false, true, false},  {0x08, false, false, false, true}, {0x0F, true, true, true, true},
    };
    ExpectedStream stream;
    for (const Case& c : cases) {
        ReceivedFrame expected = frame_of(all_packed(centre));
        expected.channel_17 = c.channel_17;
        expected.channel_18 = c.channel_18;
        expected.frame_lost = c.frame_lost;
        expected.failsafe = c.failsafe;
        stream.frame(sbus_frame(all_packed(centre), c.flags), expected);
    }
    const Decoded result = decoded<SbusDecoder>(stream.bytes());
    EXPECT_EQ(result.frames, stream.frames());
}

// A frame with the footer under test between two good frames; behind them, one more
// good frame, which a decoder out of step after a bad footer needs to confirm the frame
// before it.
TEST(SbusDecoder, sbus2FootersAreAcceptedAndAnyOtherFooterIsOneBadFrame) {
    struct Case {
        std::uint8_t footer;
        bool accepted;
    };
    const std::vector<Case> cases{
        {0x00, true},  {0x04, true},  {0x14, true},  {0x24, true},  {0x34, true},  {0x44, false},
        {0x01, false}, {0x05, false}, {0x08, false}, {0x0F, false}, {0x40, false}, {0xFF, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("footer " + std::to_string(c.footer));
        ExpectedStream stream = with_sbus({}, all_packed(172));
        const Bytes tested = sbus_frame(all_packed(centre), 0, c.footer);
        if (c.accepted) {
            stream.frame(tested, frame_of(all_packed(centre)));
        } else {
            stream.other(tested);
        }
        stream = with_sbus(with_sbus(stream, all_packed(1811)), all_packed(0));
        const Decoded result = decoded<SbusDecoder>(stream.bytes());
        EXPECT_EQ(result.frames, stream.frames());
        EXPECT_EQ(result.bad, c.accepted ? 0 : 1);
    }
}

// Channels at 992 hold a 0x0F byte in their data (at byte 10 of the frame), and
// channels at 0 hold nothing but 0x00, a footer value. Frames of 992 then 0 therefore
// hold a false frame, 25 bytes from that 0x0F to a 0x00 in the next frame, which only
// the byte after it (0x00, not a header) gives away.
TEST(SbusDecoder, headerAndFooterValuesInTheDataDoNotDerailIt) {
    const Bytes centre_frame = sbus_frame(all_packed(centre));
    ASSERT_EQ(centre_frame[10], sbus::header);
    const Bytes from_false_header(centre_frame.begin() + 10, centre_frame.end());
    Bytes bad_footer = centre_frame;
    bad_footer.back() = 0x01;
    struct Case {
        std::string name;
        ExpectedStream stream;
        int bad;
    };
    auto zeros_then_centre = [](const ExpectedStream& stream) {
        return with_sbus(with_sbus(stream, all_packed(0)), all_packed(centre));
    };
    const std::vector<Case> cases{
        {"the stream starts at a false header", zeros_then_centre(ExpectedStream().other(from_false_header)), 0},
        {"a false header after a bad frame",
         zeros_then_centre(with_sbus({}, all_packed(172)).other(bad_footer)), 1},
        {"out of step, a frame waits for the header after it", ExpectedStream().other(centre_frame), 0},
        {"and comes with it",
         ExpectedStream().frame(centre_frame, frame_of(all_packed(centre))).other({sbus::header}), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Decoded result = decoded<SbusDecoder>(c.stream.bytes());
        EXPECT_EQ(result.frames, c.stream.frames());
        EXPECT_EQ(result.bad, c.bad);
    }
}

}  // namespace
}  // namespace varnet::test
