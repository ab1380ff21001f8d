// SPDX-License-Identifier: GPL-3.0-or-later
#include "model_file.h"

#include "setup/setup_members.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace varnet {

namespace {

using namespace setup_detail;

// What the shared reading and saving helpers need to know of this format. The last two entries are
// for a servo setup file opened here by mistake, which gets advice of its own.
constexpr FileKind model_kind{"model",
                              "model",
                              model_format_name,
                              model_format_version,
                              model_file_extension,
                              model_file_max_bytes,
                              setup_format_name,
                              "is a servo setup file, not a model; add it to a model as a surface"};

// The holder named in messages when a model in memory is checked; the reader passes in_file
// instead, so the same check tells where the value was found.
constexpr std::string_view in_model = "the model";

// A member's key in the file and the words a person sees for it.
struct MemberWords {
    std::string_view key;
    std::string_view words;
};

// This table does two jobs: it words the messages, and it decides which top-level members count as
// known. A member that is read but not listed here would also be gathered as unknown.
constexpr std::array top_members{
    MemberWords{"format", format_words}, MemberWords{"version", version_words}, MemberWords{"name", "model name"},
    MemberWords{"notes", "model notes"}, MemberWords{"surfaces", "surfaces"},
};

// The same two jobs for a surface. The groups linkage and load stand here as members; what they
// hold is looked up in linkage_words and load_words.
constexpr std::array surface_members{
    MemberWords{"name", "surface name"}, MemberWords{"role", "surface role"},
    MemberWords{"channel", "channel"},   MemberWords{"reverse", "servo reverse"},
    MemberWords{"linkage", "servo linkage"}, MemberWords{"load", "Servo load inputs"},
};

// An empty result means that the key is unknown, so no entry may have empty words.
std::string_view words_among(std::span<const MemberWords> members, std::string_view key) {
    const auto found = std::ranges::find(members, key, &MemberWords::key);
    return found == members.end() ? std::string_view{} : found->words;
}

// What the windows call a member of a surface, by its place in the surface ("channel",
// "linkage.lc"); empty for one this program does not read.
std::string_view surface_words(std::string_view path) {
    // The first dot parts the group from its member: "linkage.lc" is looked up as "lc" among the
    // linkage words, while "channel" has no dot and is looked up in the surface itself.
    const auto dot = path.find('.');
    if (dot == std::string_view::npos) return words_among(surface_members, path);
    const std::string_view object = path.substr(0, dot);
    const std::string_view key = path.substr(dot + 1);
    if (object == "linkage") return linkage_words(key);
    if (object == "load") return load_words(key);
    return {};
}

// The group is ignored, since no group is searched at the top level; the parameter is there so
// that both tests have the same form for unknown_members_of and add_unknown_members.
bool is_known_at_top(std::string_view, std::string_view key) { return !words_among(top_members, key).empty(); }

// An empty group means a member of the surface itself; otherwise group and key are joined first,
// "linkage" and "lc" to "linkage.lc".
bool is_known_in_surface(std::string_view group, std::string_view key) {
    return !surface_words(group.empty() ? key : path_of(group, key)).empty();
}

// The members of a surface that are objects themselves, handed to unknown_members_of so that it
// can look for unknown members inside them too.
constexpr std::array<std::string_view, 2> surface_groups{"linkage", "load"};

// A surface's place in the file, counted as a person counts: surfaces[1] is the first.
std::string surface_path(std::size_t number) { return "surfaces[" + std::to_string(number) + "]"; }

std::string top_named(std::string_view key) { return named_member(words_among(top_members, key), key); }

std::string surface_named(std::size_t number, std::string_view path) {
    return named_member(surface_words(path), path_of(surface_path(number), path));
}

// "surface 2 \"Right aileron\"", or "surface 2" while the surface has no name to show.
std::string surface_label(std::size_t number, const std::string& name) {
    std::string label = "surface " + std::to_string(number);
    // The label may be made for a fault in the name itself, so a name that is not UTF-8 or is too
    // long is left out, not quoted into the message.
    if (!name.empty() && is_utf8(name) && characters_in(name) <= name_max_characters) label += " \"" + name + "\"";
    return label;
}

// Runs `step` on one surface, its faults told of that surface.
template <class Step>
void in_surface(std::size_t number, const std::string& name, Step step) {
    // The fault is caught by reference and thrown on with a bare throw, so the caller gets the
    // same object with the longer text. Other exceptions pass through unchanged.
    try {
        step();
    } catch (ReadFault& fault) {
        fault.text = surface_label(number, name) + ": " + fault.text;
        throw;
    }
}

// The list position written at `open` (a '['): its number and where its ']' stands.
// A member's own name may hold brackets too, so only digits between them count, and
// not more of them than a 1 MiB file can have positions.
struct Position {
    // The number as written in the path, not yet counted from 1.
    std::size_t number;
    std::size_t close;
};

std::optional<Position> position_at(std::string_view path, std::size_t open) {
    if (open >= path.size() || path[open] != '[') return std::nullopt;
    std::size_t number = 0;
    std::size_t at = open + 1;
    // Eight digits at most, so the number cannot overflow. In "surfaces[12]" with `open` at 8, the
    // digits at 9 and 10 give 12 and the ']' is at 11. The cast is needed because isdigit is
    // undefined for a negative char.
    for (; at < path.size() && at <= open + 8 && std::isdigit(static_cast<unsigned char>(path[at])); ++at) {
        number = number * 10 + static_cast<std::size_t>(path[at] - '0');
    }
    // No digits, a path that ends early, or anything but ']' after the digits, which includes a
    // ninth digit, means that this is no list position.
    if (at == open + 1 || at >= path.size() || path[at] != ']') return std::nullopt;
    return Position{number, at};
}

// Every list position counted from 1, as the messages count surfaces: the JSON reader
// counts from 0.
std::string counted_from_one(std::string_view path) {
    std::string counted;
    for (std::size_t at = 0; at < path.size(); ++at) {
        // The '[' is copied before it is looked at, so only the number and the ']' are left to
        // write. "surfaces[1].linkage.lc" becomes "surfaces[2].linkage.lc"; a bracket without a
        // position is copied like any other character.
        counted += path[at];
        if (path[at] != '[') continue;
        if (const auto position = position_at(path, at)) {
            counted += std::to_string(position->number + 1) + "]";
            // Moves on to the ']' just written; the loop's own step then goes past it.
            at = position->close;
        }
    }
    return counted;
}

// A member named from its place alone, for the faults the JSON reader finds: "surface
// 2: servo arm length (surfaces[2].linkage.lc)".
std::string named_by_place(std::string_view json_path) {
    const std::string path = counted_from_one(json_path);
    constexpr std::string_view list = "surfaces";
    const auto position = path.starts_with(list) ? position_at(path, list.size()) : std::nullopt;
    // Outside the surfaces, only a plain top-level key such as "notes" can have words; a deeper
    // path is named by its place alone. The bare "surfaces" comes here too, as no '[' follows it.
    if (!position) return path.find_first_of(".[") == std::string::npos ? top_named(path) : named_member({}, path);
    // Only the path is at hand here, so the label has the number without a name.
    const std::string label = surface_label(position->number, "") + ": ";
    const std::size_t after = position->close + 1;
    if (after == path.size()) return label + named_member("surface", path);
    // Something other than a member follows the position, such as a second '[' for a list inside
    // the list; there are no words for that.
    if (path[after] != '.') return label + named_member({}, path);
    return label + surface_named(position->number, std::string_view(path).substr(after + 1));
}

// Used on the file's list before its surfaces are read and on the finished model. Both bounds are
// allowed: 1 and 16 pass, 0 and 17 are refused.
void check_surface_count(std::size_t count, std::string_view holder) {
    if (count >= 1 && count <= model_max_surfaces) return;
    refuse(top_named("surfaces") + " must list 1 to " + std::to_string(model_max_surfaces) + " surfaces; " +
           std::string(holder) + " has " + std::to_string(count));
}

// Stops at the first fault, as refuse does not return. The number counts from 1 and only serves
// the messages.
void check_surface(const ModelSurface& surface, std::size_t number, std::string_view holder) {
    const std::string name = surface_named(number, "name");
    check_text(name, surface.name, name_max_characters, holder);
    if (surface.name.empty()) refuse(name + " is empty; give the surface a name");
    check_range(surface_named(number, "channel"), surface.channel, channel_range, holder);
    const std::string path = surface_path(number);
    check_linkage(surface.linkage, path_of(path, "linkage"), holder);
    if (surface.load) check_load(*surface.load, path_of(path, "load"), holder);
}

void check_unique_names(const std::vector<ModelSurface>& surfaces) {
    for (std::size_t later = 1; later < surfaces.size(); ++later) {
        // Only the surfaces before `later` are searched, so a surface never meets itself and the
        // earliest namesake is reported. With Rudder, Flap, Rudder, `later` is 2 and the match is
        // at 0: surface 3 has the name of surface 1. Names are compared exactly, so a difference
        // in case makes them distinct.
        const auto first = std::find_if(surfaces.begin(), surfaces.begin() + static_cast<std::ptrdiff_t>(later),
                                        [&](const ModelSurface& s) { return s.name == surfaces[later].name; });
        if (first == surfaces.begin() + static_cast<std::ptrdiff_t>(later)) continue;
        refuse("surface " + std::to_string(later + 1) + " has the name \"" + surfaces[later].name + "\" of surface " +
               std::to_string(first - surfaces.begin() + 1) + "; give each surface a name of its own");
    }
}

// Shared by the reader and check_model, so that saving refuses by the same rules as reading. The
// order decides which of several faults is told.
void check_values(const ModelProject& model, std::string_view holder) {
    check_text(top_named("name"), model.name, name_max_characters, holder);
    check_text(top_named("notes"), model.notes, notes_max_characters, holder);
    check_surface_count(model.surfaces.size(), holder);
    for (std::size_t i = 0; i < model.surfaces.size(); ++i) {
        const ModelSurface& surface = model.surfaces[i];
        in_surface(i + 1, surface.name, [&] { check_surface(surface, i + 1, holder); });
    }
    // Last, when each name has passed its own checks and can be quoted. It stands outside
    // in_surface because its message names two surfaces itself.
    check_unique_names(model.surfaces);
}

// The caller must have checked that the value is text. An unknown role is refused, not read as the
// default role, and the message lists the roles allowed.
SurfaceRole role_of(const Json& value, std::string_view name) {
    const std::string text = value.get<std::string>();
    if (const auto role = role_named(text)) return *role;
    refuse(std::string(name) + " must be one of " + role_names() + "; the file has \"" + text + "\"");
}

// The members of one surface after its name, their kinds checked; the ranges are left
// to check_surface.
void read_surface_members(const Json& object, std::size_t number, ModelSurface& surface) {
    const auto named = [number](std::string_view key) { return surface_named(number, key); };
    // Role, channel and linkage must be there; a missing one is refused, not filled with the
    // struct's default.
    surface.role = role_of(required(member(object, "role", named("role"), text_kind), named("role")), named("role"));
    const Json& channel = required(member(object, "channel", named("channel"), whole_number_kind), named("channel"));
    surface.channel = channel_of(channel, named("channel"));
    // Reverse and load may be missing: member then gives null, and the surface keeps its defaults,
    // not reversed and without a load.
    if (const Json* reverse = member(object, "reverse", named("reverse"), true_or_false_kind)) {
        surface.reverse = reverse->get<bool>();
    }
    const std::string path = surface_path(number);
    const Json& linkage = required(member(object, "linkage", named("linkage"), group_kind), named("linkage"));
    surface.linkage = linkage_of(linkage, path_of(path, "linkage"));
    if (const Json* load = member(object, "load", named("load"), group_kind)) {
        surface.load = load_of(*load, path_of(path, "load"));
    }
    surface.unknown_members = unknown_members_of(object, surface_groups, is_known_in_surface);
}

ModelSurface surface_of_value(const Json& value, std::size_t number) {
    ModelSurface surface;
    // The name first, so that a fault further on is told of the surface by its name.
    in_surface(number, "", [&] {
        // Checked first, because the list may hold something that is not an object, and members
        // can only be looked up in one.
        require_kind(value, named_member("surface", surface_path(number)), group_kind);
        const std::string name = surface_named(number, "name");
        surface.name = required(member(value, "name", name, text_kind), name).get<std::string>();
    });
    in_surface(number, surface.name, [&] { read_surface_members(value, number, surface); });
    return surface;
}

ModelProject model_of_document(const Json& document) {
    ModelProject model;
    if (const Json* name = member(document, "name", top_named("name"), text_kind)) {
        model.name = name->get<std::string>();
    }
    if (const Json* notes = member(document, "notes", top_named("notes"), text_kind)) {
        model.notes = notes->get<std::string>();
    }
    const std::string surfaces_name = top_named("surfaces");
    const Json& surfaces = required(member(document, "surfaces", surfaces_name, list_kind), surfaces_name);
    // Counted before any surface is read, so an overlong list is refused for its length and not
    // for a fault in one of its surfaces.
    check_surface_count(surfaces.size(), in_file);
    for (std::size_t i = 0; i < surfaces.size(); ++i) model.surfaces.push_back(surface_of_value(surfaces[i], i + 1));
    // Reading has settled which members are there and of what kind; the ranges, text lengths and
    // unique names are checked here on the finished model.
    check_values(model, in_file);
    model.unknown_members = unknown_members_of(document, {}, is_known_at_top);
    return model;
}

Json surface_value(const ModelSurface& surface) {
    Json object = Json::object();
    object["name"] = surface.name;
    object["role"] = role_name(surface.role);
    object["channel"] = surface.channel;
    object["reverse"] = surface.reverse;
    object["linkage"] = linkage_value(surface.linkage);
    // Written only when there is one, so a surface without a load reads back without one. Reverse
    // is written even when false.
    if (surface.load) object["load"] = load_value(*surface.load);
    // Added after the known members, with the same test that picked them out on reading.
    add_unknown_members(object, surface.unknown_members, is_known_in_surface);
    return object;
}

}  // namespace

