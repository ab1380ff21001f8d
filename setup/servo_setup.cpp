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

// What makes a setup unreadable, thrown from deep in the reader and caught once where
// the message gets the file's name: reading is all or nothing.
struct SetupFault {
    std::string text;
};

[[noreturn]] void refuse(std::string text) { throw SetupFault{std::move(text)}; }

struct ValueRange {
    double min;
    double max;
    std::string_view unit;  // after each number in messages; empty for a plain factor
};

struct LinkageMember {
    std::string_view key;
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
    LinkageMember{"lc", &SetupLinkage::lc, &LinkageParameters::lc, widened({5, 120, "mm"}, start_parameters.lc)},
    LinkageMember{"lg", &SetupLinkage::lg, &LinkageParameters::lg, widened({5, 120, "mm"}, start_parameters.lg)},
    LinkageMember{"abc", &SetupLinkage::abc, &LinkageParameters::abc, {50, 130, "degrees"}},
    LinkageMember{"ag", &SetupLinkage::ag, &LinkageParameters::ag, {50, 130, "degrees"}},
    LinkageMember{"lv", &SetupLinkage::lv, &LinkageParameters::lv, {10, 300, "mm"}},
    LinkageMember{"hoff", &SetupLinkage::hoff, &LinkageParameters::hoff, {30, 500, "mm"}},
    LinkageMember{"voff", &SetupLinkage::voff, &LinkageParameters::voff, {-100, 100, "mm"}},
    LinkageMember{"torq", &SetupLinkage::torq, &LinkageParameters::torq, {1, 150, "N.cm"}},
};
// A value of the air load's inputs, and what it must be in words.
struct LoadMember {
    std::string_view key;
    double AirLoadInputs::*field;
    bool required;  // the others take their usual values when absent
    bool (*accepts)(double);
    std::string_view unit;
    std::string_view rule;
};

constexpr std::array load_members{
    LoadMember{"speed_kmh", &AirLoadInputs::speed_kmh, true, [](double v) { return v >= 0; }, "km/h", "0 or more"},
    LoadMember{"span_mm", &AirLoadInputs::span_mm, true, [](double v) { return v >= 0; }, "mm", "0 or more"},
    // Thinner than at 9,000 m or denser than in arctic cold at sea level is a mistake.
    LoadMember{"density", &AirLoadInputs::density, false, [](double v) { return v >= 0.3 && v <= 1.5; }, "kg/m3",
               "between 0.3 and 1.5 kg/m3"},
    LoadMember{"hinge_factor", &AirLoadInputs::hinge_factor, false, [](double v) { return v > 0; }, "",
               "greater than 0"},
    LoadMember{"safety_factor", &AirLoadInputs::safety_factor, false, [](double v) { return v > 0; }, "",
               "greater than 0"},
};

constexpr ValueRange scale_range{start_parameters.scale.min, start_parameters.scale.max, ""};
constexpr ValueRange channel_range{1, channel_count, ""};
constexpr std::size_t name_max_characters = 200;
constexpr std::size_t notes_max_characters = 10'000;

// The members this program reads, by the object that holds them ("" for the top).
bool is_known_member(std::string_view object, std::string_view key) {
    constexpr std::array<std::string_view, 8> top{"format", "version", "name",    "notes",
                                                  "linkage", "view",   "monitor", "load"};
    if (object.empty()) return std::find(top.begin(), top.end(), key) != top.end();
    if (object == "linkage") {
        return std::any_of(linkage_members.begin(), linkage_members.end(),
                           [&](const LinkageMember& m) { return m.key == key; });
    }
    if (object == "load") {
        return std::any_of(load_members.begin(), load_members.end(), [&](const LoadMember& m) { return m.key == key; });
    }
    return (object == "view" && key == "scale") || (object == "monitor" && key == "channel");
}

std::string with_unit(double value, const ValueRange& range) {
    return format_shortest(value) + (range.unit.empty() ? "" : " ") + std::string(range.unit);
}

void check_range(std::string_view path, double value, const ValueRange& range) {
    if (!std::isfinite(value)) refuse("member '" + std::string(path) + "' is not a finite number");
    if (value < range.min || value > range.max) {
        refuse("member '" + std::string(path) + "' is " + with_unit(value, range) + "; it must lie between " +
               format_shortest(range.min) + " and " + with_unit(range.max, range));
    }
}

