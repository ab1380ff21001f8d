// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Number-to-text conversion for every read-out of the program, in the way the
// analyser has always shown its numbers, so that the same value reads the same in
// the main window, the auxiliary windows and the command line.

#include <string>
#include <string_view>

namespace varnet {

// Fixed-point text with `decimals` digits after the separator. The value is first
// rounded to 15 significant decimal digits and only then, half away from zero, to the
// decimals asked: 0.15 (stored as 0.1499999...) reads "0.2", 0.25 reads "0.3", -2.5
// reads "-3". A result that is zero is never signed ("0.0", not "-0.0").
// Non-finite values read "NAN", "INF" and "-INF".
std::string format_fixed(double value, int decimals, std::string_view decimal_separator);

// Decimal text of an integer.
std::string format_int(long long value);

// The shortest decimal text that reads back as exactly `value`, with a '.' separator,
// for files and machine-read columns ("inf" for infinity).
std::string format_shortest(double value);

}  // namespace varnet
