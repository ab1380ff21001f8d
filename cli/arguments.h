// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small helpers shared by the subcommands of `varnet` for reading their arguments.

#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace varnet::cli {

// A decimal number that is finite and wholly a number: "12mm", "nan", "1e999" are not.
std::optional<double> parse_finite(std::string_view text);

// A whole decimal number within [min, max].
std::optional<long long> parse_integer(std::string_view text, long long min, long long max);

// Comma-separated finite numbers, such as a servo arm's holes "8,10,12". On a fault,
// what is wrong with the text, quoting it: "'8,,10' has an empty value". Spaces around
// a value are allowed: a list typed into a window often has them.
std::variant<std::vector<double>, std::string> parse_number_list(std::string_view text);

// Whether any argument asks for the command's usage text.
bool wants_help(std::span<const std::string> args);

// The start that every subcommand shares: the usage text on --help, else the request
// that `parse` makes of the arguments (a Request, or a message for a bad argument,
// reported on `err` as "varnet COMMAND: message"). Returns the request, or the exit
// status to return at once: 0 after the usage text, 2 after a bad argument.
template <class Request, class Parse>
std::variant<Request, int> read_request(std::string_view command, std::string_view usage,
                                        std::span<const std::string> args, std::ostream& out, std::ostream& err,
                                        Parse parse) {
    if (wants_help(args)) {
        out << usage;
        return 0;
    }
    std::variant<Request, std::string> parsed = parse(args);
    if (auto* message = std::get_if<std::string>(&parsed)) {
        err << "varnet " << command << ": " << *message << '\n';
        return 2;
    }
    return std::get<Request>(std::move(parsed));
}

// Walks "--name value" and "--name=value" arguments in order.
class OptionReader {
public:
    explicit OptionReader(std::span<const std::string> args) : args_(args) {}

    bool done() const { return index_ >= args_.size(); }
    // The next option's name (with its dashes), its inline "=value" split off.
    std::string_view next_name();
    // The value of the option just read: inline, or the next argument. Empty when missing.
    std::optional<std::string> value();
    // Whether the option just read came as "--name=value": a flag must not.
    bool has_inline_value() const { return inline_value_.has_value(); }

private:
    std::span<const std::string> args_;
    size_t index_ = 0;
    std::optional<std::string> inline_value_;
};

}  // namespace varnet::cli
