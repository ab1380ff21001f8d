#include "serial/simulated_transmitter.h"

#include "serial/serial_link.h"
#include "serial/transmitter_frames.h"
#include "tests/serial/pseudo_terminal.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace varnet {
namespace {

using test::eventually;

TEST(SimulatedTransmitter, movingChannelsStayWithinTravelAndMoveSmoothly) {
    const double frame = 1.0 / 50;
    auto previous = moving_channels(0);
    EXPECT_NE(previous[0], previous[1]);
    for (int step = 1; step < 50 * 30; ++step) {
        const auto channels = moving_channels(step * frame);
        ASSERT_EQ(channels.size(), static_cast<size_t>(channel_count));
        for (int k = 0; k < channel_count; ++k) {
            ASSERT_GE(channels[k], 48) << "channel " << k + 1 << " at frame " << step;
            ASSERT_LE(channels[k], 214) << "channel " << k + 1 << " at frame " << step;
            ASSERT_LE(std::abs(channels[k] - previous[k]), 3) << "channel " << k + 1 << " at frame " << step;
        }
        previous = channels;
    }
}

TEST(SimulatedTransmitter, feedsTheReaderAndEndsWhenTheReaderCloses) {
    TransmitterSettings settings;
    settings.frames_per_second = 200;
    settings.fixed_values = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 254};
    SimulatedTransmitter transmitter(settings);
    const auto failure = transmitter.start();
    ASSERT_FALSE(failure) << *failure;
    // More than 19200 baud carries is sent at that limit.
    EXPECT_DOUBLE_EQ(transmitter.frames_per_second(), max_frames_per_second);

    SerialLink link;
    ChannelTable table;
    link.port_name = transmitter.port_path();
    const auto open_failure = open_port(link, table);
    ASSERT_FALSE(open_failure) << *open_failure;
    ASSERT_TRUE(eventually([&] { return !table.frame_wanted.load(); }));
    ChannelValues stored;
    for (int i = 0; i < channel_count; ++i) stored[i] = table.chan_raw[i].load();
    EXPECT_EQ(stored, (ChannelValues{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 254}));

    close_port(link);
    EXPECT_EQ(transmitter.wait(), SimulatedTransmitter::End::reader_gone);
}

TEST(SimulatedTransmitter, stopsWhenAskedBeforeAnyReaderCame) {
    SimulatedTransmitter transmitter({});
    const auto failure = transmitter.start();
    ASSERT_FALSE(failure) << *failure;
    EXPECT_EQ(transmitter.stop(), SimulatedTransmitter::End::stopped);
}

TEST(SimulatedTransmitter, refusesADeviceThatIsNoSerialPort) {
    TransmitterSettings settings;
    settings.device_path = "/dev/null";
    SimulatedTransmitter transmitter(settings);
    const auto failure = transmitter.start();
    ASSERT_TRUE(failure);
    EXPECT_NE(failure->find("/dev/null is not a serial device"), std::string::npos) << *failure;
}

}  // namespace
}  // namespace varnet
