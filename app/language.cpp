// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/language.h"

#include <array>

namespace varnet {

namespace {

// Converts languages to their codes and back. language_named and language_codes both walk this
// array in order, so a further language needs an entry here and a case in language_code, which
// gives "en" for anything but French.
constexpr std::array all_languages{Language::french, Language::english};

}  // namespace

std::string_view language_code(Language language) { return language == Language::french ? "fr" : "en"; }

std::optional<Language> language_named(std::string_view code) {
    for (const Language language : all_languages) {
        if (language_code(language) == code) return language;
    }
    return std::nullopt;
}

std::string language_codes() {
    std::string codes;
    for (const Language language : all_languages) {
        if (!codes.empty()) codes += ", ";
        codes += language_code(language);
    }
    return codes;
}

}  // namespace varnet
