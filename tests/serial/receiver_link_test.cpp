// SPDX-License-Identifier: GPL-3.0-or-later
// Receiver streams through the whole reading side: a port opened for the protocol, the
// reader decoding into the channel table and the link's counters, and the tick's copy of
// the newest frame.
#include "serial/serial_link.h"
#include "serial/transmitter_frames.h"

#include "tests/serial/pseudo_terminal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace varnet {
namespace {

using test::eventually;
using test::PseudoTerminal;
using Bytes = std::vector<std::uint8_t>;
using Values = std::vector<std::uint16_t>;

// Channel k of frame f is a value of its own, within every receiver's range.
Values values_of_frame(Protocol protocol, int frame) {
    const ProtocolTraits& traits = traits_of(protocol);
    Values values;
    for (int k = 0; k < traits.channels; ++k) {
        values.push_back(static_cast<std::uint16_t>(traits.scale.centre + (frame * 40 + k * 13) % 300 - 150));
    }
    return values;
}

struct ProtocolCase {
    Protocol protocol;
    std::string name;
};

class ReceiverLink : public ::testing::TestWithParam<ProtocolCase> {
protected:
    void SetUp() override {
        link.port_name = pty.port_path();
        link.protocol = GetParam().protocol;
        const auto failure = open_port(link, table);
        ASSERT_FALSE(failure) << failure->message;
    }
    void TearDown() override { close_port(link); }

    Protocol protocol() const { return GetParam().protocol; }
    int channels() const { return traits_of(protocol()).channels; }
    Values taken() {
        const ChannelValues values = take_channels(table);
        return Values(values.begin(), values.begin() + channels());
    }

