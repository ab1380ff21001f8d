// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// JSON text to a document for the setup reader, stricter than the JSON library alone:
// no member twice in one object, no deep nesting. Internal to the setup library.

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <variant>

namespace varnet::setup_detail {

// Keeps members in the order they were read, so that members this program does not know
// are written back where a person put them.
using Json = nlohmann::ordered_json;

// Deeper nesting is refused: a setup needs two levels, and a document nested a million
// levels deep, which fits in 1 MiB, would exhaust the stack when copied or written.
inline constexpr std::size_t max_json_depth = 64;

// The document of `text`, or what is wrong with it, for a person: "not valid JSON at
// line 3, column 9 (...)", "member 'linkage.lc' appears twice". A member given twice is
// refused because the JSON library would keep one of them silently, and which one the
// person meant cannot be known.
std::variant<Json, std::string> parse_json_strictly(std::string_view text);

}  // namespace varnet::setup_detail
