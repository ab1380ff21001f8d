// SPDX-License-Identifier: GPL-3.0-or-later
#include "setup_json.h"

#include <algorithm>
#include <set>
#include <vector>

namespace varnet::setup_detail {

namespace {

struct StrictnessFault {
    std::string text;
};

// Follows the parser's events to refuse a repeated member or a deep nesting as soon as
// it is read, and to name a repeated member by its path.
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

private:
    struct Level {
        bool is_array;
        std::set<std::string> keys;
        std::string member;    // the object's member being read
        std::size_t elements;  // the array's elements begun so far
    };

    void enter(bool is_array) {
        count_element();
        if (levels_.size() >= max_json_depth) {
            throw StrictnessFault{"the JSON nests deeper than " + std::to_string(max_json_depth) + " levels"};
        }
        levels_.push_back({is_array, {}, {}, 0});
    }

    void count_element() {
        if (!levels_.empty() && levels_.back().is_array) ++levels_.back().elements;
    }

    void take_key(std::string key) {
        Level& level = levels_.back();
        if (!level.keys.insert(key).second) {
            throw StrictnessFault{"member '" + path_to(key) + "' appears twice; keep only one of them"};
        }
        level.member = std::move(key);
    }

    // "linkage.lc", "extra[2].x": the enclosing members and elements, then `key`.
    std::string path_to(const std::string& key) const {
        std::string path;
        for (std::size_t i = 0; i < levels_.size(); ++i) {
            const Level& level = levels_[i];
            if (level.is_array) {
                path += "[" + std::to_string(level.elements - 1) + "]";
            } else if (i + 1 < levels_.size()) {
                path += (path.empty() ? "" : ".") + level.member;
            }
        }
        return path + (path.empty() ? "" : ".") + key;
    }

    std::vector<Level> levels_;
};

// Line and column, from 1, of the byte at `position` (from 1, as the JSON library counts).
std::string line_and_column(std::string_view text, std::size_t position) {
    const std::size_t before = std::min(position == 0 ? 0 : position - 1, text.size());
    const std::string_view read = text.substr(0, before);
    const std::size_t line = 1 + static_cast<std::size_t>(std::count(read.begin(), read.end(), '\n'));
    const std::size_t line_start = read.rfind('\n') == std::string_view::npos ? 0 : read.rfind('\n') + 1;
    return "line " + std::to_string(line) + ", column " + std::to_string(before - line_start + 1);
}

// The JSON library's own words for the fault, without its code and position, and with
// any byte of the file that is not printable ASCII shown as '?', so that the message
// stays one readable line.
std::string reason_of(const nlohmann::json::exception& fault) {
    std::string_view what = fault.what();
    if (const auto code_end = what.find("] "); code_end != std::string_view::npos) what.remove_prefix(code_end + 2);
    if (what.starts_with("parse error")) {
        if (const auto colon = what.find(": "); colon != std::string_view::npos) what.remove_prefix(colon + 2);
    }
    std::string reason(what);
    std::replace_if(reason.begin(), reason.end(), [](char c) { return c < 0x20 || c > 0x7e; }, '?');
    return reason;
}

}  // namespace

std::variant<Json, std::string> parse_json_strictly(std::string_view text) {
    StrictnessWatch watch;
    try {
        return Json::parse(text, [&watch](int depth, Json::parse_event_t event, Json& parsed) {
            return watch(depth, event, parsed);
        });
    } catch (const StrictnessFault& fault) {
        return fault.text;
    } catch (const nlohmann::json::parse_error& fault) {
        return "not valid JSON at " + line_and_column(text, fault.byte) + " (" + reason_of(fault) + ")";
    } catch (const nlohmann::json::exception& fault) {
        return "not valid JSON (" + reason_of(fault) + ")";
    }
}

}  // namespace varnet::setup_detail
