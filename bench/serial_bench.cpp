// SPDX-License-Identifier: GPL-3.0-or-later
// How fast the frame decoder takes bytes: the cable brings at most 1920 a second.
#include "serial/channel_table.h"
#include "serial/transmitter_frames.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Every frame requested, as at a tick rate above the frame rate: each byte is stored.
void BM_DecodeRequestedFrames(benchmark::State& state) {
    varnet::ChannelTable table;
    std::vector<std::uint8_t> frame = varnet::encode_frame(varnet::moving_channels(1.0));
    for (auto _ : state) {
        table.frame_wanted.store(true);
        for (const std::uint8_t byte : frame) varnet::decode_channel_byte(table, byte);
        benchmark::DoNotOptimize(table.chan_raw[11].load());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long long>(frame.size()));
}
BENCHMARK(BM_DecodeRequestedFrames);

// No frame requested, as between ticks: every byte is dropped.
void BM_DecodeDroppedBytes(benchmark::State& state) {
    varnet::ChannelTable table;
    table.frame_wanted.store(false);
    std::vector<std::uint8_t> frame = varnet::encode_frame(varnet::moving_channels(1.0));
    for (auto _ : state) {
        for (const std::uint8_t byte : frame) varnet::decode_channel_byte(table, byte);
        benchmark::DoNotOptimize(table.byte_count);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long long>(frame.size()));
}
BENCHMARK(BM_DecodeDroppedBytes);

}  // namespace
