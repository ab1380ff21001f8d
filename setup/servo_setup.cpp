// SPDX-License-Identifier: GPL-3.0-or-later
#include "servo_setup.h"

#include "platform/number_format.h"
#include "serial/channel_table.h"
#include "setup/file_replace.h"
#include "setup/setup_json.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <system_error>

namespace varnet {

namespace {

using setup_detail::Json;
using setup_detail::JsonFault;
using setup_detail::JsonFaultKind;

// What makes a setup unreadable, thrown from deep in the reader and caught once where
// the message gets the file's name: reading is all or nothing.
struct SetupFault {
    std::string text;
    // A fault of the file as a whole reads "FILE is empty"; one of a member reads
    // "FILE: servo arm length (linkage.lc) is missing".
    bool of_whole_file;
};

[[noreturn]] void refuse(std::string text) { throw SetupFault{std::move(text), false}; }
[[noreturn]] void refuse_file(std::string text) { throw SetupFault{std::move(text), true}; }

// Whose value a message quotes: the file's when reading, the setup's when saving.
constexpr std::string_view in_file = "the file";
constexpr std::string_view in_setup = "the setup";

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

constexpr LinkageParameters start_parameters{};

// A bar's range, widened where the Parameters window's steps reach further.
constexpr ValueRange widened(ValueRange bar, const LinkageParameter& steps) {
    return {std::min(bar.min, steps.min), std::max(bar.max, steps.max), bar.unit};
}

// Every value the program's own windows can set, and no other: the Geometry window's
// bars (a rest-angle bar's -40 to 40 stands for 130 to 50 degrees), and below them the
// shorter arms that the Parameters window steps down to.
constexpr std::array linkage_members{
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

constexpr std::array load_members{
    LoadMember{"speed_kmh", "airspeed", &AirLoadInputs::speed_kmh, true, [](double v) { return v >= 0; },
               "0 km/h or more"},
    LoadMember{"span_mm", "surface span", &AirLoadInputs::span_mm, true, [](double v) { return v >= 0; },
               "0 mm or more"},
    // Thinner than at 9,000 m or denser than in arctic cold at sea level is a mistake.
    LoadMember{"density", "air density", &AirLoadInputs::density, false,
               [](double v) { return v >= 0.3 && v <= 1.5; }, "0.3 to 1.5 kg/m3"},
    LoadMember{"hinge_factor", "hinge-moment factor", &AirLoadInputs::hinge_factor, false,
               [](double v) { return v > 0; }, "greater than 0"},
    LoadMember{"safety_factor", "safety factor", &AirLoadInputs::safety_factor, false,
               [](double v) { return v > 0; }, "greater than 0"},
};

// The members outside the linkage and the air load, by the object that holds them (""
// for the top), with their words.
struct OtherMember {
    std::string_view object;
    std::string_view key;
    std::string_view words;
};

constexpr std::array other_members{
    OtherMember{"", "format", "file format"},
    OtherMember{"", "version", "file version"},
    OtherMember{"", "name", "setup name"},
    OtherMember{"", "notes", "setup notes"},
    OtherMember{"", "linkage", "servo linkage"},
    OtherMember{"", "view", "drawing settings"},
    OtherMember{"", "monitor", "monitor settings"},
    OtherMember{"", "load", "Servo load inputs"},
    OtherMember{"view", "scale", "drawing scale"},
    OtherMember{"monitor", "channel", "monitored channel"},
};

constexpr ValueRange scale_range{start_parameters.scale.min, start_parameters.scale.max, ""};
constexpr ValueRange channel_range{1, max_channels, ""};
constexpr std::size_t name_max_characters = 200;
constexpr std::size_t notes_max_characters = 10'000;

template <class Members>
std::string_view words_among(const Members& members, std::string_view key) {
    const auto found = std::find_if(members.begin(), members.end(), [&](const auto& m) { return m.key == key; });
    return found == members.end() ? std::string_view{} : found->words;
}

// What the windows call a member of `object` ("" for the top); empty for a member this
// program does not read.
std::string_view words_for(std::string_view object, std::string_view key) {
    if (object == "linkage") return words_among(linkage_members, key);
    if (object == "load") return words_among(load_members, key);
    const auto found = std::find_if(other_members.begin(), other_members.end(),
                                    [&](const OtherMember& m) { return m.object == object && m.key == key; });
    return found == other_members.end() ? std::string_view{} : found->words;
}

bool is_known_member(std::string_view object, std::string_view key) { return !words_for(object, key).empty(); }

std::string path_of(std::string_view object, std::string_view key) {
    return object.empty() ? std::string(key) : std::string(object) + "." + std::string(key);
}

// "servo arm length (linkage.lc)"; "member extra[1].a" for one this program does not read.
std::string named(std::string_view path) {
    const auto dot = path.find('.');
    const std::string_view object = dot == std::string_view::npos ? std::string_view{} : path.substr(0, dot);
    const std::string_view key = dot == std::string_view::npos ? path : path.substr(dot + 1);
    const std::string_view words = words_for(object, key);
    if (words.empty()) return "member " + std::string(path);
    return std::string(words) + " (" + std::string(path) + ")";
}

std::string named(std::string_view object, std::string_view key) { return named(path_of(object, key)); }

std::string value_words(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "infinity" : "-infinity";
    return format_shortest(value);
}

[[noreturn]] void refuse_value(std::string_view object, std::string_view key, std::string_view rule, double value,
                               std::string_view holder) {
    refuse(named(object, key) + " must be " + std::string(rule) + "; " + std::string(holder) + " has " +
           value_words(value));
}

std::string range_words(const ValueRange& range) {
    return format_shortest(range.min) + " to " + format_shortest(range.max) +
           (range.unit.empty() ? "" : " " + std::string(range.unit));
}

void check_range(std::string_view object, std::string_view key, double value, const ValueRange& range,
                 std::string_view holder) {
    if (std::isfinite(value) && value >= range.min && value <= range.max) return;
    refuse_value(object, key, range_words(range), value, holder);
}

// Unicode characters, counted as the letters a person sees in a name rather than bytes.
std::size_t characters_in(std::string_view utf8) {
    return static_cast<std::size_t>(
        std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

void check_text(std::string_view key, const std::string& text, std::size_t max_characters, std::string_view holder) {
    try {
        static_cast<void>(Json(text).dump());
    } catch (const nlohmann::json::exception&) {
        refuse(named("", key) + " is not UTF-8 text");
    }
    if (const std::size_t length = characters_in(text); length > max_characters) {
        refuse(named("", key) + " must be at most " + std::to_string(max_characters) + " characters; " +
               std::string(holder) + " has " + std::to_string(length));
    }
}

void check_load_value(const LoadMember& m, double value, std::string_view holder) {
    if (std::isfinite(value) && m.accepts(value)) return;
    refuse_value("load", m.key, m.rule, value, holder);
}

void check_values(const ServoSetup& setup, std::string_view holder) {
    check_text("name", setup.name, name_max_characters, holder);
    check_text("notes", setup.notes, notes_max_characters, holder);
    for (const LinkageMember& m : linkage_members) {
        check_range("linkage", m.key, setup.linkage.*m.field, m.range, holder);
    }
    check_range("view", "scale", setup.scale, scale_range, holder);
    check_range("monitor", "channel", setup.channel, channel_range, holder);
    if (setup.load) {
        for (const LoadMember& m : load_members) check_load_value(m, (*setup.load).*m.field, holder);
    }
}

// What a member must hold, and how a message says so.
struct ValueKind {
    bool (Json::*holds)() const noexcept;
    std::string_view words;
};

constexpr ValueKind number_kind{&Json::is_number, "a number"};
constexpr ValueKind whole_number_kind{&Json::is_number_integer, "a whole number"};
constexpr ValueKind text_kind{&Json::is_string, "text"};
constexpr ValueKind group_kind{&Json::is_object, "a group in braces { }"};

// What a member holds, as a person sees it in the file: a number as it is written there.
std::string found_words(const Json& value) {
    if (value.is_string()) return "text";
    if (value.is_array()) return "a list in brackets [ ]";
    if (value.is_object()) return std::string(group_kind.words);
    return value.dump();
}

// The member of the given kind, or null when it is absent.
const Json* member(const Json& object, std::string_view parent, std::string_view key, const ValueKind& kind) {
    const auto found = object.find(key);
    if (found == object.end()) return nullptr;
    if (!((*found).*kind.holds)()) {
        refuse(named(parent, key) + " must be " + std::string(kind.words) + "; the file has " +
               found_words(*found));
    }
    return &*found;
}

const Json& required(const Json* value, std::string_view parent, std::string_view key) {
    if (value == nullptr) refuse(named(parent, key) + " is missing");
    return *value;
}

// Whatever else is wrong with such a file, what helps is to pick another.
[[noreturn]] void refuse_other_file(std::string_view why) {
    refuse_file("is not a servo setup file" + std::string(why) + "; choose a " + std::string(setup_file_extension) +
                " file saved by Varnet");
}

// Format and version first: a newer file may differ in everything else, and then the
// useful message is that a newer program wrote it.
void check_format_and_version(const Json& document) {
    if (!document.is_object()) refuse_other_file("");
    const auto format = document.find("format");
    if (format == document.end()) refuse_other_file(": its " + named("format") + " is missing");
    if (!format->is_string() || format->get<std::string>() != setup_format_name) {
        refuse_other_file(": its " + named("format") + " is not \"" + std::string(setup_format_name) + "\"");
    }
    const Json& version = required(member(document, "", "version", whole_number_kind), "", "version");
    const bool newer = version.is_number_unsigned() ? version.get<std::uint64_t>() > setup_format_version
                                                    : version.get<std::int64_t>() > setup_format_version;
    if (newer) {
        refuse_file("was written by a newer Varnet (file version " + version.dump() + "; this one reads version " +
                    std::to_string(setup_format_version) + "): open it with a newer Varnet");
    }
    if (version.get<std::int64_t>() < 1) {
        refuse(named("version") + " must be 1 or more; the file has " + version.dump());
    }
}

// A whole channel number; a number beyond int is refused by its range.
int channel_of(const Json& value) {
    const double channel = value.get<double>();
    check_range("monitor", "channel", channel, channel_range, in_file);
    return static_cast<int>(channel);
}

AirLoadInputs load_of(const Json& object) {
    AirLoadInputs load;
    for (const LoadMember& m : load_members) {
        const Json* value = member(object, "load", m.key, number_kind);
        if (m.required) value = &required(value, "load", m.key);
        if (value != nullptr) load.*m.field = value->get<double>();
    }
    return load;
}

void read_members(const Json& document, ServoSetup& setup) {
    if (const Json* name = member(document, "", "name", text_kind)) setup.name = name->get<std::string>();
    if (const Json* notes = member(document, "", "notes", text_kind)) setup.notes = notes->get<std::string>();
    const Json& linkage = required(member(document, "", "linkage", group_kind), "", "linkage");
    for (const LinkageMember& m : linkage_members) {
        const Json& value = required(member(linkage, "linkage", m.key, number_kind), "linkage", m.key);
        setup.linkage.*m.field = value.get<double>();
    }
    if (const Json* view = member(document, "", "view", group_kind)) {
        if (const Json* scale = member(*view, "view", "scale", number_kind)) setup.scale = scale->get<double>();
    }
    if (const Json* monitor = member(document, "", "monitor", group_kind)) {
        const Json* channel = member(*monitor, "monitor", "channel", whole_number_kind);
        if (channel != nullptr) setup.channel = channel_of(*channel);
    }
    if (const Json* load = member(document, "", "load", group_kind)) setup.load = load_of(*load);
}

// The members of `document` this program does not read, in the order the writer puts
// them back: those inside the known objects, then those at the top in the file's order.
// A setup saved and read again then compares equal to the one saved.
Json unknown_members_of(const Json& document) {
    Json unknown = Json::object();
    for (const std::string_view object : {"linkage", "view", "monitor", "load"}) {
        const auto found = document.find(object);
        if (found == document.end()) continue;
        Json inner = Json::object();
        for (const auto& [key, value] : found->items()) {
            if (!is_known_member(object, key)) inner[key] = value;
        }
        if (!inner.empty()) unknown[std::string(object)] = std::move(inner);
    }
    for (const auto& [key, value] : document.items()) {
        if (!is_known_member("", key)) unknown[key] = value;
    }
    return unknown;
}

// What a person can mend in a file that is damaged where `JsonFault::place` says.
std::string_view damage_words(JsonFaultKind kind) {
    switch (kind) {
    case JsonFaultKind::cut_short: return "it ends before the setup does; it may have been cut short";
    case JsonFaultKind::more_after_end: return "more text follows the setup's closing brace }";
    case JsonFaultKind::not_utf8: return "the text there is not UTF-8; save the file as UTF-8";
    case JsonFaultKind::bad_quoted_text:
        return "a text in quotes is not closed, or holds a line break or a backslash that it may not";
    case JsonFaultKind::bad_number: return "a number there is written wrongly";
    case JsonFaultKind::bad_word:
        return "a word stands where a value should: a number, text in quotes, true, false or null";
    case JsonFaultKind::misplaced_sign:
    default: return "a comma, colon, quote or bracket is missing or out of place";
    }
}

[[noreturn]] void refuse_damaged(const JsonFault& fault) {
    switch (fault.kind) {
    case JsonFaultKind::member_twice: refuse(named(fault.member) + " appears twice; keep only one of them");
    case JsonFaultKind::number_too_large: refuse(named(fault.member) + " is a number too large to read");
    case JsonFaultKind::too_deep:
        refuse_file("nests brackets and braces more than " + std::to_string(setup_detail::max_json_depth) +
                    " deep, which no servo setup does");
    default: refuse_file("is damaged at " + fault.place + ": " + std::string(damage_words(fault.kind)));
    }
}

// The text from its first sign on: past the byte order mark that the JSON library
// allows, and past blanks.
std::string_view significant_text(std::string_view text) {
    constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
    if (text.starts_with(byte_order_mark)) text.remove_prefix(byte_order_mark.size());
    const auto first = text.find_first_not_of(" \t\r\n");
    return first == std::string_view::npos ? std::string_view{} : text.substr(first);
}

Json document_of(std::string_view text) {
    if (text.size() > setup_file_max_bytes) refuse_other_file(": it is larger than 1 MiB");
    const std::string_view start = significant_text(text);
    if (start.empty()) refuse_file("is empty");
    // Every setup opens with a brace. Any other file, a table or a picture, is not one,
    // and where the JSON library stumbled in it would only puzzle.
    if (start.front() != '{') refuse_other_file("");
    auto parsed = setup_detail::parse_json_strictly(text);
    if (const auto* fault = std::get_if<JsonFault>(&parsed)) refuse_damaged(*fault);
    return std::get<Json>(std::move(parsed));
}

ServoSetup setup_of_document(const Json& document) {
    check_format_and_version(document);
    ServoSetup setup;
    read_members(document, setup);
    check_values(setup, in_file);
    const Json unknown = unknown_members_of(document);
    if (!unknown.empty()) setup.unknown_members = unknown.dump();
    return setup;
}

// Whole numbers as integers, as a person would write them; others in the fewest digits
// that read back to the same double.
Json number_value(double value) {
    if (std::trunc(value) == value && std::abs(value) < 1e15) return static_cast<std::int64_t>(value);
    return value;
}

// Puts back the members a loaded file had and this program does not know: those at the
// top after the known ones, those inside a known object after its known ones.
void add_unknown_members(Json& document, const std::string& unknown_text) {
    if (unknown_text.empty()) return;
    const Json unknown = Json::parse(unknown_text, nullptr, false);
    if (!unknown.is_object()) return;
    for (const auto& [key, value] : unknown.items()) {
        if (!document.contains(key)) {
            // What was left of a known object the setup no longer has (its air load
            // removed) would make the file unreadable on its own.
            if (is_known_member("", key)) continue;
            document[key] = value;
        } else if (document[key].is_object() && value.is_object()) {
            for (const auto& [inner_key, inner_value] : value.items()) {
                if (!document[key].contains(inner_key)) document[key][inner_key] = inner_value;
            }
        }
    }
}

std::string display_name(const std::filesystem::path& file) {
    const std::u8string name = file.u8string();
    return std::string(name.begin(), name.end());
}

// A message is one line, whatever a file's name or a member's name holds: control
// characters are written as escapes.
std::string one_line(std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string line;
    for (const char c : text) {
        const auto code = static_cast<unsigned char>(c);
        if (c == '\n') line += "\\n";
        else if (c == '\t') line += "\\t";
        else if (code < 0x20 || code == 0x7f) line += {'\\', 'x', hex[code >> 4], hex[code & 0xf]};
        else line += c;
    }
    return line;
}

SetupError cannot_read(const std::string& file, const std::string& reason) {
    return {SetupErrorKind::cannot_read, one_line("cannot read " + file + ": " + reason)};
}

}  // namespace

SetupReadResult parse_setup(std::string_view text, std::string_view file_label) {
    try {
        return setup_of_document(document_of(text));
    } catch (const SetupFault& fault) {
        const std::string joint = fault.of_whole_file ? " " : ": ";
        return SetupError{SetupErrorKind::invalid, one_line(std::string(file_label) + joint + fault.text)};
    }
}

SetupReadResult read_setup_file(const std::filesystem::path& file) {
    namespace fs = std::filesystem;
    const std::string name = display_name(file);
    std::error_code error;
    const fs::file_status status = fs::status(file, error);
    if (status.type() == fs::file_type::not_found) return cannot_read(name, "there is no such file");
    if (error) return cannot_read(name, error.message());
    if (fs::is_directory(status)) return cannot_read(name, "it is a folder, not a setup file");
    if (!fs::is_regular_file(status)) return cannot_read(name, "it is not a regular file");

    std::ifstream in(file, std::ios::binary);
    if (!in) return cannot_read(name, std::generic_category().message(errno));
    // One byte more than a setup may have, so that a larger file is recognised unread.
    std::string text(setup_file_max_bytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (in.bad()) return cannot_read(name, "reading it failed");
    text.resize(static_cast<std::size_t>(in.gcount()));
    return parse_setup(text, name);
}

std::optional<std::string> check_setup(const ServoSetup& setup) {
    try {
        check_values(setup, in_setup);
    } catch (const SetupFault& fault) {
        return fault.text;
    }
    return std::nullopt;
}

std::string setup_text(const ServoSetup& setup) {
    Json document = Json::object();
    document["format"] = setup_format_name;
    document["version"] = setup_format_version;
    document["name"] = setup.name;
    document["notes"] = setup.notes;
    Json& linkage_object = document["linkage"] = Json::object();
    for (const LinkageMember& m : linkage_members) {
        linkage_object[std::string(m.key)] = number_value(setup.linkage.*m.field);
    }
    document["view"]["scale"] = number_value(setup.scale);
    document["monitor"]["channel"] = setup.channel;
    if (setup.load) {
        Json& load = document["load"] = Json::object();
        for (const LoadMember& m : load_members) load[std::string(m.key)] = number_value((*setup.load).*m.field);
    }
    add_unknown_members(document, setup.unknown_members);
    return document.dump(2) + "\n";
}

std::optional<SetupError> save_setup_file(const std::filesystem::path& file, const ServoSetup& setup) {
    const std::string name = display_name(file);
    if (auto fault = check_setup(setup)) {
        return SetupError{SetupErrorKind::invalid, one_line("cannot save " + name + ": " + *fault)};
    }
    if (auto failure = setup_detail::replace_file_contents(file, setup_text(setup))) {
        return SetupError{SetupErrorKind::cannot_write, one_line("could not save " + name + ": " + *failure)};
    }
    return std::nullopt;
}

ServoSetup setup_of(const LinkageParameters& params, int channel) {
    ServoSetup setup;
    for (const LinkageMember& m : linkage_members) setup.linkage.*m.field = (params.*m.parameter).value;
    setup.scale = params.scale.value;
    setup.channel = channel;
    return setup;
}

void apply_setup(const ServoSetup& setup, LinkageParameters& params) {
    for (const LinkageMember& m : linkage_members) (params.*m.parameter).value = setup.linkage.*m.field;
    params.scale.value = setup.scale;
    params.geom_dirty = true;
}

}  // namespace varnet
