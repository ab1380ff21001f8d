#pragma once
// The channel table that the reader thread fills from the transmitter cable and the
// refresh tick reads, and the decoder that applies one received byte to it.
//
// The two threads share the table without a lock through a one-frame handshake: the
// tick copies all 12 values and then sets frame_wanted; the reader stores the next
// frame's channel bytes and clears frame_wanted after the 12th, leaving the table alone
// until the next request.

#include <array>
#include <atomic>
#include <cstdint>

namespace varnet {

inline constexpr int channel_count = 12;
inline constexpr std::uint8_t sync_byte = 0xFF;
// The value of a centred stick: 0 %, 1500 us. 83 units either side are full travel.
inline constexpr std::int32_t centre_value = 131;

using ChannelValues = std::array<std::int32_t, channel_count>;

struct ChannelTable {
    // Element 0 is channel 1. A stored value is always 0..254.
    std::array<std::atomic<std::int32_t>, channel_count> chan_raw{
        centre_value, centre_value, centre_value, centre_value, centre_value, centre_value,
        centre_value, centre_value, centre_value, centre_value, centre_value, centre_value};
    // True while the reader is asked to store the channel bytes of a frame.
    std::atomic<bool> frame_wanted{true};
    // Reader only: channel bytes taken since the last sync byte; above 12 while bytes are
    // dropped until the next sync, and then it stays at 13 rather than count on.
    std::int32_t byte_count = 0;
    // The channel that drives the simulated servo, 1..12; main thread only.
    std::int32_t mon_channel = 1;

    // Written by the reader alone, for display: every byte read, every capture completed.
    std::atomic<std::uint64_t> bytes_received{0};
    std::atomic<std::uint64_t> frames_completed{0};
};

// The process-wide table of the analyser.
extern ChannelTable channel_table;

// Applies one byte read from the cable to the table (reader thread).
void decode_channel_byte(ChannelTable& table, std::uint8_t byte);

// What the refresh tick does with the table: copies all 12 values, then asks for the
// next frame.
ChannelValues take_channels(ChannelTable& table);

}  // namespace varnet