// Unicode characters, counted as the letters a person sees in a name rather than bytes.
std::size_t characters_in(std::string_view utf8) {
    return static_cast<std::size_t>(
        std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

void check_text(std::string_view path, const std::string& text, std::size_t max_characters) {
    try {
        static_cast<void>(Json(text).dump());
    } catch (const nlohmann::json::exception&) {
        refuse("member '" + std::string(path) + "' is not UTF-8 text");
    }
    if (const std::size_t length = characters_in(text); length > max_characters) {
        refuse("member '" + std::string(path) + "' is " + std::to_string(length) + " characters long; at most " +
               std::to_string(max_characters) + " are allowed");
    }
}

void check_load_value(const LoadMember& m, double value) {
    const std::string path = "load." + std::string(m.key);
    if (!std::isfinite(value)) refuse("member '" + path + "' is not a finite number");
    if (!m.accepts(value)) {
        refuse("member '" + path + "' is " + with_unit(value, {0, 0, m.unit}) + "; it must be " + std::string(m.rule));
    }
}

void check_values(const ServoSetup& setup) {
    check_text("name", setup.name, name_max_characters);
    check_text("notes", setup.notes, notes_max_characters);
    for (const LinkageMember& m : linkage_members) {
        check_range("linkage." + std::string(m.key), setup.linkage.*m.field, m.range);
    }
    check_range("view.scale", setup.scale, scale_range);
    check_range("monitor.channel", setup.channel, channel_range);
    if (setup.load) {
        for (const LoadMember& m : load_members) check_load_value(m, (*setup.load).*m.field);
    }
}

std::string a_type_name(const Json& value) {
    const std::string name = value.is_number() ? "number" : value.type_name();
    if (name == "null") return name;
    return (name == "object" || name == "array" ? "an " : "a ") + name;
}

std::string path_of(std::string_view object, std::string_view key) {
    return object.empty() ? std::string(key) : std::string(object) + "." + std::string(key);
}

// A member of the given kind ("a number", "text", "an object"), or null when it is absent.
template <class IsKind>
const Json* member(const Json& object, std::string_view parent, std::string_view key, IsKind is_kind,
                   std::string_view kind) {
    const auto found = object.find(key);
    if (found == object.end()) return nullptr;
    if (!is_kind(*found)) {
        refuse("member '" + path_of(parent, key) + "' must be " + std::string(kind) + ", not " + a_type_name(*found));
    }
    return &*found;
}

const Json* number_member(const Json& object, std::string_view parent, std::string_view key) {
    return member(object, parent, key, [](const Json& v) { return v.is_number(); }, "a number");
}

const Json* text_member(const Json& object, std::string_view key) {
    return member(object, "", key, [](const Json& v) { return v.is_string(); }, "text");
}

const Json* object_member(const Json& object, std::string_view key) {
    return member(object, "", key, [](const Json& v) { return v.is_object(); }, "an object");
}

const Json& required(const Json* value, std::string_view path) {
    if (value == nullptr) refuse("member '" + std::string(path) + "' is missing");
    return *value;
}

// Format and version first: a newer file may differ in everything else, and then the
// useful message is that a newer program wrote it.
void check_format_and_version(const Json& document) {
    if (!document.is_object()) refuse("the file holds " + a_type_name(document) + ", not a servo setup");
    const Json& format = required(text_member(document, "format"), "format");
    if (format.get<std::string>() != setup_format_name) {
        refuse("member 'format' is not \"" + std::string(setup_format_name) + "\"; this is not a servo setup");
    }
    const Json& version = required(number_member(document, "", "version"), "version");
    if (!version.is_number_integer()) refuse("member 'version' must be a whole number");
    const bool newer = version.is_number_unsigned() ? version.get<std::uint64_t>() > setup_format_version
                                                    : version.get<std::int64_t>() > setup_format_version;
    if (newer) {
        refuse("a newer Varnet wrote this file (setup version " + version.dump() + "); this program reads version " +
               std::to_string(setup_format_version) + ": open it with a newer Varnet");
    }
    if (version.get<std::int64_t>() < 1) refuse("member 'version' is " + version.dump() + "; versions start at 1");
}

// A whole channel number; a fraction or a number beyond int is refused by its range.
int channel_of(const Json& value) {
    if (!value.is_number_integer()) refuse("member 'monitor.channel' must be a whole number");
    const double channel = value.get<double>();
    check_range("monitor.channel", channel, channel_range);
    return static_cast<int>(channel);
}

AirLoadInputs load_of(const Json& object) {
    AirLoadInputs load;
    for (const LoadMember& m : load_members) {
        const Json* value = number_member(object, "load", m.key);
        if (m.required) value = &required(value, path_of("load", m.key));
        if (value != nullptr) load.*m.field = value->get<double>();
    }
    return load;
}

void read_members(const Json& document, ServoSetup& setup) {
    if (const Json* name = text_member(document, "name")) setup.name = name->get<std::string>();
    if (const Json* notes = text_member(document, "notes")) setup.notes = notes->get<std::string>();
    const Json& linkage = required(object_member(document, "linkage"), "linkage");
    for (const LinkageMember& m : linkage_members) {
        const std::string path = path_of("linkage", m.key);
        setup.linkage.*m.field = required(number_member(linkage, "linkage", m.key), path).get<double>();
    }
    if (const Json* view = object_member(document, "view")) {
        if (const Json* scale = number_member(*view, "view", "scale")) setup.scale = scale->get<double>();
    }
    if (const Json* monitor = object_member(document, "monitor")) {
        if (const Json* channel = number_member(*monitor, "monitor", "channel")) setup.channel = channel_of(*channel);
    }
    if (const Json* load = object_member(document, "load")) setup.load = load_of(*load);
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

Json document_of(std::string_view text) {
    if (text.empty()) refuse("the file is empty");
    if (text.size() > setup_file_max_bytes) refuse("the file is larger than 1 MiB; a servo setup is never that large");
    auto parsed = setup_detail::parse_json_strictly(text);
    if (auto* fault = std::get_if<std::string>(&parsed)) refuse(std::move(*fault));
    return std::get<Json>(std::move(parsed));
}

ServoSetup setup_of_document(const Json& document) {
    check_format_and_version(document);
    ServoSetup setup;
    read_members(document, setup);
    check_values(setup);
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
        return SetupError{SetupErrorKind::invalid, one_line(std::string(file_label) + ": " + fault.text)};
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
        check_values(setup);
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

std::optional<std::string> save_setup_file(const std::filesystem::path& file, const ServoSetup& setup) {
    const std::string name = display_name(file);
    if (auto fault = check_setup(setup)) return "did not save " + name + ": " + *fault;
    if (auto failure = setup_detail::replace_file_contents(file, setup_text(setup))) {
        return "could not save " + name + ": " + *failure;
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
