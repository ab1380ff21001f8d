// SPDX-License-Identifier: GPL-3.0-or-later
#include "arguments.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

namespace varnet::cli {

std::optional<double> parse_finite(std::string_view text) {
    double value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character it cannot use, so ptr must reach the end. It also
    // accepts "inf" and "nan" without an error, hence the isfinite test.
    if (ec != std::errc{} || ptr != end || text.empty() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<long long> parse_integer(std::string_view text, long long min, long long max) {
    long long value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc{} || ptr != end || text.empty() || value < min || value > max) return std::nullopt;
    return value;
}

std::variant<std::vector<double>, std::string> parse_number_list(std::string_view text) {
    const auto quoted = [&] { return "'" + std::string(text) + "'"; };
    const auto trimmed = [](std::string_view part) {
        const auto first = part.find_first_not_of(' ');
        if (first == std::string_view::npos) return std::string_view();
        return part.substr(first, part.find_last_not_of(' ') - first + 1);
    };
    if (trimmed(text).empty()) return quoted() + " has no values";
    std::vector<double> values;
    for (size_t start = 0;;) {
        // With no comma left, find gives npos, and min turns that into the end of the text.
        const size_t comma = std::min(text.find(',', start), text.size());
        const std::string_view part = trimmed(text.substr(start, comma - start));
        if (part.empty()) return quoted() + " has an empty value";
        const auto value = parse_finite(part);
        if (!value) return "'" + std::string(part) + "' in " + quoted() + " is not a number";
        values.push_back(*value);
        // A trailing comma does not end the list here: "8," goes round once more with start at 2
        // and fails on the empty value.
        if (comma == text.size()) return values;
        start = comma + 1;
    }
}

bool wants_help(std::span<const std::string> args) {
    return std::any_of(args.begin(), args.end(), [](const std::string& a) { return a == "--help" || a == "-h"; });
}

// Call only while done() is false, as the index is not checked.
std::string_view OptionReader::next_name() {
    std::string_view arg = args_[index_++];
    // Otherwise an inline value nobody took would pass to this option.
    inline_value_.reset();
    if (arg.starts_with("--")) {
        // Only the first '=' splits, so "--name=a=b" has the value "a=b".
        if (const auto eq = arg.find('='); eq != std::string_view::npos) {
            inline_value_ = std::string(arg.substr(eq + 1));
            return arg.substr(0, eq);
        }
    }
    return arg;
}

std::optional<std::string> OptionReader::value() {
    // Taking the inline value clears it, so has_inline_value() must be asked before this call.
    if (inline_value_) return std::exchange(inline_value_, std::nullopt);
    if (done()) return std::nullopt;
    // The next argument is taken even with a leading dash, which lets "-5" be a value.
    return args_[index_++];
}

}  // namespace varnet::cli
