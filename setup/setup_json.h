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

// What keeps a text from being a document, sorted by what a person would do about it;
// the setup reader puts it in a person's words.
enum class JsonFaultKind {
    cut_short,         // the text ends inside the document
    more_after_end,    // the document is whole and more text follows it
    not_utf8,          // bytes inside quotes that are not UTF-8
    bad_quoted_text,   // quotes not closed, a line break or a stray backslash inside them
    bad_number,        // "1.", "-", "2e"
    bad_word,          // a word where a value should be: NaN, tru, a letter
    misplaced_sign,    // a comma, colon, quote or bracket missing or out of place
    number_too_large,  // beyond what a double holds
    too_deep,          // nested deeper than max_json_depth
    member_twice,      // one object has the same member twice
};

struct JsonFault {
    JsonFaultKind kind;
    // "line 3, column 9" for a fault of the text's spelling; empty otherwise.
    std::string place;
    // The member the fault is in, as "linkage.lc" or "extra[2].x": the one given twice,
    // the one whose number is too large. Empty for the other kinds.
    std::string member;
};

// The document of `text`, or what is wrong with it. A member given twice is refused
// because the JSON library would keep one of them silently, and which one the person
// meant cannot be known.
std::variant<Json, JsonFault> parse_json_strictly(std::string_view text);

}  // namespace varnet::setup_detail
