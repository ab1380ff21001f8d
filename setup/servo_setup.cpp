// SPDX-License-Identifier: GPL-3.0-or-later
#include "servo_setup.h"

#include "setup/setup_members.h"

#include <algorithm>
#include <array>

namespace varnet {

namespace {

using namespace setup_detail;

// Turns the JSON text of a servo setup into a ServoSetup and back, and copies setups from and to
// the linkage parameters. Reading goes from document_of through read_members and check_values to
// unknown_members_of, so members the program does not know are gathered only from an accepted
// document. Saving runs the same check_values before any text is made, so one set of limits
// governs both directions. The words tables name values in messages and also decide which members
// count as known.
constexpr FileKind setup_kind{"servo setup", "setup", setup_format_name, setup_format_version, setup_file_extension,
                              setup_file_max_bytes, {}, {}};

// Ends a message about values held in memory, as in "must be 3 to 120 mm; the setup has 200"; the
// reader passes in_file instead.
constexpr std::string_view in_setup = "the setup";

// The members outside the linkage and the air load, by the object that holds them (""
// for the top), with their words.
struct OtherMember {
    std::string_view object;
    std::string_view key;
    std::string_view words;
};

// Also the list of known members: one left out here would be read as unknown and called "member
// ..." in messages. The four groups stand here as members of the top.
constexpr std::array other_members{
    OtherMember{"", "format", format_words},
    OtherMember{"", "version", version_words},
    OtherMember{"", "name", "setup name"},
    OtherMember{"", "notes", "setup notes"},
    OtherMember{"", "linkage", "servo linkage"},
    OtherMember{"", "view", "drawing settings"},
    OtherMember{"", "monitor", "monitor settings"},
    OtherMember{"", "load", "Servo load inputs"},
    OtherMember{"view", "scale", "drawing scale"},
    OtherMember{"monitor", "channel", "monitored channel"},
};

// Taken from the parameters' own bounds, so that the file and the program accept the same scales.
// With no unit, the message gives the bare numbers.
constexpr ValueRange scale_range{start_parameters.scale.min, start_parameters.scale.max, ""};

// What the windows call a member of `object` ("" for the top); empty for a member this
// program does not read.
std::string_view words_for(std::string_view object, std::string_view key) {
    if (object == "linkage") return linkage_words(key);
    if (object == "load") return load_words(key);
    // Both parts must match: "scale" is known inside "view" but not at the top.
    const auto found = std::find_if(other_members.begin(), other_members.end(),
                                    [&](const OtherMember& m) { return m.object == object && m.key == key; });
    return found == other_members.end() ? std::string_view{} : found->words;
}

bool is_known_member(std::string_view object, std::string_view key) { return !words_for(object, key).empty(); }

// "servo arm length (linkage.lc)"; "member extra[1].a" for one this program does not read.
std::string named(std::string_view path) {
    // Only the first dot splits: "linkage.lc" gives "linkage" and "lc", while "name" has no dot
    // and belongs to the top.
    const auto dot = path.find('.');
    const std::string_view object = dot == std::string_view::npos ? std::string_view{} : path.substr(0, dot);
    const std::string_view key = dot == std::string_view::npos ? path : path.substr(dot + 1);
    return named_member(words_for(object, key), path);
}

std::string named(std::string_view object, std::string_view key) { return named(path_of(object, key)); }

// Stops at the first fault, which is thrown, so a message names one value. `holder` changes the
// wording only, not the limits.
void check_values(const ServoSetup& setup, std::string_view holder) {
    check_text(named("name"), setup.name, name_max_characters, holder);
    check_text(named("notes"), setup.notes, notes_max_characters, holder);
    check_linkage(setup.linkage, "linkage", holder);
    check_range(named("view", "scale"), setup.scale, scale_range, holder);
    // The reader has already checked the channel in channel_of; this catches one set in memory,
    // such as 0 passed to setup_of.
    check_range(named("monitor", "channel"), setup.channel, channel_range, holder);
    if (setup.load) check_load(*setup.load, "load", holder);
}

// The member `key` of the top or of `object`, of the given kind, or null.
const Json* member_of(const Json& object, std::string_view parent, std::string_view key, const ValueKind& kind) {
    // `parent` serves only the message; the search is in `object`, so the two must describe the
    // same place.
    return member(object, key, named(parent, key), kind);
}

// Only the linkage must be present. Without the others, the setup keeps its defaults: scale 1,
// channel 1, no load. Ranges other than the channel's wait for check_values.
void read_members(const Json& document, ServoSetup& setup) {
    if (const Json* name = member_of(document, "", "name", text_kind)) setup.name = name->get<std::string>();
    if (const Json* notes = member_of(document, "", "notes", text_kind)) setup.notes = notes->get<std::string>();
    setup.linkage = linkage_of(required(member_of(document, "", "linkage", group_kind), named("linkage")), "linkage");
    if (const Json* view = member_of(document, "", "view", group_kind)) {
        if (const Json* scale = member_of(*view, "view", "scale", number_kind)) setup.scale = scale->get<double>();
    }
    if (const Json* monitor = member_of(document, "", "monitor", group_kind)) {
        const Json* channel = member_of(*monitor, "monitor", "channel", whole_number_kind);
        if (channel != nullptr) setup.channel = channel_of(*channel, named("monitor", "channel"));
    }
    if (const Json* load = member_of(document, "", "load", group_kind)) setup.load = load_of(*load, "load");
}

// Each group must be known at the top as well, or unknown_members_of would keep the whole group as
// unknown.
constexpr std::array<std::string_view, 4> known_groups{"linkage", "view", "monitor", "load"};

ServoSetup setup_of_document(const Json& document) {
    ServoSetup setup;
    read_members(document, setup);
    check_values(setup, in_file);
    setup.unknown_members = unknown_members_of(document, known_groups, is_known_member);
    return setup;
}

}  // namespace

SetupReadResult parse_setup(std::string_view text, std::string_view file_label) {
    // `named` is overloaded; document_of needs the form that takes one path, to put words to the
    // parser's "linkage.lc".
    return read_whole<SetupReadResult>(file_label,
                                       [&] { return setup_of_document(document_of(text, setup_kind, named)); });
}

SetupReadResult read_setup_file(const std::filesystem::path& file) {
    return read_file_with<SetupReadResult>(file, setup_kind, parse_setup);
}

std::optional<std::string> check_setup(const ServoSetup& setup) {
    return fault_of([&] { check_values(setup, in_setup); });
}

std::string setup_text(const ServoSetup& setup) {
    Json document = Json::object();
    document["format"] = setup_format_name;
    document["version"] = setup_format_version;
    document["name"] = setup.name;
    document["notes"] = setup.notes;
    document["linkage"] = linkage_value(setup.linkage);
    document["view"]["scale"] = number_value(setup.scale);
    document["monitor"]["channel"] = setup.channel;
    if (setup.load) document["load"] = load_value(*setup.load);
    // Comes last, because it adds only what the document lacks and so cannot replace a value set
    // above.
    add_unknown_members(document, setup.unknown_members, is_known_member);
    return document.dump(2) + "\n";
}

std::optional<SetupError> save_setup_file(const std::filesystem::path& file, const ServoSetup& setup) {
    // Must come before setup_text, whose dump throws on a name or notes that are not UTF-8. A
    // refused setup does not reach the disk.
    if (auto fault = check_setup(setup)) return refused_save(file, *fault);
    return save_text(file, setup_text(setup), setup_kind);
}

ServoSetup setup_of(const LinkageParameters& params, int channel) {
    ServoSetup setup;
    // The table pairs each setup field with its parameter, and apply_setup walks the same table
    // the other way.
    for (const LinkageMember& m : linkage_members) setup.linkage.*m.field = (params.*m.parameter).value;
    setup.scale = params.scale.value;
    setup.channel = channel;
    return setup;
}

// Checks no ranges, and leaves the channel and the load for the caller to take from the setup.
void apply_setup(const ServoSetup& setup, LinkageParameters& params) {
    for (const LinkageMember& m : linkage_members) (params.*m.parameter).value = setup.linkage.*m.field;
    params.scale.value = setup.scale;
    params.geom_dirty = true;
}

}  // namespace varnet
