// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What every fuzz target shares: the entry point libFuzzer calls, which the replay
// program calls too, and the check that stops a run on a broken property.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace varnet::fuzz {

// Aborts with the broken property on standard error: libFuzzer then keeps the input as
// a crash case, and the replay test fails naming it.
inline void require(bool holds, const char* property) {
    if (holds) return;
    std::fprintf(stderr, "fuzz: property broken: %s\n", property);
    std::abort();
}

}  // namespace varnet::fuzz
