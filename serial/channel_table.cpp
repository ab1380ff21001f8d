// SPDX-License-Identifier: GPL-3.0-or-later
#include "channel_table.h"

namespace varnet {

// Hands channel values from the reader thread to the refresh tick without a lock. store_in_table
// sends a cable byte to decode_channel_byte, which fills the table only while frame_wanted is set,
// and a receiver's frame to store_receiver_frame, which brackets its writes with two steps of
// store_count. take_channels reads by the matching rule, so reset_channel_table must set the
// protocol before a reader runs.
void reset_channel_table(ChannelTable& table, Protocol protocol) {
    table.protocol = protocol;
    const int centre = traits_of(protocol).scale.centre;
    for (auto& value : table.chan_raw) value = centre;
    table.frame_wanted = true;
    table.byte_count = 0;
    table.store_count = 0;
    table.frames_completed = 0;
}

void decode_channel_byte(ChannelTable& table, std::uint8_t byte) {
    // While no frame is wanted every byte, sync or not, resets the count: the first data
    // byte after a request is then stored as channel 1 without waiting for a sync.
    if (!table.frame_wanted.load()) {
        table.byte_count = 0;
        return;
    }
    if (byte == sync_byte) {
        table.byte_count = 0;
        return;
    }
    if (table.byte_count > channel_count) return;
    ++table.byte_count;
    // Passes 12 when a new request comes before any byte has reset the count: the next data byte
    // makes it 13 and is dropped.
    if (table.byte_count > channel_count) return;
    table.chan_raw[table.byte_count - 1].store(byte);
    if (table.byte_count == channel_count) {
        table.frame_wanted.store(false);
        table.frames_completed.fetch_add(1, std::memory_order_relaxed);
    }
}

void store_receiver_frame(ChannelTable& table, const ReceivedFrame& frame) {
    const std::uint32_t count = table.store_count.load(std::memory_order_relaxed);
    table.store_count.store(count + 1, std::memory_order_relaxed);
    // Keeps the odd count ahead of the channel writes: a copy that picks up a new value then finds
    // the count changed and is retaken.
    std::atomic_thread_fence(std::memory_order_release);
    for (std::size_t i = 0; i < frame.length; ++i) table.chan_raw[i].store(frame.channels[i], std::memory_order_relaxed);
    table.store_count.store(count + 2, std::memory_order_release);
    table.frames_completed.fetch_add(1, std::memory_order_relaxed);
}

void store_in_table(ChannelTable& table, std::uint8_t byte, const JudgedRuns& judged) {
    // One byte can complete several receiver frames; only the last is stored and counted.
    if (table.protocol == Protocol::cable) decode_channel_byte(table, byte);
    else if (!judged.complete.empty()) store_receiver_frame(table, judged.complete.back());
}

namespace {

ChannelValues copy_values(const ChannelTable& table) {
    ChannelValues values{};
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = table.chan_raw[i].load(std::memory_order_relaxed);
    return values;
}

ChannelValues newest_receiver_frame(const ChannelTable& table) {
    for (;;) {
        const std::uint32_t before = table.store_count.load(std::memory_order_acquire);
        const ChannelValues values = copy_values(table);
        std::atomic_thread_fence(std::memory_order_acquire);
        // A store is 16 relaxed writes: the copy is taken again at once if one was under way.
        if (before % 2 == 0 && table.store_count.load(std::memory_order_relaxed) == before) return values;
    }
}

}  // namespace

ChannelValues take_channels(ChannelTable& table) {
    if (table.protocol != Protocol::cable) return newest_receiver_frame(table);
    const ChannelValues values = copy_values(table);
    // Only after the copy, or the reader could overwrite values still being read.
    table.frame_wanted.store(true);
    return values;
}

}  // namespace varnet
