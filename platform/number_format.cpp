// SPDX-License-Identifier: GPL-3.0-or-later
#include "number_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace varnet {

namespace {

constexpr int significant_digits = 15;

// The decimal digits of |value| rounded to 15 significant digits, with the power of
// ten of the first digit: |value| ~= 0.d1d2...d15 * 10^(exponent + 1).
struct DecimalDigits {
    std::string digits;
    int exponent = 0;
};

DecimalDigits significant_decimal_digits(double magnitude) {
    char text[40];
    // "%.14e" rounds the exact binary value correctly to 15 significant digits.
    std::snprintf(text, sizeof text, "%.*e", significant_digits - 1, magnitude);
    DecimalDigits d;
    const char* p = text;
    for (; *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9') d.digits.push_back(*p);
    }
    d.exponent = std::atoi(p + 1);
    return d;
}

// Keeps the first `keep` digits, rounding half away from zero on the digit after them.
// Returns the digits kept (possibly one more after a carry) and the adjusted exponent.
DecimalDigits round_to_digit_count(DecimalDigits d, int keep) {
    if (keep < 0) return {"", d.exponent};
    if (keep >= static_cast<int>(d.digits.size())) return d;
    const bool round_up = d.digits[static_cast<size_t>(keep)] >= '5';
    d.digits.resize(static_cast<size_t>(keep));
    if (!round_up) return d;
    int i = keep - 1;
    for (; i >= 0; --i) {
        if (d.digits[static_cast<size_t>(i)] == '9') {
            d.digits[static_cast<size_t>(i)] = '0';
        } else {
            ++d.digits[static_cast<size_t>(i)];
            break;
        }
    }
    if (i < 0) {  // carry out of the first digit: 9.99 -> 10.0
        d.digits.insert(d.digits.begin(), '1');
        ++d.exponent;
    }
    return d;
}

}  // namespace

std::string format_fixed(double value, int decimals, std::string_view decimal_separator) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    if (decimals < 0) decimals = 0;

    DecimalDigits d = significant_decimal_digits(std::fabs(value));
    // Digits before the point are exponent + 1; we keep those plus `decimals`.
    d = round_to_digit_count(d, d.exponent + 1 + decimals);

    // Lay the kept digits out on a fixed grid of integer and fraction positions.
    auto digit_at = [&](int power) -> char {  // the digit worth 10^power
        const int index = d.exponent - power;
        if (index < 0 || index >= static_cast<int>(d.digits.size())) return '0';
        return d.digits[static_cast<size_t>(index)];
    };
    std::string integer_part;
    for (int power = std::max(d.exponent, 0); power >= 0; --power) integer_part.push_back(digit_at(power));
    std::string fraction_part;
    for (int power = -1; power >= -decimals; --power) fraction_part.push_back(digit_at(power));

    const bool is_zero = (integer_part + fraction_part).find_first_not_of('0') == std::string::npos;
    std::string text;
    if (value < 0 && !is_zero) text.push_back('-');
    text += integer_part;
    if (decimals > 0) {
        text += decimal_separator;
        text += fraction_part;
    }
    return text;
}

std::string format_int(long long value) { return std::to_string(value); }

std::string format_shortest(double value) {
    char text[32];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    return std::string(text, end);
}

}  // namespace varnet
