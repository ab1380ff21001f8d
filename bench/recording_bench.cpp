// SPDX-License-Identifier: GPL-3.0-or-later
// What a recording costs per frame: the recorder's writer taking a frame off the queue,
// writing its row and appending it to a file, and reading a recording back. The cable
// brings at most 148 frames a second.
#include "recording/recording_file.h"
#include "recording/recording_output.h"
#include "serial/frame_queue.h"
#include "serial/transmitter_frames.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace {

varnet::RecordedFrame moving_frame(int index) {
    varnet::RecordedFrame frame;
    frame.time_us = index * 6'771LL;  // the cable's fastest pace
    const auto values = varnet::moving_channels(static_cast<double>(index) / 148.0);
    std::copy(values.begin(), values.end(), frame.channels.begin());
    return frame;
}

// The writer's work for one frame, as the reader hands it over: off the queue, into a
// row, onto the file (in batches of a flush, as the recorder appends them).
void BM_RecordFrame(benchmark::State& state) {
    const auto file = std::filesystem::temp_directory_path() / "varnet-recording-bench.csv";
    auto created = varnet::RecordingOutput::create(file);
    if (!std::holds_alternative<varnet::RecordingOutput>(created)) {
        state.SkipWithError(std::get<std::string>(created).c_str());
        return;
    }
    varnet::RecordingOutput& output = std::get<varnet::RecordingOutput>(created);
    varnet::FrameQueue queue;
    varnet::ReceivedFrame received;
    received.length = varnet::channel_count;
    std::ranges::copy(moving_frame(1).channels, received.channels.begin());
    std::string pending;
    constexpr int frames_per_flush = 30;  // a fifth of a second at the cable's fastest
    for (auto _ : state) {
        for (int i = 0; i < frames_per_flush; ++i) {
            queue.push(received);
            const auto frame = queue.pop();
            varnet::RecordedFrame row;
            row.channels = frame->channels;
            row.time_us = i;
            pending += varnet::recording_row(row, varnet::Protocol::cable);
        }
        benchmark::DoNotOptimize(output.append(pending));
        pending.clear();
    }
    state.SetItemsProcessed(state.iterations() * frames_per_flush);
    std::filesystem::remove(file);
}
BENCHMARK(BM_RecordFrame);

// Reading and checking a recording of a minute at the cable's fastest pace.
void BM_ReadRecording(benchmark::State& state) {
    varnet::Recording recording;
    for (int i = 0; i < 148 * 60; ++i) recording.frames.push_back(moving_frame(i));
    const std::string text = varnet::recording_text({"/dev/ttyUSB0", "2026-12-16T03:10:00Z"}, recording);
    for (auto _ : state) {
        auto result = varnet::parse_recording(text, "bench.csv");
        benchmark::DoNotOptimize(result);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(recording.frames.size()));
    state.SetBytesProcessed(state.iterations() * static_cast<long long>(text.size()));
}
BENCHMARK(BM_ReadRecording);

}  // namespace
