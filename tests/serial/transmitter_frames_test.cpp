// SPDX-License-Identifier: GPL-3.0-or-later
// The frames a simulated transmitter builds for each protocol, against published frames
// and the decoders, and the moving channels it sends when given no values.
#include "serial/transmitter_frames.h"

#include "tests/serial/receiver_streams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace varnet::test {
namespace {

// Builds frames with encode_frame and encode_link_statistics and checks them in two ways: byte for
// byte against fixed tables, or by sending them through the receiver decoders and comparing what
// comes out. The decoder route shows that both sides agree on the layout, while the byte tables
// would catch a mistake they share. The last test needs no frames and samples moving_values over
// 30 s of simulated time. Most tests loop over a table of cases, with the protocol's name in the
// trace to tell which one failed.
TEST(TransmitterFrames, givenNoValuesEachReceiverProtocolSendsItsPublishedCentreFrame) {
    struct Case {
        Protocol protocol;
        Bytes published;
    };
    const std::vector<Case> cases{
        {Protocol::crsf, {0xc8, 0x18, 0x16, 0xe0, 0x03, 0x1f, 0xf8, 0xc0, 0x07, 0x3e, 0xf0, 0x81, 0x0f,
                          0x7c, 0xe0, 0x03, 0x1f, 0xf8, 0xc0, 0x07, 0x3e, 0xf0, 0x81, 0x0f, 0x7c, 0xad}},
        {Protocol::sbus, {0x0f, 0xe0, 0x03, 0x1f, 0xf8, 0xc0, 0x07, 0x3e, 0xf0, 0x81, 0x0f, 0x7c, 0xe0,
                          0x03, 0x1f, 0xf8, 0xc0, 0x07, 0x3e, 0xf0, 0x81, 0x0f, 0x7c, 0x00, 0x00}},
        {Protocol::ibus, {0x20, 0x40, 0xdc, 0x05, 0xdc, 0x05, 0xdc, 0x05, 0xdc, 0x05, 0xdc, 0x05,
                          0xdc, 0x05, 0xdc, 0x05, 0xdc, 0x05, 0xdc, 0x05, 0xdc, 0x05, 0xdc, 0x05,
                          0xdc, 0x05, 0xdc, 0x05, 0xdc, 0x05, 0x51, 0xf3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(traits_of(c.protocol).name));
        // An empty list leaves every channel to be filled in with the centre value.
        EXPECT_EQ(encode_frame(c.protocol, {}), c.published);
        // Ties frame_bytes to the real lengths, 26, 25 and 32 bytes; std::ssize keeps the
        // comparison signed.
        EXPECT_EQ(std::ssize(c.published), frame_bytes(c.protocol));
    }
}

TEST(TransmitterFrames, theValuesGivenFillTheFirstChannelsAndTheRestAreCentred) {
    struct Case {
        Protocol protocol;
        std::vector<std::uint16_t> values;
        // Covers all the channels of the protocol, including those left out of values. The cases
        // include the ends of the ranges: 0 and 2047 for 11-bit channels, 0 and 65535 for 16-bit
        // ones.
        std::vector<std::uint16_t> decoded;
    };
    const std::vector<Case> cases{
        {Protocol::crsf,
         {172, 1811, 0, 2047},
         {172, 1811, 0, 2047, 992, 992, 992, 992, 992, 992, 992, 992, 992, 992, 992, 992}},
        {Protocol::sbus,
         {2047, 1, 1024},
         {2047, 1, 1024, 992, 992, 992, 992, 992, 992, 992, 992, 992, 992, 992, 992, 992}},
        {Protocol::ibus,
         {1000, 2000, 65535, 0},
         {1000, 2000, 65535, 0, 1500, 1500, 1500, 1500, 1500, 1500, 1500, 1500, 1500, 1500}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(traits_of(c.protocol).name));
        const Bytes frame = encode_frame(c.protocol, c.values);
        // SBUS, which has no checksum, takes a frame once the next one's header follows.
        const Decoded result = decoded_as(c.protocol, joined({frame, frame}));
        // Has to stop the test when nothing was decoded, because the next check reads the first
        // frame.
        ASSERT_FALSE(result.frames.empty());
        EXPECT_EQ(values_of(result.frames[0]), c.decoded);
        EXPECT_EQ(result.bad, 0);
    }
}

TEST(TransmitterFrames, theCableFrameIsTheSyncByteAndOnlyTheValuesGiven) {
    // Three values make four bytes: unlike the receiver protocols, the cable frame is not filled
    // up to its full channel count.
    EXPECT_EQ(encode_frame(Protocol::cable, std::vector<std::uint16_t>{10, 131, 254}), (Bytes{0xFF, 10, 131, 254}));
}

TEST(TransmitterFrames, theSbusFlagsByteIsSentAsGiven) {
    // Sets two of the four flags that the decoder reports; the other two are checked below to stay
    // clear, so a shifted bit would show.
    const Bytes frame = encode_frame(Protocol::sbus, {}, sbus::failsafe_bit | sbus::frame_lost_bit);
    const Decoded result = decoded_as(Protocol::sbus, joined({frame, frame}));
    ASSERT_FALSE(result.frames.empty());
    EXPECT_TRUE(result.frames[0].failsafe);
    EXPECT_TRUE(result.frames[0].frame_lost);
    EXPECT_FALSE(result.frames[0].channel_17);
    EXPECT_FALSE(result.frames[0].channel_18);
}

TEST(TransmitterFrames, linkStatisticsComeBackFromTheDecoderAsTheyWereSent) {
    // Uplink RSSI of both antennas, quality, SNR, the active antenna, RF mode, power
    // index, then downlink RSSI, quality and SNR: a strong link, and one at its limits.
    const std::vector<LinkStatistics> cases{
        {{}, -60, -61, 100, 9, 0, 2, 1, -58, 99, 8},
        {{}, -128, -1, 0, -12, 1, 7, 4, -255, 3, -128},
    };
    // Taken by value, because the arrival time is written into the copy before comparing.
    for (LinkStatistics sent : cases) {
        const Bytes frame = encode_link_statistics(sent);
        const Decoded result = decoded<CrsfDecoder>(frame);
        ASSERT_EQ(result.statistics.size(), 1U);
        // The decoder stamps the statistics with the arrival of the frame's last byte. Counting
        // from 0, that is byte 13 of a 14-byte frame.
        sent.arrival = microsecond_apart(frame.size() - 1);
        EXPECT_EQ(result.statistics[0], sent);
        EXPECT_EQ(result.bad, 0);
    }
}

TEST(TransmitterFrames, movingValuesSweepEachProtocolsFullTravelSmoothly) {
    struct Case {
        Protocol protocol;
        std::size_t channels;
        int lowest;  // -100 %
        int highest;  // +100 %
    };
    const std::vector<Case> cases{
        {Protocol::cable, 12, 48, 214},
        {Protocol::crsf, 16, 192, 1792},
        {Protocol::sbus, 16, 192, 1792},
        {Protocol::ibus, 14, 1000, 2000},
    };
    const double frame = 1.0 / 50;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(traits_of(c.protocol).name));
        // 4 % of the travel in a frame is already a jump a servo shows.
        const int most_step = (c.highest - c.lowest) / 50;
        auto previous = moving_values(c.protocol, 0);
        // Checked before the loops, which index as many channels as the case names.
        ASSERT_EQ(previous.size(), c.channels);
        // Each extreme starts at the opposite end, so it reaches its own end only if a sampled
        // value does.
        std::vector<int> least(c.channels, c.highest), most(c.channels, c.lowest);
        for (int step = 1; step < 50 * 30; ++step) {
            const auto values = moving_values(c.protocol, step * frame);
            for (std::size_t k = 0; k < c.channels; ++k) {
                ASSERT_GE(values[k], c.lowest) << "channel " << k + 1 << " at frame " << step;
                ASSERT_LE(values[k], c.highest) << "channel " << k + 1 << " at frame " << step;
                // The subtraction is done in int, so a falling channel gives a small negative
                // difference instead of wrapping around.
                ASSERT_LE(std::abs(values[k] - previous[k]), most_step) << "channel " << k + 1 << " at frame " << step;
                // The type is spelled out because the two arguments differ, an int and a 16-bit
                // value.
                least[k] = std::min<int>(least[k], values[k]);
                most[k] = std::max<int>(most[k], values[k]);
            }
            previous = values;
        }
        // Every channel goes from end to end in the 30 s.
        EXPECT_EQ(least, std::vector<int>(c.channels, c.lowest));
        // Exact equality: at 50 samples a second every channel has to hit the very last value of
        // its travel at least once, not just come near it.
        EXPECT_EQ(most, std::vector<int>(c.channels, c.highest));
    }
}

}  // namespace
}  // namespace varnet::test