    PseudoTerminal pty;
    SerialLink link;
    ChannelTable table;
};

// Frames written in pieces that cut through them anywhere, one of them failing its
// check: the tick shows the newest good frame, the counters tell good from bad.
TEST_P(ReceiverLink, theTickShowsTheNewestGoodFrameAndTheCountersTellGoodFromBad) {
    EXPECT_EQ(table.protocol, protocol());
    EXPECT_EQ(taken(), Values(static_cast<std::size_t>(channels()), traits_of(protocol()).scale.centre))
        << "before the first frame every channel is at the centre";
    Bytes stream;
    for (int frame = 1; frame <= 6; ++frame) {
        Bytes bytes = encode_frame(protocol(), values_of_frame(protocol(), frame));
        if (frame == 4) bytes.back() ^= 0x01;  // CRC, checksum or footer
        stream.insert(stream.end(), bytes.begin(), bytes.end());
    }

    for (std::size_t at = 0; at < stream.size(); at += 7) {
        pty.write(std::span(stream).subspan(at, std::min<std::size_t>(7, stream.size() - at)));
    }
    const LinkCounters& counters = link.health.counters();
    ASSERT_TRUE(eventually([&] { return counters.bytes.load() == stream.size(); }));
    ASSERT_TRUE(eventually([&] { return table.frames_completed.load() == 5; })) << table.frames_completed.load();
    EXPECT_EQ(counters.frames.load(), 5u);
    EXPECT_EQ(counters.bad_frames.load(), 1u);
    EXPECT_EQ(counters.frame_length.load(), channels());
    EXPECT_EQ(taken(), values_of_frame(protocol(), 6));
    EXPECT_EQ(taken(), values_of_frame(protocol(), 6)) << "a receiver's frame stays until a newer one comes";
}

INSTANTIATE_TEST_SUITE_P(Receivers, ReceiverLink,
                         ::testing::Values(ProtocolCase{Protocol::crsf, "crsf"}, ProtocolCase{Protocol::sbus, "sbus"},
                                           ProtocolCase{Protocol::ibus, "ibus"}),
                         [](const auto& test) { return test.param.name; });

// `bytes` as the reader receives them from a port just opened for `protocol`.
void feed(LinkHealth& health, Protocol protocol, const Bytes& bytes, LinkClock::time_point arrival) {
    StreamDecoder decoder(protocol);
    for (const std::uint8_t byte : bytes) receive_byte(byte, arrival, decoder, health);
}

TEST(ReceiverHealth, sbusFailsafeShowsWhileTheReceiverSaysSoAndOnlyOnALiveLink) {
    constexpr std::uint8_t failsafe_flags = 0x0C;  // frame lost and failsafe
    const Values centred(16, 992);
    const auto now = LinkClock::now();
    LinkHealth health;
    health.reset(Protocol::sbus);
    LinkRates rates;
    // A frame is only accepted once the next one's header follows its footer.
    const Bytes failsafe_frames = [&] {
        Bytes bytes = encode_frame(Protocol::sbus, centred, failsafe_flags);
        const Bytes second = encode_frame(Protocol::sbus, centred, failsafe_flags);
        bytes.insert(bytes.end(), second.begin(), second.end());
        bytes.push_back(0x0F);
        return bytes;
    }();
    feed(health, Protocol::sbus, failsafe_frames, now);
    const LinkStatus in_failsafe = rates.sample(health.counters(), now);
    EXPECT_TRUE(in_failsafe.live) << "the receiver still sends: the line is live";
    EXPECT_TRUE(in_failsafe.failsafe);
    EXPECT_FALSE(rates.sample(health.counters(), now + no_signal_after).failsafe)
        << "once the frames stop it is no signal, not failsafe";

    LinkHealth recovered;
    recovered.reset(Protocol::sbus);
    Bytes back = failsafe_frames;
    back.pop_back();
    const Bytes good = encode_frame(Protocol::sbus, centred);
    back.insert(back.end(), good.begin(), good.end());
    back.push_back(0x0F);
    feed(recovered, Protocol::sbus, back, now);
    EXPECT_FALSE(LinkRates().sample(recovered.counters(), now).failsafe) << "the newest frame decides";
}

TEST(ReceiverHealth, crsfLinkStatisticsGiveTheQualityAndTheActiveAntennasStrength) {
    const auto now = LinkClock::now();
    LinkHealth health;
    health.reset(Protocol::crsf);
    EXPECT_FALSE(LinkRates().sample(health.counters(), now).link_quality_percent) << "none before the first report";

    LinkStatistics statistics;
    statistics.uplink_rssi_1_dbm = -71;
    statistics.uplink_rssi_2_dbm = -58;
    statistics.uplink_quality_percent = 87;
    statistics.active_antenna = 1;  // the second antenna
    feed(health, Protocol::crsf, encode_link_statistics(statistics), now);
    const LinkStatus status = LinkRates().sample(health.counters(), now);
    EXPECT_EQ(status.link_quality_percent, 87);
    EXPECT_EQ(status.rssi_dbm, -58);
    EXPECT_EQ(health.counters().frames.load(), 0u) << "statistics are not channel frames";
    EXPECT_FALSE(status.live) << "only channel frames make the signal live";

    health.reset(Protocol::crsf);
    EXPECT_FALSE(LinkRates().sample(health.counters(), now).link_quality_percent) << "a new open forgets them";
}

// The reader stores frames as fast as it can while the tick copies: every copy is one
// whole frame, never channels of two, and frames only go forward.
TEST(ReceiverTable, everyCopyIsOneWholeFrameWhileTheReaderStores) {
    ChannelTable table;
    reset_channel_table(table, Protocol::crsf);
    std::atomic<bool> done{false};
    std::thread reader([&] {
        ReceivedFrame frame;
        frame.length = max_channels;
        for (std::uint16_t k = 1; k <= 60000 && !done.load(); ++k) {
            frame.channels.fill(k);
            store_receiver_frame(table, frame);
        }
        done.store(true);
    });
    std::int32_t newest_seen = 0;
    int copies = 0;
    while (!done.load() || copies == 0) {
        const ChannelValues values = take_channels(table);
        ++copies;
        ASSERT_TRUE(std::ranges::all_of(values, [&](std::int32_t v) { return v == values[0]; }))
            << "copy " << copies << " mixes frames";
        if (values[0] == traits_of(Protocol::crsf).scale.centre) continue;  // before the first frame
        ASSERT_GE(values[0], newest_seen);
        newest_seen = values[0];
    }
    reader.join();
    EXPECT_EQ(take_channels(table)[0], 60000);
}

}  // namespace
}  // namespace varnet
