// SPDX-License-Identifier: GPL-3.0-or-later
// The iBUS decoder on frames built from channel values: values, bad checksums, and a
// header's bytes inside channel data.
#include "tests/serial/receiver_streams.h"

#include <gtest/gtest.h>

#include <string>

namespace varnet::test {
namespace {

// A channel value whose bytes, little-endian, are the header 0x20 0x40.
constexpr std::uint16_t header_as_value = 0x4020;

ExpectedStream with_ibus(ExpectedStream stream, const IbusValues& values) {
    stream.frame(ibus_frame(values), frame_of(values));
    return stream;
}

TEST(IbusDecoder, channelValuesComeBackAsTheyWereSent) {
    const std::vector<IbusValues> tables{
        all_ibus(1500),
        all_ibus(0),
        all_ibus(65535),
        {1000, 1500, 2000, 0, 65535, 1001, 1999, 988, 2012, 1, 65534, 256, 255, header_as_value},
    };
    ExpectedStream stream;
    for (const IbusValues& values : tables) stream = with_ibus(stream, values);
    const Decoded result = decoded<IbusDecoder>(stream.bytes());
    EXPECT_EQ(result.frames, stream.frames());
    EXPECT_EQ(result.bad, 0);
}

// Each case follows a good frame, and good frames follow it; a frame holding the header
// in its data comes first among them, where a decoder out of step searches.
TEST(IbusDecoder, eachBadFrameCountsOnceAndAHeaderInTheDataDoesNotDerailIt) {
    IbusValues with_header = all_ibus(1500);
    with_header[3] = header_as_value;
    const Bytes good = ibus_frame(all_ibus(1500));
    Bytes wrong_low_byte = good;
    wrong_low_byte[30] ^= 0x01;
    Bytes wrong_high_byte = good;
    wrong_high_byte[31] ^= 0x80;
    Bytes wrong_value = good;
    wrong_value[5] ^= 0x10;
    Bytes second_header_byte_wrong = good;
    second_header_byte_wrong[1] = 0x41;
    const Bytes frame_with_header = ibus_frame(with_header);
    const Bytes from_header_in_data(frame_with_header.begin() + 8, frame_with_header.end());
    struct Case {
        std::string name;
        Bytes tested;
        int bad;
    };
    const std::vector<Case> cases{
        {"checksum's low byte wrong", wrong_low_byte, 1},
        {"checksum's high byte wrong", wrong_high_byte, 1},
        {"a value changed", wrong_value, 1},
        {"second header byte wrong", second_header_byte_wrong, 1},
        {"a frame cut short at a header in its data",
         Bytes(frame_with_header.begin(), frame_with_header.begin() + 8), 1},
        {"the bytes from a header in the data on", from_header_in_data, 1},
        {"bytes where a frame was due, however many", Bytes{0x20, 0x41, 0x00, 0x20, 0x40, 0x20}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectedStream stream = with_ibus({}, all_ibus(1000));
        stream.other(c.tested);
        stream = with_ibus(with_ibus(with_ibus(stream, with_header), all_ibus(2000)), with_header);
        const Decoded result = decoded<IbusDecoder>(stream.bytes());
        EXPECT_EQ(result.frames, stream.frames());
        EXPECT_EQ(result.bad, c.bad);
    }
}

}  // namespace
}  // namespace varnet::test
