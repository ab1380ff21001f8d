// SPDX-License-Identifier: GPL-3.0-or-later
#include "setup_json.h"

#include <algorithm>
#include <set>
#include <vector>

namespace varnet::setup_detail {

namespace {

struct StrictnessFault {
    JsonFault fault;
};

// Follows the parser's events to refuse a repeated member or a deep nesting as soon as
// it is read, and to know where in the document the parser is when a fault is found.
class StrictnessWatch {
public:
    bool operator()(int, Json::parse_event_t event, const Json& parsed) {
        switch (event) {
        case Json::parse_event_t::object_start: enter(false); break;
        case Json::parse_event_t::array_start: enter(true); break;
        case Json::parse_event_t::object_end:
        case Json::parse_event_t::array_end: levels_.pop_back(); break;
        case Json::parse_event_t::key: take_key(parsed.get<std::string>()); break;
        case Json::parse_event_t::value: count_element(); break;
        }
        return true;
    }

    // The outermost object or array is closed: what follows it can only be surplus.
    bool document_ended() const { return started_ && levels_.empty(); }

    // The member or element whose value is being read: "linkage.lc", "extra[2]".
    std::string reading_path() const {
        if (levels_.empty()) return {};
        const Level& innermost = levels_.back();
        const std::string outer = enclosing_path(levels_.size() - 1);
        // An element's place is counted once its value is read; this one's is not yet.
        if (innermost.is_array) return outer + "[" + std::to_string(innermost.elements) + "]";
        return joined(outer, innermost.member);
    }

private:
    struct Level {
        bool is_array;
        std::set<std::string> keys;
        std::string member;    // the object's member being read
        std::size_t elements;  // the array's elements begun so far
    };

    void enter(bool is_array) {
        count_element();
        if (levels_.size() >= max_json_depth) throw StrictnessFault{{JsonFaultKind::too_deep, {}, {}}};
        levels_.push_back({is_array, {}, {}, 0});
        started_ = true;
    }

    void count_element() {
        if (!levels_.empty() && levels_.back().is_array) ++levels_.back().elements;
    }

    void take_key(std::string key) {
        Level& level = levels_.back();
        if (!level.keys.insert(key).second) {
            throw StrictnessFault{{JsonFaultKind::member_twice, {}, joined(enclosing_path(levels_.size() - 1), key)}};
        }
        level.member = std::move(key);
    }

    static std::string joined(const std::string& path, const std::string& key) {
        return path + (path.empty() ? "" : ".") + key;
    }

    // "linkage", "extra[2]": the members and elements that hold the first `depth` levels'
    // contents, each level's element or member being the one begun last.
    std::string enclosing_path(std::size_t depth) const {
        std::string path;
        for (std::size_t i = 0; i < depth; ++i) {
            const Level& level = levels_[i];
            path = level.is_array ? path + "[" + std::to_string(level.elements - 1) + "]" : joined(path, level.member);
        }
        return path;
    }

    std::vector<Level> levels_;
    bool started_ = false;
};

// Line and column, from 1, of the byte at `position` (from 1, as the JSON library counts).
std::string line_and_column(std::string_view text, std::size_t position) {
    const std::size_t before = std::min(position == 0 ? 0 : position - 1, text.size());
    const std::string_view read = text.substr(0, before);
    const std::size_t line = 1 + static_cast<std::size_t>(std::count(read.begin(), read.end(), '\n'));
    const std::size_t line_start = read.rfind('\n') == std::string_view::npos ? 0 : read.rfind('\n') + 1;
    return "line " + std::to_string(line) + ", column " + std::to_string(before - line_start + 1);
}

// The JSON library tells its faults apart only in its English words, which have stayed
// the same through its versions; the tests of the setup reader hold each kind to them.
JsonFaultKind kind_of(const nlohmann::json::parse_error& fault, std::string_view text, const StrictnessWatch& watch) {
    if (fault.byte > text.size()) return JsonFaultKind::cut_short;
    if (watch.document_ended()) return JsonFaultKind::more_after_end;
    const std::string_view what = fault.what();
    if (what.find("ill-formed UTF-8") != std::string_view::npos) return JsonFaultKind::not_utf8;
    if (what.find("invalid string") != std::string_view::npos) return JsonFaultKind::bad_quoted_text;
    if (what.find("invalid number") != std::string_view::npos) return JsonFaultKind::bad_number;
    if (what.find("invalid literal") != std::string_view::npos) return JsonFaultKind::bad_word;
    return JsonFaultKind::misplaced_sign;
}

}  // namespace

std::variant<Json, JsonFault> parse_json_strictly(std::string_view text) {
    StrictnessWatch watch;
    try {
        return Json::parse(text, [&watch](int depth, Json::parse_event_t event, Json& parsed) {
            return watch(depth, event, parsed);
        });
    } catch (const StrictnessFault& fault) {
        return fault.fault;
    } catch (const nlohmann::json::parse_error& fault) {
        return JsonFault{kind_of(fault, text, watch), line_and_column(text, fault.byte), {}};
    } catch (const nlohmann::json::out_of_range&) {
        // The one fault of a text spelled right: a number beyond a double's range.
        return JsonFault{JsonFaultKind::number_too_large, {}, watch.reading_path()};
    }
}

}  // namespace varnet::setup_detail
