// SPDX-License-Identifier: GPL-3.0-or-later
// The SBUS decoder under arbitrary bytes: the whole input is the stream.
#include "fuzz/receiver_fuzz.h"
#include "serial/sbus_decoder.h"

namespace {

bool is_header(std::uint8_t byte) { return byte == varnet::sbus::header; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr varnet::fuzz::ReceiverShape shape{varnet::max_channels, 2047, varnet::sbus::frame_bytes,
                                                is_header, true};
    varnet::fuzz::feed_receiver_bytes<varnet::SbusDecoder>(data, size, shape);
    return 0;
}
