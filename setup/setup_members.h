// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the servo setup reader and the model reader share: the linkage and air-load
// members with their words, ranges and checks, the reading of a document and of its
// members, the members kept unread, and the messages. One table of words and ranges, so
// that a value means the same and is refused in the same words in either file.
// Internal to the setup library.

#include "model/linkage_parameters.h"
#include "model/servo_load.h"
#include "serial/channel_table.h"
#include "setup/servo_setup.h"
#include "setup/setup_json.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace varnet::setup_detail {

// What makes a file unreadable, thrown from deep in a reader and caught once where the
// message gets the file's name: reading is all or nothing.
struct ReadFault {
    std::string text;
    // A fault of the file as a whole reads "FILE is empty"; one of a member reads
    // "FILE: servo arm length (linkage.lc) is missing".
    bool of_whole_file;
};

[[noreturn]] void refuse(std::string text);
[[noreturn]] void refuse_file(std::string text);

// Whose value a message quotes when reading: the file's. Saving quotes the setup's or
// the model's.
inline constexpr std::string_view in_file = "the file";

// What tells one kind of file from the other in the words of its messages.
struct FileKind {
    std::string_view thing;  // "servo setup": "is not a servo setup file"
    std::string_view noun;   // "setup": "it ends before the setup does"
    std::string_view format_name;
    int version;
    std::string_view extension;
    std::size_t max_bytes;
    // A file of ours of another kind, told apart from a stranger's file so that the
    // message says what to do with it; empty when none is told apart.
    std::string_view sibling_format;
    std::string_view sibling_advice;  // after the file's name
};

struct ValueRange {
    double min;
    double max;
    std::string_view unit;  // after the range in messages; empty for a plain factor
};

// Each member carries the words the program's windows use for its value, so that a
// message names what the person knows from the screen, and the member's path beside
// them says where to look in the file.
struct LinkageMember {
    std::string_view key;
    std::string_view words;
    double SetupLinkage::*field;
    LinkageParameter LinkageParameters::*parameter;
    ValueRange range;
};

inline constexpr LinkageParameters start_parameters{};

// A bar's range, widened where the Parameters window's steps reach further.
constexpr ValueRange widened(ValueRange bar, const LinkageParameter& steps) {
    return {std::min(bar.min, steps.min), std::max(bar.max, steps.max), bar.unit};
}

// Every value the program's own windows can set, and no other: the Geometry window's
// bars (a rest-angle bar's -40 to 40 stands for 130 to 50 degrees), and below them the
// shorter arms that the Parameters window steps down to.
inline constexpr std::array linkage_members{
    LinkageMember{"lc", "servo arm length", &SetupLinkage::lc, &LinkageParameters::lc,
                  widened({5, 120, "mm"}, start_parameters.lc)},
    LinkageMember{"lg", "control horn length", &SetupLinkage::lg, &LinkageParameters::lg,
                  widened({5, 120, "mm"}, start_parameters.lg)},
    LinkageMember{"abc", "servo arm rest angle", &SetupLinkage::abc, &LinkageParameters::abc, {50, 130, "degrees"}},
    LinkageMember{"ag", "control horn rest angle", &SetupLinkage::ag, &LinkageParameters::ag, {50, 130, "degrees"}},
    LinkageMember{"lv", "control surface length", &SetupLinkage::lv, &LinkageParameters::lv, {10, 300, "mm"}},
    LinkageMember{"hoff", "horizontal offset", &SetupLinkage::hoff, &LinkageParameters::hoff, {30, 500, "mm"}},
    LinkageMember{"voff", "vertical offset", &SetupLinkage::voff, &LinkageParameters::voff, {-100, 100, "mm"}},
    LinkageMember{"torq", "servo torque", &SetupLinkage::torq, &LinkageParameters::torq, {1, 150, "N.cm"}},
};

// A value of the air load's inputs, named as the Servo load window labels it, and what
// it must be in words.
struct LoadMember {
    std::string_view key;
    std::string_view words;
    double AirLoadInputs::*field;
    bool required;  // the others take their usual values when absent
    bool (*accepts)(double);
    std::string_view rule;
};

constexpr bool not_negative(double v) { return v >= 0; }
constexpr bool positive(double v) { return v > 0; }
// Thinner than at 9,000 m or denser than in arctic cold at sea level is a mistake.
constexpr bool flight_density(double v) { return v >= 0.3 && v <= 1.5; }

inline constexpr std::array load_members{
    LoadMember{"speed_kmh", "airspeed", &AirLoadInputs::speed_kmh, true, not_negative, "0 km/h or more"},
    LoadMember{"span_mm", "surface span", &AirLoadInputs::span_mm, true, not_negative, "0 mm or more"},
    LoadMember{"density", "air density", &AirLoadInputs::density, false, flight_density, "0.3 to 1.5 kg/m3"},
    LoadMember{"hinge_factor", "hinge-moment factor", &AirLoadInputs::hinge_factor, false, positive,
               "greater than 0"},
    LoadMember{"safety_factor", "safety factor", &AirLoadInputs::safety_factor, false, positive, "greater than 0"},
};

inline constexpr ValueRange channel_range{1, max_channels, ""};
inline constexpr std::size_t name_max_characters = 200;
inline constexpr std::size_t notes_max_characters = 10'000;

// The top members every file of ours opens with.
inline constexpr std::string_view format_words = "file format";
inline constexpr std::string_view version_words = "file version";

// The words of a linkage or air-load member; empty for a key of neither.
std::string_view linkage_words(std::string_view key);
std::string_view load_words(std::string_view key);

// "servo arm length (linkage.lc)" for the words and the place; "member extra[1].a" for
// a member without words, one this program does not read.
std::string named_member(std::string_view words, std::string_view path);

