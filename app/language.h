// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The languages of the program's windows and their names on the command line and in the
// settings store ("fr", "en"). Without Qt, so that the command line's reader can use it.

#include <optional>
#include <string>
#include <string_view>

namespace varnet {

// English is the language the texts are written in; French comes from a translation.
enum class Language { french, english };

std::string_view language_code(Language language);
std::optional<Language> language_named(std::string_view code);
// The codes a user may give, for messages that name the choices: "fr, en".
std::string language_codes();

}  // namespace varnet
