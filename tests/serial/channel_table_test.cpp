// SPDX-License-Identifier: GPL-3.0-or-later
#include "serial/channel_table.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace varnet {
namespace {

// The cable's 12 channels of the table's values.
using CableValues = std::array<std::int32_t, channel_count>;
// Copies the first channel_count values, so the table's array must hold at least that many;
// anything beyond them is ignored.
CableValues cable_part(const ChannelValues& values) {
    CableValues part;
    std::copy_n(values.begin(), channel_count, part.begin());
    return part;
}

using Bytes = std::vector<std::uint8_t>;

CableValues all(std::int32_t value) {
    CableValues values;
    values.fill(value);
    return values;
}

// One run of the decoder: the state set before the first byte, the bytes fed in order, and the
// state expected after the last. Channels that no byte reached are expected at 131, the value a
// new table holds.
struct DecoderCase {
    std::string name;
    bool frame_wanted_before;
    std::int32_t byte_count_before;
    Bytes stream;
    CableValues table_after;
    std::int32_t byte_count_after;
    bool frame_wanted_after;
    std::uint64_t frames_completed;
};

// Round brackets pick the count-and-value constructor; braces would ask for a list of two
// elements.
Bytes repeated(std::uint8_t value, size_t count) { return Bytes(count, value); }

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The sync byte 0xFF, then one byte for each of the 12 channels. The values rise in steps of 16,
// so a swapped or shifted channel shows up.
const Bytes full_frame{0xFF, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80, 0x90, 0xA0, 0xB0, 0xC0, 0xD0, 0xE0};
const CableValues full_frame_values{48, 64, 80, 96, 112, 128, 144, 160, 176, 192, 208, 224};
const Bytes frame_1_to_12{0xFF, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

// The count is the next channel's index. From 0, the bytes 0x0B and 0x0C land in channels 1 and 2
// even before a sync; a sync sets the count back to 0, so the next byte overwrites channel 1 and
// later channels keep their old values. A count of 12 while a frame is wanted has no channel left,
// so data is dropped and the count rests at 13 until a sync.
std::vector<DecoderCase> decoder_cases() {
    return {
        {"a whole frame completes the capture", true, 0, full_frame, full_frame_values, 12, false, 1},
        {"bytes after a completed capture only reset the count", true, 0, full_frame + Bytes{0x55, 0xFF, 0x66, 0x01},
         full_frame_values, 0, false, 1},
        {"a sync inside a frame restarts at channel 1", true, 0, {0xFF, 0x10, 0x20, 0xFF, 0x30},
         {0x30, 0x20, 131, 131, 131, 131, 131, 131, 131, 131, 131, 131}, 1, true, 0},
        {"frames of 8 channels never complete and leave channels 9 to 12 alone", true, 0,
         {0xFF, 1, 2, 3, 4, 5, 6, 7, 8, 0xFF, 11, 12, 13, 14, 15, 16, 17, 18},
         {11, 12, 13, 14, 15, 16, 17, 18, 131, 131, 131, 131}, 8, true, 0},
        {"armed two bytes before a sync, before the sync", true, 0, {0x0B, 0x0C},
         {0x0B, 0x0C, 131, 131, 131, 131, 131, 131, 131, 131, 131, 131}, 2, true, 0},
        {"armed two bytes before a sync, after the frame", true, 0, Bytes{0x0B, 0x0C} + frame_1_to_12,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 12, false, 1},
        {"armed with the count still at 12 drops data until the sync", true, 12, {0x50, 0x60, 0xFF, 0x01, 0x02},
         {1, 2, 131, 131, 131, 131, 131, 131, 131, 131, 131, 131}, 2, true, 0},
        {"a long run without sync keeps the count above 12", true, 13, repeated(0x42, 100000), all(131), 13, true, 0},
        {"the extremes 0xFE and 0x00 are stored as 254 and 0", true, 0, {0xFF, 0xFE, 0x00},
         {254, 0, 131, 131, 131, 131, 131, 131, 131, 131, 131, 131}, 2, true, 0},
        {"while not wanted every byte is dropped and resets the count", false, 5, {0xFF, 0x10, 0x20},
         all(131), 0, false, 0},
        {"no byte leaves the table centred", true, 0, {}, all(131), 0, true, 0},
    };
}

TEST(ChannelDecoder, appliesTheFrameRulesToByteStreams) {
    for (const DecoderCase& c : decoder_cases()) {
        ChannelTable table;
        table.frame_wanted = c.frame_wanted_before;
        table.byte_count = c.byte_count_before;
        for (const std::uint8_t byte : c.stream) decode_channel_byte(table, byte);

        CableValues stored;
        // Read directly, not through take_channels, which would ask for a new frame and so change
        // the flag checked below.
        for (int i = 0; i < channel_count; ++i) stored[i] = table.chan_raw[i].load();
        EXPECT_EQ(stored, c.table_after) << c.name;
        EXPECT_EQ(table.byte_count, c.byte_count_after) << c.name;
        EXPECT_EQ(table.frame_wanted.load(), c.frame_wanted_after) << c.name;
        EXPECT_EQ(table.frames_completed.load(), c.frames_completed) << c.name;
    }
}

TEST(ChannelDecoder, takingTheChannelsCopiesThemAndAsksForTheNextFrame) {
    ChannelTable table;
    for (const std::uint8_t byte : full_frame) decode_channel_byte(table, byte);
    // The flag must be down here, or the check after the take would prove nothing.
    ASSERT_FALSE(table.frame_wanted.load());

    EXPECT_EQ(cable_part(take_channels(table)), full_frame_values);
    EXPECT_TRUE(table.frame_wanted.load());
    // Without the take this frame would be dropped. The count still stands at 12 from the first
    // frame, and the leading sync is what restarts it at channel 1.
    for (const std::uint8_t byte : frame_1_to_12) decode_channel_byte(table, byte);
    // The extra brackets keep the macro from splitting the list at its commas.
    EXPECT_EQ(cable_part(take_channels(table)), (CableValues{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(table.frames_completed.load(), 2u);
}

}  // namespace
}  // namespace varnet
