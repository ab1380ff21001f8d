// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The channel table that the reader thread fills from the port and the refresh tick
// reads, and the decoder that applies one byte of the transmitter cable to it.
//
// The two threads share the table without a lock:
// - The cable, through a one-frame handshake: the tick copies all the values and then
//   sets frame_wanted; the reader stores the next frame's channel bytes and clears
//   frame_wanted after the 12th, leaving the table alone until the next request.
// - A receiver (CRSF, SBUS, iBUS), whose decoder only hands over frames that passed
//   their check: the reader stores every frame, and the tick copies the newest one
//   whole, never half of one frame and half of the next (store_count).

#include "serial/protocol.h"
#include "serial/received_frame.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace varnet {

// The channels of the transmitter cable.
inline constexpr int channel_count = 12;
inline constexpr std::uint8_t sync_byte = 0xFF;
// The cable's value of a centred stick: 0 %, 1500 us.
inline constexpr std::int32_t centre_value = 131;
// The cable's raw units either side of the centre for full travel, 100 %.
inline constexpr std::int32_t channel_full_travel = 83;
inline constexpr ChannelScale cable_scale{centre_value, channel_full_travel};

// Element 0 is channel 1; the channels past the protocol's count stay at its centre.
using ChannelValues = std::array<std::int32_t, max_channels>;

struct ChannelTable;
// Every value of `table` back to its start for a port carrying `protocol`: channels
// centred, a frame wanted, nothing counted. The monitored channel is the user's choice
// and stays. Only while no reader uses the table.
void reset_channel_table(ChannelTable& table, Protocol protocol = Protocol::cable);

struct ChannelTable {
    // The start values live in reset_channel_table alone.
    ChannelTable() { reset_channel_table(*this); }

    // In the protocol's units; a cable value is always 0..254.
    std::array<std::atomic<std::int32_t>, max_channels> chan_raw;
    // The cable: true while the reader is asked to store the channel bytes of a frame.
    std::atomic<bool> frame_wanted;
    // Cable, reader only: channel bytes taken since the last sync byte; above 12 while
    // bytes are dropped until the next sync, and then it stays at 13 rather than count on.
    std::int32_t byte_count;
    // The channel that drives the simulated servo, 1..16; main thread only.
    std::int32_t mon_channel = 1;
    // The format of the port being read; set with the rest while no reader runs.
    Protocol protocol;
    // Receivers: counted up before and after each frame is stored, so odd while one is
    // being stored; a copy taken while it did not change is one whole frame.
    std::atomic<std::uint32_t> store_count;

    // Written by the reader alone, for display: every capture completed. The bytes read
    // are counted by the link's LinkHealth.
    std::atomic<std::uint64_t> frames_completed;
};

inline ChannelScale scale_of(const ChannelTable& table) { return traits_of(table.protocol).scale; }

// Applies one byte read from the cable to the table (reader thread).
void decode_channel_byte(ChannelTable& table, std::uint8_t byte);

// Stores a receiver's frame that passed its check as the newest (reader thread).
void store_receiver_frame(ChannelTable& table, const ReceivedFrame& frame);

// Puts what one byte read settled into the table: the cable's byte by the one-frame
// handshake, a receiver's newest frame once its decoder has passed it (reader thread).
void store_in_table(ChannelTable& table, std::uint8_t byte, const JudgedRuns& judged);

// What the refresh tick does with the table: the cable's values, then asks for the next
// frame; a receiver's newest frame.
ChannelValues take_channels(ChannelTable& table);

}  // namespace varnet
