// SPDX-License-Identifier: GPL-3.0-or-later
// The frame decoder under arbitrary cable bytes, with the refresh tick's frame requests
// coming in between them, on a fresh channel table for every input; and the link's
// counters, fed the same bytes as the reader feeds them, with a recorder that keeps up
// and a small one that is drained only on the ticks.
//
// An input is a run of chunks. Each chunk is a control byte and then the cable bytes it
// announces: the control byte's top bit makes the tick take the channels (and so ask for
// the next frame) before those bytes arrive, its low five bits say how many bytes follow
// (0 to 31, fewer where the input ends). The other bits are ignored.

#include "fuzz/fuzz_target.h"
#include "serial/channel_table.h"
#include "serial/frame_queue.h"
#include "serial/link_health.h"

#include <algorithm>
#include <array>
#include <chrono>

namespace {

using varnet::channel_count;
using varnet::ChannelTable;
using varnet::fuzz::require;

constexpr std::uint8_t tick_bit = 0x80;
constexpr std::uint8_t length_bits = 0x1F;
// Where byte_count stops while the decoder drops bytes until the next sync.
constexpr std::int32_t dropping_count = channel_count + 1;

bool is_channel_value(std::int32_t value) { return value >= 0 && value < varnet::sync_byte; }

void require_values_in_range(const ChannelTable& table) {
    for (const auto& value : table.chan_raw) require(is_channel_value(value.load()), "a stored value is within 0..254");
}

// What the tick does: copy the 12 values, then ask for the next frame.
void tick(ChannelTable& table) {
    const varnet::ChannelValues copied = take_channels(table);
    for (int i = 0; i < channel_count; ++i) {
        require(copied[i] == table.chan_raw[i].load(), "take_channels copies the stored values");
        require(is_channel_value(copied[i]), "a copied value is within 0..254");
    }
    require(table.frame_wanted.load(), "take_channels asks for the next frame");
}

// Follows the cable from the last sync byte that arrived while a frame was wanted: once
// 12 data bytes have followed that sync, the capture is complete and holds exactly them.
class SyncedFrame {
public:
    void follow(const ChannelTable& table, std::uint8_t byte, bool was_wanted, bool completed) {
        if (byte == varnet::sync_byte) {
            following_ = was_wanted;
            count_ = 0;
            return;
        }
        if (!following_) return;
        bytes_[count_++] = byte;
        if (count_ < channel_count) {
            require(!completed, "no capture completes before 12 data bytes have followed the sync");
            return;
        }
        require(completed, "a sync byte and 12 data bytes complete the requested capture");
        for (int i = 0; i < channel_count; ++i) {
            require(table.chan_raw[i].load() == bytes_[i], "the capture holds the 12 bytes that followed the sync");
        }
        following_ = false;
    }

private:
    std::array<std::uint8_t, channel_count> bytes_{};
    int count_ = 0;
    bool following_ = false;
};

// One byte from the cable, as the reader thread hands it over, and what it must do to
// the table.
void receive(ChannelTable& table, SyncedFrame& frame, std::uint8_t byte) {
    const bool was_wanted = table.frame_wanted.load();
    const std::int32_t count = table.byte_count;
    const std::uint64_t completed_before = table.frames_completed.load();

    varnet::decode_channel_byte(table, byte);

    // The count restarts on a sync byte and on every byte that comes while no frame is
    // wanted; otherwise it goes up by one and stops one past the last channel.
    const bool restarts = !was_wanted || byte == varnet::sync_byte;
    const std::int32_t expected_count = restarts ? 0 : std::min(count + 1, dropping_count);
    require(table.byte_count == expected_count, "byte_count restarts at 0 or counts on by one up to 13");
    require(was_wanted || !table.frame_wanted.load(), "only the tick asks for a frame");
    const bool completed = was_wanted && !table.frame_wanted.load();
    require(table.frames_completed.load() == completed_before + (completed ? 1 : 0),
            "frames_completed counts each finished capture once");
    require(!completed || table.byte_count == channel_count, "a capture finishes on its 12th channel byte");
    require_values_in_range(table);
    frame.follow(table, byte, was_wanted, completed);
}

// A listener on one of the link's sinks, checking each frame it takes.
class Listener {
public:
    explicit Listener(std::size_t capacity) : queue_(capacity) {}
    varnet::FrameQueue* sink() { return &queue_; }

    void take_all() {
        while (const auto frame = queue_.pop()) {
            require(frame->length >= 1 && frame->length <= channel_count, "a frame holds 1..12 channel bytes");
            for (int i = 0; i < channel_count; ++i) {
                const std::uint8_t value = frame->channels[i];
                require(i < frame->length ? value != varnet::sync_byte : value == 0,
                        "a frame's channel bytes are data bytes, and zero past its length");
            }
            require(frame->arrival >= last_arrival_, "frames come in the order they arrived");
            last_arrival_ = frame->arrival;
            ++taken_;
        }
    }
    // Every frame counted reached the listener or was dropped at its full queue.
    void require_all_accounted(const varnet::LinkCounters& counters) {
        take_all();
        require(taken_ + queue_.dropped() == counters.frames.load(),
                "each complete frame goes to a sink, or is counted as dropped there");
    }
    std::uint64_t dropped() const { return queue_.dropped(); }

private:
    varnet::FrameQueue queue_;
    std::uint64_t taken_ = 0;
    varnet::LinkClock::time_point last_arrival_{};
};

// The link's counters after every byte.
void require_counters_hold(const varnet::LinkCounters& counters, std::uint64_t bytes_fed, std::uint64_t syncs_fed) {
    require(counters.bytes.load() == bytes_fed, "every byte read is counted");
    require(counters.frames.load() + counters.bad_frames.load() <= syncs_fed,
            "each frame, complete or bad, was started by a sync byte of its own");
    const int length = counters.frame_length.load();
    require(length >= 1 && length <= channel_count, "the frame length stays within 1..12");
    require((counters.last_frame_ticks.load() != 0) == (counters.frames.load() > 0),
            "the time of the last frame is set once a frame is complete, and only then");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ChannelTable table;
    SyncedFrame frame;
    varnet::StreamDecoder decoder(varnet::Protocol::cable);
    varnet::LinkHealth health;
    // Room for every frame an input can hold, and room for four.
    Listener keeps_up(size + 1);
    Listener falls_behind(4);
    const varnet::FrameSinks sinks{keeps_up.sink(), falls_behind.sink()};
    // The clock moves on by a microsecond a byte, from well after its epoch.
    auto now = varnet::LinkClock::time_point(std::chrono::hours(1));
    std::uint64_t bytes_fed = 0;
    std::uint64_t syncs_fed = 0;
    std::size_t at = 0;
    while (at < size) {
        const std::uint8_t control = data[at++];
        if (control & tick_bit) {
            tick(table);
            falls_behind.take_all();
        }
        const std::size_t end = std::min(size, at + (control & length_bits));
        for (; at < end; ++at) {
            receive(table, frame, data[at]);
            now += std::chrono::microseconds(1);
            varnet::receive_byte(data[at], now, decoder, health, sinks);
            ++bytes_fed;
            if (data[at] == varnet::sync_byte) ++syncs_fed;
            require_counters_hold(health.counters(), bytes_fed, syncs_fed);
        }
    }
    keeps_up.require_all_accounted(health.counters());
    require(keeps_up.dropped() == 0, "a sink with room for every frame drops none");
    falls_behind.require_all_accounted(health.counters());
    return 0;
}
