// SPDX-License-Identifier: GPL-3.0-or-later
#include "setup_members.h"

#include "platform/number_format.h"
#include "setup/file_replace.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <system_error>

namespace varnet::setup_detail {

namespace {

// Reads, checks and writes the members of a JSON file, guided by tables that join a member's key
// to its field and its words. document_of turns text into a document of the right format and
// version; member, required, linkage_of and load_of take values out of it, and the check functions
// judge them. linkage_value, load_value and add_unknown_members build a document again. A refusal
// is thrown as a ReadFault and worded for a person by invalid_file, while faults of the disk are
// returned as a SetupError.
template <class Members>
std::string_view words_among(const Members& members, std::string_view key) {
    const auto found = std::find_if(members.begin(), members.end(), [&](const auto& m) { return m.key == key; });
    // Empty words mean an unknown key: named_member then falls back to "member ...".
    return found == members.end() ? std::string_view{} : found->words;
}

// With 3, 120 and "mm" this gives "3 to 120 mm"; without a unit no blank is left at the end.
std::string range_words(const ValueRange& range) {
    return format_shortest(range.min) + " to " + format_shortest(range.max) +
           (range.unit.empty() ? "" : " " + std::string(range.unit));
}

// What a member holds, as a person sees it in the file: a number as it is written there.
std::string found_words(const Json& value) {
    // Text, lists and groups are named by kind only, so a message does not grow with their
    // contents. Numbers, true, false and null are shown as values.
    if (value.is_string()) return "text";
    if (value.is_array()) return std::string(list_kind.words);
    if (value.is_object()) return std::string(group_kind.words);
    return value.dump();
}

// What a person can mend in a file that is damaged where `JsonFault::place` says.
std::string damage_words(JsonFaultKind fault, const FileKind& kind) {
    const std::string noun(kind.noun);
    // Covers the faults that have a line and column. refuse_damaged deals with the other three
    // kinds itself, before it calls this.
    switch (fault) {
    case JsonFaultKind::cut_short: return "it ends before the " + noun + " does; it may have been cut short";
    case JsonFaultKind::more_after_end: return "more text follows the " + noun + "'s closing brace }";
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

[[noreturn]] void refuse_damaged(const JsonFault& fault, const FileKind& kind, MemberNamer name_of) {
    // The cases need no break because each one throws. The first two concern a member and use
    // refuse; the others speak of the whole file and use refuse_file.
    switch (fault.kind) {
    case JsonFaultKind::member_twice: refuse(name_of(fault.member) + " appears twice; keep only one of them");
    case JsonFaultKind::number_too_large: refuse(name_of(fault.member) + " is a number too large to read");
    case JsonFaultKind::too_deep:
        refuse_file("nests brackets and braces more than " + std::to_string(max_json_depth) + " deep, which no " +
                    std::string(kind.thing) + " does");
    default: refuse_file("is damaged at " + fault.place + ": " + damage_words(fault.kind, kind));
    }
}

// The text from its first sign on: past the byte order mark that the JSON library
// allows, and past blanks.
std::string_view significant_text(std::string_view text) {
    constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
    if (text.starts_with(byte_order_mark)) text.remove_prefix(byte_order_mark.size());
    // A text of nothing but blanks comes back empty, which document_of reports as an empty file.
    const auto first = text.find_first_not_of(" \t\r\n");
    return first == std::string_view::npos ? std::string_view{} : text.substr(first);
}

// Format and version first: a newer file may differ in everything else, and then the
// useful message is that a newer program wrote it.
void check_format_and_version(const Json& document, const FileKind& kind) {
    if (!document.is_object()) refuse_other_file(kind, "");
    const std::string format_name = named_member(format_words, "format");
    const auto format = document.find("format");
    if (format == document.end()) refuse_other_file(kind, ": its " + format_name + " is missing");
    // Must come before the general test below, which would also refuse the sibling format but
    // without its own advice. A kind with no sibling skips this.
    if (!kind.sibling_format.empty() && format->is_string() && format->get<std::string>() == kind.sibling_format) {
        refuse_file(std::string(kind.sibling_advice));
    }
    // The type is tested first, since get would throw the JSON library's own exception for a
    // format that is not text.
    if (!format->is_string() || format->get<std::string>() != kind.format_name) {
        refuse_other_file(kind, ": its " + format_name + " is not \"" + std::string(kind.format_name) + "\"");
    }
    const std::string version_name = named_member(version_words, "version");
    const Json& version = required(member(document, "version", version_name, whole_number_kind), version_name);
    // The JSON library holds whole numbers from 0 up as unsigned. Comparing those unsigned keeps
    // 18446744073709551615 a newer version, where a signed read would make it -1. With version 1
    // supported, 2 is newer, and -1 goes on to the test below.
    const bool newer = version.is_number_unsigned() ? version.get<std::uint64_t>() > std::uint64_t(kind.version)
                                                    : version.get<std::int64_t>() > kind.version;
    if (newer) {
        refuse_file("was written by a newer Varnet (file version " + version.dump() + "; this one reads version " +
                    std::to_string(kind.version) + "): open it with a newer Varnet");
    }
    // The value is no greater than kind.version by now, so the signed read is exact; 0 and
    // negative versions are refused here.
    if (version.get<std::int64_t>() < 1) refuse(version_name + " must be 1 or more; the file has " + version.dump());
}

SetupError cannot_read(const std::string& file, const std::string& reason) {
    return {SetupErrorKind::cannot_read, one_line("cannot read " + file + ": " + reason)};
}

}  // namespace

// The text names a member, and invalid_file puts a colon before it: "wing.vservo: ... is missing".
void refuse(std::string text) { throw ReadFault{std::move(text), false}; }
// The text goes on from the file's name as one sentence, so it must start with a verb:
// "wing.vservo is empty".
void refuse_file(std::string text) { throw ReadFault{std::move(text), true}; }

std::string_view linkage_words(std::string_view key) { return words_among(linkage_members, key); }
std::string_view load_words(std::string_view key) { return words_among(load_members, key); }

std::string named_member(std::string_view words, std::string_view path) {
    if (words.empty()) return "member " + std::string(path);
    return std::string(words) + " (" + std::string(path) + ")";
}

// A member of the top has no object, so its path is the key alone, without a leading dot.
std::string path_of(std::string_view object, std::string_view key) {
    return object.empty() ? std::string(key) : std::string(object) + "." + std::string(key);
}

// JSON has no spelling for NaN or infinity, so these words serve values checked in memory before a
// save.
std::string value_words(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "infinity" : "-infinity";
    return format_shortest(value);
}

void refuse_value(std::string_view name, std::string_view rule, double value, std::string_view holder) {
    refuse(std::string(name) + " must be " + std::string(rule) + "; " + std::string(holder) + " has " +
           value_words(value));
}

void check_range(std::string_view name, double value, const ValueRange& range, std::string_view holder) {
    // Both bounds are allowed: 3 and 120 pass for "3 to 120". The finite test refuses an infinity
    // even where a range has an infinite bound.
    if (std::isfinite(value) && value >= range.min && value <= range.max) return;
    refuse_value(name, range_words(range), value, holder);
}

std::size_t characters_in(std::string_view utf8) {
    // Counts the bytes that do not continue a character, those not of the form 10xxxxxx. "é" is C3
    // A9: C3 counts and A9 does not, giving 1. The count means something only for UTF-8, so
    // check_text tests that first.
    return static_cast<std::size_t>(
        std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

bool is_utf8(const std::string& text) {
    try {
        // The dump is made only for its check: by default the JSON library throws when it writes a
        // string that is not UTF-8.
        static_cast<void>(Json(text).dump());
    } catch (const nlohmann::json::exception&) {
        return false;
    }
    return true;
}

void check_text(std::string_view name, const std::string& text, std::size_t max_characters, std::string_view holder) {
    if (!is_utf8(text)) refuse(std::string(name) + " is not UTF-8 text");
    if (const std::size_t length = characters_in(text); length > max_characters) {
        refuse(std::string(name) + " must be at most " + std::to_string(max_characters) + " characters; " +
               std::string(holder) + " has " + std::to_string(length));
    }
}

void check_linkage(const SetupLinkage& linkage, std::string_view path, std::string_view holder) {
    // Stops at the first value out of range, in the table's order; `path` is used only to name the
    // member.
    for (const LinkageMember& m : linkage_members) {
        check_range(named_member(m.words, path_of(path, m.key)), linkage.*m.field, m.range, holder);
    }
}

void check_load(const AirLoadInputs& load, std::string_view path, std::string_view holder) {
    for (const LoadMember& m : load_members) {
        const double value = load.*m.field;
        // The finite test comes first, so that a member's own rule is not asked about NaN or
        // infinity. The rule's words and `accepts` stand side by side in the table and must agree.
        if (!std::isfinite(value) || !m.accepts(value)) {
            refuse_value(named_member(m.words, path_of(path, m.key)), m.rule, value, holder);
        }
    }
}

void require_kind(const Json& value, std::string_view name, const ValueKind& kind) {
    // `holds` points to one of the JSON value's own type tests, so a kind is a test together with
    // the words for it.
    if (!(value.*kind.holds)()) {
        refuse(std::string(name) + " must be " + std::string(kind.words) + "; the file has " + found_words(value));
    }
}

// Null means absent, which the caller may accept; a member of the wrong kind is refused, and so is
// a null in the file where the kind does not allow it. The pointer leads into `object` and is good
// only while that lives unchanged.
const Json* member(const Json& object, std::string_view key, std::string_view name, const ValueKind& kind) {
    const auto found = object.find(key);
    if (found == object.end()) return nullptr;
    require_kind(*found, name, kind);
    return &*found;
}

const Json& required(const Json* value, std::string_view name) {
    // refuse throws, so the line below does not see a null pointer.
    if (value == nullptr) refuse(std::string(name) + " is missing");
    return *value;
}

SetupLinkage linkage_of(const Json& object, std::string_view path) {
    SetupLinkage linkage;
    for (const LinkageMember& m : linkage_members) {
        const std::string name = named_member(m.words, path_of(path, m.key));
        // Every member of the table must be present, so no default stands in for a missing one.
        // Ranges are left to check_linkage.
        linkage.*m.field = required(member(object, m.key, name, number_kind), name).get<double>();
    }
    return linkage;
}

AirLoadInputs load_of(const Json& object, std::string_view path) {
    AirLoadInputs load;
    for (const LoadMember& m : load_members) {
        const std::string name = named_member(m.words, path_of(path, m.key));
        const Json* value = member(object, m.key, name, number_kind);
        // A missing required member is refused here; a missing optional one keeps the default of
        // AirLoadInputs.
        if (m.required) value = &required(value, name);
        if (value != nullptr) load.*m.field = value->get<double>();
    }
    return load;
}

int channel_of(const Json& value, std::string_view name) {
    // Read as a double and checked before the cast, so that 4294967297 is refused and cannot wrap
    // round to channel 1. The caller must have checked for a whole number, since 2.5 would be cut
    // to 2.
    const double channel = value.get<double>();
    check_range(name, channel, channel_range, in_file);
    return static_cast<int>(channel);
}

// `why` brings its own punctuation, as in ": its ... is missing", or is empty when there is
// nothing to add.
void refuse_other_file(const FileKind& kind, std::string_view why) {
    refuse_file("is not a " + std::string(kind.thing) + " file" + std::string(why) + "; choose a " +
                std::string(kind.extension) + " file saved by Varnet");
}

Json document_of(std::string_view text, const FileKind& kind, MemberNamer name_of) {
    // file_text hands over at most one byte more than max_bytes, and that extra byte is what gets
    // a larger file refused here. The message states the limit in fixed words, so it must change
    // along with it.
    if (text.size() > kind.max_bytes) refuse_other_file(kind, ": it is larger than 1 MiB");
    const std::string_view start = significant_text(text);
    if (start.empty()) refuse_file("is empty");
    // Every file of ours opens with a brace. Any other file, a table or a picture, is
    // not one, and where the JSON library stumbled in it would only puzzle.
    if (start.front() != '{') refuse_other_file(kind, "");
    auto parsed = parse_json_strictly(text);
    if (const auto* fault = std::get_if<JsonFault>(&parsed)) refuse_damaged(*fault, kind, name_of);
    Json document = std::get<Json>(std::move(parsed));
    check_format_and_version(document, kind);
    return document;
}

// From {"linkage":{"lc":20,"x":1},"extra":2} this keeps {"linkage":{"x":1},"extra":2}. The groups
// come first, in the order of `groups`, then the members of the top in the file's order. A group
// that is present should already have been checked to be an object.
std::string unknown_members_of(const Json& object, std::span<const std::string_view> groups, KnownMember is_known) {
    Json unknown = Json::object();
    for (const std::string_view group : groups) {
        const auto found = object.find(group);
        if (found == object.end()) continue;
        Json inner = Json::object();
        for (const auto& [key, value] : found->items()) {
            if (!is_known(group, key)) inner[key] = value;
        }
        // A group with nothing unknown leaves no trace, so it cannot make the result differ from
        // that of a file without unknown members.
        if (!inner.empty()) unknown[std::string(group)] = std::move(inner);
    }
    for (const auto& [key, value] : object.items()) {
        // Known groups are passed over whole, since what is unknown inside them was gathered
        // above.
        if (!is_known("", key)) unknown[key] = value;
    }
    // Gives an empty string and not "{}", to compare equal with a setup that has no unknown
    // members.
    return unknown.empty() ? std::string() : unknown.dump();
}

void add_unknown_members(Json& object, const std::string& unknown_text, KnownMember is_known) {
    if (unknown_text.empty()) return;
    // With exceptions turned off, text that does not parse gives a discarded value, which is no
    // object, so the line below then adds nothing.
    const Json unknown = Json::parse(unknown_text, nullptr, false);
    if (!unknown.is_object()) return;
    for (const auto& [key, value] : unknown.items()) {
        if (!object.contains(key)) {
            // What was left of a known group the object no longer has (its air load
            // removed) would make the file unreadable on its own.
            if (is_known("", key)) continue;
            object[key] = value;
        } else if (object[key].is_object() && value.is_object()) {
            for (const auto& [inner_key, inner_value] : value.items()) {
                // The object's own value wins where both have the key. Merging goes one level into
                // a group; anything deeper is copied as part of its value.
                if (!object[key].contains(inner_key)) object[key][inner_key] = inner_value;
            }
        }
    }
}

Json number_value(double value) {
    // Writes 40.0 as 40 and leaves 27.5 as it is. Below 1e15 the cast is exact and well inside 64
    // bits; NaN and infinity fail this test and stay doubles.
    if (std::trunc(value) == value && std::abs(value) < 1e15) return static_cast<std::int64_t>(value);
    return value;
}

Json linkage_value(const SetupLinkage& linkage) {
    Json object = Json::object();
    // The document keeps the order of insertion, so the table's order is the order in the file.
    for (const LinkageMember& m : linkage_members) object[std::string(m.key)] = number_value(linkage.*m.field);
    return object;
}

Json load_value(const AirLoadInputs& load) {
    Json object = Json::object();
    // Writes the optional members too, even those that were absent when the load was read and hold
    // a default.
    for (const LoadMember& m : load_members) object[std::string(m.key)] = number_value(load.*m.field);
    return object;
}

std::string display_name(const std::filesystem::path& file) {
    // Goes through UTF-8 on every platform, where string() could use the system's own encoding.
    // The bytes are copied because u8string holds char8_t.
    const std::u8string name = file.u8string();
    return std::string(name.begin(), name.end());
}

std::string one_line(std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string line;
    for (const char c : text) {
        // Without the unsigned type, the bytes of a UTF-8 character could be negative, pass for
        // control codes and be escaped. As it is they go through unchanged, while the escape code
        // 0x1B becomes \x1b.
        const auto code = static_cast<unsigned char>(c);
        if (c == '\n') line += "\\n";
        else if (c == '\t') line += "\\t";
        else if (code < 0x20 || code == 0x7f) line += {'\\', 'x', hex[code >> 4], hex[code & 0xf]};
        else line += c;
    }
    return line;
}

SetupError invalid_file(std::string_view file_label, const ReadFault& fault) {
    // Gives "wing.vservo is empty" for the whole file, but "wing.vservo: ..." before a member's
    // name.
    const std::string joint = fault.of_whole_file ? " " : ": ";
    return SetupError{SetupErrorKind::invalid, one_line(std::string(file_label) + joint + fault.text)};
}

std::variant<std::string, SetupError> file_text(const std::filesystem::path& file, const FileKind& kind) {
    namespace fs = std::filesystem;
    const std::string name = display_name(file);
    std::error_code error;
    const fs::file_status status = fs::status(file, error);
    // Tested before `error`, which may be set for a missing file too and would give the system's
    // wording.
    if (status.type() == fs::file_type::not_found) return cannot_read(name, "there is no such file");
    if (error) return cannot_read(name, error.message());
    if (fs::is_directory(status)) {
        return cannot_read(name, "it is a folder, not a " + std::string(kind.noun) + " file");
    }
    // Turns away pipes and devices before the open below, which could wait on them without end.
    if (!fs::is_regular_file(status)) return cannot_read(name, "it is not a regular file");

    // Binary mode keeps line ends as they are, so that sizes and positions count the file's real
    // bytes.
    std::ifstream in(file, std::ios::binary);
    if (!in) return cannot_read(name, std::generic_category().message(errno));
    // One byte more than a file may have, so that a larger file is recognised unread.
    std::string text(kind.max_bytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file shorter than the buffer sets the end and fail bits, which is the usual case, so only
    // the bad bit means a read error. gcount then gives the true length.
    if (in.bad()) return cannot_read(name, "reading it failed");
    text.resize(static_cast<std::size_t>(in.gcount()));
    return text;
}

SetupError refused_save(const std::filesystem::path& file, const std::string& fault) {
    return SetupError{SetupErrorKind::invalid, one_line("cannot save " + display_name(file) + ": " + fault)};
}

std::optional<SetupError> save_text(const std::filesystem::path& file, const std::string& text,
                                    const FileKind& kind) {
    // A value here is the reason for a failure; an empty result means that the file was replaced.
    if (auto failure = replace_file_contents(file, text, kind.extension)) {
        return SetupError{SetupErrorKind::cannot_write,
                          one_line("could not save " + display_name(file) + ": " + *failure)};
    }
    return std::nullopt;
}

}  // namespace varnet::setup_detail
