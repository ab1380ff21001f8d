// SPDX-License-Identifier: GPL-3.0-or-later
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
// The value of a centred stick: 0 %, 1500 us.
inline constexpr std::int32_t centre_value = 131;
// Raw units either side of the centre for full travel, 100 %.
inline constexpr std::int32_t channel_full_travel = 83;
// Servo rotation either side of the centre at full travel, in degrees.
inline constexpr double servo_half_travel_degrees = 45.0;

using ChannelValues = std::array<std::int32_t, channel_count>;

struct ChannelTable;
// Every value of `table` back to its start: channels centred, a frame wanted, no bytes
// counted, channel 1 monitored. Only while no reader uses the table.
void reset_channel_table(ChannelTable& table);

struct ChannelTable {
    // The start values live in reset_channel_table alone.
    ChannelTable() { reset_channel_table(*this); }

    // Element 0 is channel 1. A stored value is always 0..254.
    std::array<std::atomic<std::int32_t>, channel_count> chan_raw;
    // True while the reader is asked to store the channel bytes of a frame.
    std::atomic<bool> frame_wanted;
    // Reader only: channel bytes taken since the last sync byte; above 12 while bytes are
    // dropped until the next sync, and then it stays at 13 rather than count on.
    std::int32_t byte_count;
    // The channel that drives the simulated servo, 1..12; main thread only.
    std::int32_t mon_channel;

    // Written by the reader alone, for display: every capture completed. The bytes read
    // are counted by the link's LinkHealth.
    std::atomic<std::uint64_t> frames_completed;
};

// Applies one byte read from the cable to the table (reader thread).
void decode_channel_byte(ChannelTable& table, std::uint8_t byte);

// A raw channel value as a percentage of full travel: 0 at the centre, -100 at 48,
// +100 at 214, beyond that for values past full travel.
inline double channel_percent(std::int32_t raw) { return (raw - centre_value) * 100.0 / channel_full_travel; }

// The servo angle a raw channel value commands: 90 degrees at the centre, a larger angle
// for a negative command.
inline double servo_angle_of_channel(std::int32_t raw) {
    return 90.0 - (raw - centre_value) * servo_half_travel_degrees / channel_full_travel;
}

// What the refresh tick does with the table: copies all 12 values, then asks for the
// next frame.
ChannelValues take_channels(ChannelTable& table);

}  // namespace varnet
