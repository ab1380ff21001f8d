// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Replacing a file's contents so that a crash or a full disk never leaves it half
// written. Internal to the setup library.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace varnet::setup_detail {

// Writes `text` to a new temporary file in `file`'s folder, flushes it to the disk and
// renames it over `file`: a reader then finds the old contents or the new ones, never a
// part. Nothing when done; else why not, for a person ("No space left on device"), with
// `file` as it was and the temporary file removed. The temporary file is named after the
// kind of file saved (".vservo-NUMBER.tmp" for `kind_extension` ".vservo"), so that one
// left by a crash says what it was.
std::optional<std::string> replace_file_contents(const std::filesystem::path& file, std::string_view text,
                                                 std::string_view kind_extension);

}  // namespace varnet::setup_detail
