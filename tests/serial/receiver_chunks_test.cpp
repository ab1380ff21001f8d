// SPDX-License-Identifier: GPL-3.0-or-later
// The receiver decoders as a USB adapter feeds them: a stream split anywhere, its pieces
// each read at one time.
#include "tests/serial/receiver_streams.h"

#include <gtest/gtest.h>

#include <string>

namespace varnet::test {
namespace {

using namespace std::chrono_literals;

// Splits `stream` in two at every byte, the first piece read at one time and the second
// 10 ms later: the same frames must come out, bad ones and statistics too, each frame
// with the time of the piece that held its last byte.
template <typename Decoder>
void expect_same_frames_however_split(const Bytes& stream) {
    const Decoded whole = decoded<Decoder>(stream);
    ASSERT_FALSE(whole.frames.empty());
    const LinkClock::time_point first_read = stream_start;
    const LinkClock::time_point second_read = stream_start + 10ms;
    for (std::size_t split = 0; split <= stream.size(); ++split) {
        SCOPED_TRACE("split before byte " + std::to_string(split));
        auto piece_time = [&](std::size_t index) { return index < split ? first_read : second_read; };
        Decoded expected = whole;
        for (ReceivedFrame& frame : expected.frames) frame.arrival = piece_time(last_byte_of(frame.arrival));
        for (LinkStatistics& statistics : expected.statistics) statistics.arrival = piece_time(last_byte_of(statistics.arrival));
        const Decoded pieces = decoded<Decoder>(stream, piece_time);
        EXPECT_EQ(pieces.frames, expected.frames);
        EXPECT_EQ(pieces.bad, expected.bad);
        EXPECT_EQ(pieces.statistics, expected.statistics);
    }
}

TEST(ReceiverDecoders, giveTheSameFramesHoweverTheStreamIsSplit) {
    PackedValues mixed{172, 992, 1811, 2047, 0, 1, 1024, 1023, 2046, 3, 500, 1500, 171, 993, 1810, 1812};
    Bytes sbus_bad_footer = sbus_frame(all_packed(992));
    sbus_bad_footer.back() = 0x01;
    Bytes ibus_bad_checksum = ibus_frame(all_ibus(1500));
    ibus_bad_checksum.back() ^= 0x01;
    {
        SCOPED_TRACE("CRSF");
        expect_same_frames_however_split<CrsfDecoder>(
            joined({crsf_channels_frame(mixed), crsf_frame(crsf::link_statistics_type, {50, 70, 100, 0xF6, 1, 4, 3, 60, 98, 5}),
                    {crsf::serial_sync, crsf::max_length}, crsf_channels_frame(all_packed(992), 0xEE),
                    crsf_channels_frame(mixed)}));
    }
    {
        SCOPED_TRACE("SBUS");
        expect_same_frames_however_split<SbusDecoder>(joined({sbus_frame(mixed), sbus_frame(all_packed(0), 0x0C, 0x14),
                                                              sbus_bad_footer, sbus_frame(mixed), sbus_frame(all_packed(992))}));
    }
    {
        SCOPED_TRACE("iBUS");
        expect_same_frames_however_split<IbusDecoder>(
            joined({ibus_frame(all_ibus(1000)), ibus_bad_checksum, ibus_frame(all_ibus(2000)), ibus_frame(all_ibus(1500))}));
    }
}

}  // namespace
}  // namespace varnet::test
