// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A line rate given as a plain number of bits a second (420000, 416666, 100000) rather
// than as one of the named rate constants, which only go so far. Linux takes such a
// rate through its termios2 calls, whose kernel headers clash with <termios.h>; they
// stay in a translation unit of their own, and this header includes neither.

#include <optional>

namespace varnet {

#ifdef __linux__
// Runs the port at `baud`, input and output alike, leaving every other setting as it
// is. Returns whether the port took the call.
bool set_line_rate_by_number(int fd, int baud);
// The rate the port runs at when it was given as a number, input and output alike;
// nothing when it runs at a named rate or cannot tell.
std::optional<int> line_rate_by_number(int fd);
#else
// Other systems have no call for a rate by number.
inline bool set_line_rate_by_number(int /*fd*/, int /*baud*/) { return false; }
inline std::optional<int> line_rate_by_number(int /*fd*/) { return std::nullopt; }
#endif

}  // namespace varnet
