// SPDX-License-Identifier: GPL-3.0-or-later
// The CRSF decoder under arbitrary bytes: the whole input is the stream.
#include "fuzz/receiver_fuzz.h"
#include "serial/crsf_decoder.h"

#include <algorithm>

namespace {

bool is_sync(std::uint8_t byte) {
    return byte == varnet::crsf::serial_sync || std::ranges::count(varnet::crsf::device_addresses, byte) > 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Frames of other types pass unseen, so a bad frame may follow one of them.
    constexpr varnet::fuzz::ReceiverShape shape{varnet::max_channels, 2047,
                                                varnet::crsf::frame_overhead + 1 + varnet::packed_channel_bytes + 1,
                                                is_sync, false};
    varnet::fuzz::feed_receiver_bytes<varnet::CrsfDecoder>(data, size, shape);
    return 0;
}
