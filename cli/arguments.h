#pragma once
// Small helpers shared by the subcommands of `varnet` for reading their arguments.

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace varnet::cli {

// A decimal number that is finite and wholly a number: "12mm", "nan", "1e999" are not.
std::optional<double> parse_finite(std::string_view text);

// A whole decimal number within [min, max].
std::optional<long long> parse_integer(std::string_view text, long long min, long long max);

// Walks "--name value" and "--name=value" arguments in order.
class OptionReader {
public:
    explicit OptionReader(std::span<const std::string> args) : args_(args) {}

    bool done() const { return index_ >= args_.size(); }
    // The next option's name (with its dashes), its inline "=value" split off.
    std::string_view next_name();
    // The value of the option just read: inline, or the next argument. Empty when missing.
    std::optional<std::string> value();

private:
    std::span<const std::string> args_;
    size_t index_ = 0;
    std::optional<std::string> inline_value_;
};

}  // namespace varnet::cli
