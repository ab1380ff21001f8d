// SPDX-License-Identifier: GPL-3.0-or-later
// The iBUS decoder under arbitrary bytes: the whole input is the stream.
#include "fuzz/receiver_fuzz.h"
#include "serial/ibus_decoder.h"

namespace {

bool is_first_header_byte(std::uint8_t byte) { return byte == varnet::ibus::header[0]; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr varnet::fuzz::ReceiverShape shape{varnet::ibus::channels_per_frame, 0xFFFF, varnet::ibus::frame_bytes,
                                                is_first_header_byte, true};
    varnet::fuzz::feed_receiver_bytes<varnet::IbusDecoder>(data, size, shape);
    return 0;
}
