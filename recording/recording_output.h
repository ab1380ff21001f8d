// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a recorder's rows go: a new file, or the standard output. Rows are appended
// whole or not at all, so that a recording cut short by a full disk still ends on a
// complete row and reads back.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace varnet {

class RecordingOutput {
public:
    // Creates (or empties) `file`; a message for a person when it cannot.
    static std::variant<RecordingOutput, std::string> create(const std::filesystem::path& file);
    static RecordingOutput standard_output();

    RecordingOutput(RecordingOutput&& other) noexcept;
    RecordingOutput& operator=(RecordingOutput&&) = delete;
    RecordingOutput(const RecordingOutput&) = delete;
    ~RecordingOutput();

    // Appends `text`, which ends on a row's end. On failure a part of a row that got
    // written is cut off again, where it can be (not on a pipe), so that the file ends
    // on a whole row, and the reason comes back for a person ("No space left on device").
    std::optional<std::string> append(std::string_view text);

    // Whether the file is still where it was created: a deleted or moved file or folder
    // takes the rows with it, so the recorder stops and says so. Always true for the
    // standard output.
    bool still_in_place() const;

    // "the standard output" or the file's name, for messages.
    const std::string& name() const { return name_; }

private:
    RecordingOutput(int fd, std::string name, std::filesystem::path path);
    // After a failed write of which `written` got through.
    void keep_whole_rows(std::string_view written);

    int fd_ = -1;
    std::string name_;
    std::filesystem::path path_;  // empty for the standard output
    long long length_ = 0;        // bytes appended so far
};

}  // namespace varnet