// Reading and checking all run inside read_whole, which turns a fault into the error result, so no
// partly read model gets out. named_by_place words the faults found while the JSON itself is read,
// before there is a surface to ask for its name.
ModelReadResult parse_model(std::string_view text, std::string_view file_label) {
    return read_whole<ModelReadResult>(
        file_label, [&] { return model_of_document(document_of(text, model_kind, named_by_place)); });
}

// The text goes through parse_model, so a file and a text already in memory meet the same checks.
ModelReadResult read_model_file(const std::filesystem::path& file) {
    return read_file_with<ModelReadResult>(file, model_kind, parse_model);
}

std::optional<std::string> check_model(const ModelProject& model) {
    return fault_of([&] { check_values(model, in_model); });
}

std::string model_text(const ModelProject& model) {
    Json document = Json::object();
    document["format"] = model_format_name;
    document["version"] = model_format_version;
    document["name"] = model.name;
    document["notes"] = model.notes;
    // A reference into the document: the list is filled through it before further members are
    // added to the document.
    Json& surfaces = document["surfaces"] = Json::array();
    for (const ModelSurface& surface : model.surfaces) surfaces.push_back(surface_value(surface));
    add_unknown_members(document, model.unknown_members, is_known_at_top);
    return document.dump(2) + "\n";
}

std::optional<SetupError> save_model_file(const std::filesystem::path& file, const ModelProject& model) {
    // Checked before the disk is touched, so a model that could not be read back leaves the old
    // file as it is.
    if (auto fault = check_model(model)) return refused_save(file, *fault);
    return save_text(file, model_text(model), model_kind);
}

// The name is neither checked nor made unique here: a setup added twice gives two surfaces of the
// same name, which check_model refuses until one is renamed. The setup's notes and unknown members
// are not carried over.
ModelSurface surface_of_setup(const ServoSetup& setup, std::string_view fallback_name) {
    ModelSurface surface;
    surface.name = setup.name.empty() ? std::string(fallback_name) : setup.name;
    surface.channel = setup.channel;
    surface.linkage = setup.linkage;
    surface.load = setup.load;
    return surface;
}

// Role, reverse and unknown members have no place in the result, so going to a setup and back does
// not restore the surface. A caller that needs them has to keep the original.
ServoSetup setup_of_surface(const ModelSurface& surface) {
    ServoSetup setup;
    setup.name = surface.name;
    setup.linkage = surface.linkage;
    setup.channel = surface.channel;
    setup.load = surface.load;
    return setup;
}

}  // namespace varnet