// "linkage.lc"; the key alone at the top (an empty object path).
std::string path_of(std::string_view object, std::string_view key);

// A value as a message quotes it: the fewest digits, "NaN", "infinity".
std::string value_words(double value);

// "<name> must be <rule>; <holder> has <value>".
[[noreturn]] void refuse_value(std::string_view name, std::string_view rule, double value, std::string_view holder);
void check_range(std::string_view name, double value, const ValueRange& range, std::string_view holder);
// Unicode characters, counted as the letters a person sees in a name rather than bytes.
std::size_t characters_in(std::string_view utf8);
bool is_utf8(const std::string& text);
// Text that is UTF-8 and at most `max_characters` long.
void check_text(std::string_view name, const std::string& text, std::size_t max_characters, std::string_view holder);
// The linkage and air-load values against their ranges; `path` is their object's place
// in the file ("linkage", "surfaces[2].load").
void check_linkage(const SetupLinkage& linkage, std::string_view path, std::string_view holder);
void check_load(const AirLoadInputs& load, std::string_view path, std::string_view holder);

// What a member must hold, and how a message says so.
struct ValueKind {
    bool (Json::*holds)() const noexcept;
    std::string_view words;
};

inline constexpr ValueKind number_kind{&Json::is_number, "a number"};
inline constexpr ValueKind whole_number_kind{&Json::is_number_integer, "a whole number"};
inline constexpr ValueKind text_kind{&Json::is_string, "text"};
inline constexpr ValueKind group_kind{&Json::is_object, "a group in braces { }"};
inline constexpr ValueKind list_kind{&Json::is_array, "a list in brackets [ ]"};
inline constexpr ValueKind true_or_false_kind{&Json::is_boolean, "true or false"};

// Refuses a value that is not of the kind; `name` is how a message names it.
void require_kind(const Json& value, std::string_view name, const ValueKind& kind);

// The member `key` of `object`, of the given kind, or null when it is absent; `name` is
// how a message names it.
const Json* member(const Json& object, std::string_view key, std::string_view name, const ValueKind& kind);
const Json& required(const Json* value, std::string_view name);

// The linkage and the air load of the object at `path`, every value's kind checked;
// the ranges are for check_linkage and check_load.
SetupLinkage linkage_of(const Json& object, std::string_view path);
AirLoadInputs load_of(const Json& object, std::string_view path);

// A whole channel number, checked against its range here: a number beyond int would not
// survive the conversion.
int channel_of(const Json& value, std::string_view name);

// Whatever else is wrong with a file of another kind, what helps is to pick another.
[[noreturn]] void refuse_other_file(const FileKind& kind, std::string_view why);

// How a reader names a member from its place in the file ("linkage.lc"), for the faults
// the JSON reader finds before any member is read.
using MemberNamer = std::string (*)(std::string_view path);

// The document of a file's text, its format and version checked; refuses what is not
// one, is damaged or was written by a newer program.
Json document_of(std::string_view text, const FileKind& kind, MemberNamer name_of);

// Whether `key` of the known group `group` ("" for the object itself) is read.
using KnownMember = bool (*)(std::string_view group, std::string_view key);

// The members of `object` that `is_known` does not know, in the order the writer puts
// them back: those inside the known groups `groups`, each under its group's key, then
// those of `object` itself in the file's order. An object saved and read again then
// compares equal to the one saved. Empty text when there are none.
std::string unknown_members_of(const Json& object, std::span<const std::string_view> groups, KnownMember is_known);

// Puts back the members a loaded object had and this program does not know: those of
// the object after the known ones, those inside a known group after its known ones.
void add_unknown_members(Json& object, const std::string& unknown_text, KnownMember is_known);

// Whole numbers as integers, as a person would write them; others in the fewest digits
// that read back to the same double.
Json number_value(double value);
Json linkage_value(const SetupLinkage& linkage);
Json load_value(const AirLoadInputs& load);

std::string display_name(const std::filesystem::path& file);

// A message is one line, whatever a file's name or a member's name holds: control
// characters are written as escapes.
std::string one_line(std::string_view text);

// The fault of a text read as a file's, with the file's label in front.
SetupError invalid_file(std::string_view file_label, const ReadFault& fault);

// The whole text of a file of this kind, or why it could not be read.
std::variant<std::string, SetupError> file_text(const std::filesystem::path& file, const FileKind& kind);

// What `read` makes of a text, or its fault told of the file `file_label`.
template <class Result, class Read>
Result read_whole(std::string_view file_label, Read read) {
    try {
        return read();
    } catch (const ReadFault& fault) {
        return invalid_file(file_label, fault);
    }
}

// What `parse` (the text, the file's label) makes of a file, or why it could not be read.
template <class Result, class Parse>
Result read_file_with(const std::filesystem::path& file, const FileKind& kind, Parse parse) {
    auto text = file_text(file, kind);
    if (auto* error = std::get_if<SetupError>(&text)) return std::move(*error);
    return parse(std::get<std::string>(text), display_name(file));
}

// The fault `check` finds, in the reader's words; nothing when it finds none.
template <class Check>
std::optional<std::string> fault_of(Check check) {
    try {
        check();
    } catch (const ReadFault& fault) {
        return fault.text;
    }
    return std::nullopt;
}

// A save refused for what the reader would refuse in it: "cannot save FILE: ...".
SetupError refused_save(const std::filesystem::path& file, const std::string& fault);
// The text written through a temporary file and a rename, or why the disk refused it:
// "could not save FILE: ...".
std::optional<SetupError> save_text(const std::filesystem::path& file, const std::string& text,
                                    const FileKind& kind);

}  // namespace varnet::setup_detail
