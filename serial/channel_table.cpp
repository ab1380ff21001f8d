// SPDX-License-Identifier: GPL-3.0-or-later
#include "channel_table.h"

namespace varnet {


void reset_channel_table(ChannelTable& table) {
    for (auto& value : table.chan_raw) value = centre_value;
    table.frame_wanted = true;
    table.byte_count = 0;
    table.mon_channel = 1;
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
    if (table.byte_count > channel_count) return;
    table.chan_raw[table.byte_count - 1].store(byte);
    if (table.byte_count == channel_count) {
        table.frame_wanted.store(false);
        table.frames_completed.fetch_add(1, std::memory_order_relaxed);
    }
}

ChannelValues take_channels(ChannelTable& table) {
    ChannelValues values{};
    for (int i = 0; i < channel_count; ++i) values[i] = table.chan_raw[i].load();
    table.frame_wanted.store(true);
    return values;
}

}  // namespace varnet
