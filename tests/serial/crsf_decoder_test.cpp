// SPDX-License-Identifier: GPL-3.0-or-later
// The CRSF decoder on a published frame and on frames built from channel values: what it
// decodes, what it passes over, and what it counts as bad.
#include "tests/serial/receiver_streams.h"

#include <gtest/gtest.h>

#include <string>

namespace varnet::test {
namespace {

constexpr std::uint16_t centre = 992;

TEST(CrsfDecoder, thePublishedChannelsFrameHoldsTheCentreOnEveryChannel) {
    const Bytes frame{0xc8, 0x18, 0x16, 0xe0, 0x03, 0x1f, 0xf8, 0xc0, 0x07, 0x3e, 0xf0, 0x81, 0x0f, 0x7c,
                      0xe0, 0x03, 0x1f, 0xf8, 0xc0, 0x07, 0x3e, 0xf0, 0x81, 0x0f, 0x7c, 0xad};
    const ExpectedStream stream = ExpectedStream().frame(frame, frame_of(all_packed(centre)));
    const Decoded result = decoded<CrsfDecoder>(stream.bytes());
    EXPECT_EQ(result.frames, stream.frames());
    EXPECT_EQ(result.bad, 0);
}

TEST(CrsfDecoder, channelValuesComeBackAsTheyWereSentAfterEverySyncByte) {
    const std::vector<PackedValues> tables{
        all_packed(0),
        all_packed(2047),
        {172, 992, 1811, 2047, 0, 1, 1024, 1023, 2046, 3, 500, 1500, 171, 993, 1810, 1812},
        {2047, 0, 2047, 0, 1811, 172, 1811, 172, 992, 991, 993, 1, 2, 4, 8, 16},
    };
    for (const std::uint8_t sync : {std::uint8_t{0xC8}, std::uint8_t{0xEA}, std::uint8_t{0xEC}, std::uint8_t{0xEE}}) {
        SCOPED_TRACE("sync " + std::to_string(sync));
        ExpectedStream stream;
        for (const PackedValues& values : tables) stream.frame(crsf_channels_frame(values, sync), frame_of(values));
        const Decoded result = decoded<CrsfDecoder>(stream.bytes());
        EXPECT_EQ(result.frames, stream.frames());
        EXPECT_EQ(result.bad, 0);
    }
}

// Each case stands between two good channel frames, which must both come through.
TEST(CrsfDecoder, eachBadFrameCountsOnceAndFramesOfOtherTypesAreNotBad) {
    const Bytes good = crsf_channels_frame(all_packed(centre));
    auto with_length = [&](std::uint8_t length) {
        Bytes frame = good;
        frame[1] = length;
        return frame;
    };
    Bytes wrong_crc = good;
    wrong_crc.back() ^= 0x01;
    struct Case {
        std::string name;
        Bytes between;
        int bad;
    };
    const std::vector<Case> cases{
        {"wrong CRC", wrong_crc, 1},
        {"length 0", with_length(0), 1},
        {"length 1", with_length(1), 1},
        {"length 63", with_length(63), 1},
        {"length 255", with_length(255), 1},
        {"channels of a length other than 22 bytes, good CRC", crsf_frame(crsf::channels_type, Bytes(21, 0x55)), 1},
        {"link statistics of a length other than 10 bytes, good CRC",
         crsf_frame(crsf::link_statistics_type, Bytes(11, 0x55)), 1},
        {"bytes where a frame was due, however many", Bytes{0x01, 0x02, 0xC8, 0x00, 0x03, 0xC8, 0x40, 0x04}, 1},
        {"another type, good CRC", crsf_frame(0x08, Bytes(8, 0x33)), 0},
        {"the shortest frame, length 2", crsf_frame(0x28, {}), 0},
        {"the longest frame, length 62", crsf_frame(0x7F, Bytes(60, 0x44)), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Decoded result = decoded<CrsfDecoder>(joined({good, c.between, good}));
        ASSERT_EQ(result.frames.size(), 2U);
        EXPECT_EQ(result.frames[1].channels, result.frames[0].channels);
        EXPECT_EQ(result.bad, c.bad);
    }
}

TEST(CrsfDecoder, linkStatisticsAreDecodedIntoTheirFields) {
    // RSSI 50 and 70 dBm below 0, quality 100 %, SNR -10 dB, antenna 1, RF mode 4, power
    // index 3; downlink RSSI 60 dBm below 0, quality 98 %, SNR 5 dB.
    const Bytes frame = crsf_frame(crsf::link_statistics_type, {50, 70, 100, 0xF6, 1, 4, 3, 60, 98, 5});
    const Decoded result = decoded<CrsfDecoder>(frame);
    ASSERT_EQ(result.statistics.size(), 1U);
    const LinkStatistics& statistics = result.statistics[0];
    EXPECT_EQ(statistics.arrival, microsecond_apart(frame.size() - 1));
    EXPECT_EQ(statistics.uplink_rssi_1_dbm, -50);
    EXPECT_EQ(statistics.uplink_rssi_2_dbm, -70);
    EXPECT_EQ(statistics.uplink_quality_percent, 100);
    EXPECT_EQ(statistics.uplink_snr_db, -10);
    EXPECT_EQ(statistics.active_antenna, 1);
    EXPECT_EQ(statistics.rf_mode, 4);
    EXPECT_EQ(statistics.uplink_power, 3);
    EXPECT_EQ(statistics.downlink_rssi_dbm, -60);
    EXPECT_EQ(statistics.downlink_quality_percent, 98);
    EXPECT_EQ(statistics.downlink_snr_db, 5);
    EXPECT_TRUE(result.frames.empty());
    EXPECT_EQ(result.bad, 0);
}

// A false header, where the frame it claims to be reaches over the real frames behind
// it: once its CRC fails, the real ones must be found again in the bytes it had taken,
// each with the arrival of its own last byte.
TEST(CrsfDecoder, aFalseHeaderThatSwallowsRealFramesGivesThemBack) {
    const Bytes false_header{crsf::serial_sync, crsf::max_length};
    auto after = [](ExpectedStream stream) {
        for (const std::uint16_t value : {172, 1811, 992}) {
            stream.frame(crsf_channels_frame(all_packed(value)), frame_of(all_packed(value)));
        }
        return stream;
    };
    struct Case {
        std::string name;
        ExpectedStream stream;
        int bad;
    };
    const std::vector<Case> cases{
        {"at the start of the stream", after(ExpectedStream().other(false_header)), 0},
        {"where a frame was due",
         after(ExpectedStream().frame(crsf_channels_frame(all_packed(0)), frame_of(all_packed(0))).other(false_header)),
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Decoded result = decoded<CrsfDecoder>(c.stream.bytes());
        EXPECT_EQ(result.frames, c.stream.frames());
        EXPECT_EQ(result.bad, c.bad);
    }
}

}  // namespace
}  // namespace varnet::test
