// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One servo setup on disk: the linkage, the ruler scale and the monitored channel of one
// servo, with a name and notes, as a UTF-8 JSON file (".vservo"). The one reader and the
// one writer that the command line and the desktop program share. No window toolkit.

#include "model/linkage_parameters.h"
#include "model/servo_load.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace varnet {

inline constexpr std::string_view setup_format_name = "varnet servo setup";
inline constexpr int setup_format_version = 1;
inline constexpr std::string_view setup_file_extension = ".vservo";
// A setup is a few hundred bytes; anything larger is refused unread.
inline constexpr std::size_t setup_file_max_bytes = 1024 * 1024;

// The eight linkage values a setup stores, in the units of `varnet linkage`'s options
// of the same names (mm, degrees, N.cm). Decimals are kept as they are.
struct SetupLinkage {
    double lc = 20.0;
    double lg = 30.0;
    double abc = 90.0;
    double ag = 90.0;
    double lv = 100.0;
    double hoff = 200.0;
    double voff = 0.0;
    double torq = 40.0;

    friend bool operator==(const SetupLinkage&, const SetupLinkage&) = default;
};

struct ServoSetup {
    std::string name;   // at most 200 characters
    std::string notes;  // at most 10,000 characters
    SetupLinkage linkage;
    double scale = 1.0;  // the ruler's scale, within the Parameters window's bounds
    int channel = 1;     // the monitored channel, 1 to 16
    // The Servo load window's inputs; absent in a setup saved before they existed.
    std::optional<AirLoadInputs> load;
    // Members this program does not know, at any depth, as read: written back unchanged
    // when the setup is saved again. A JSON object's text, with the known objects'
    // members first, as the writer puts them back, so that a setup saved and read again
    // compares equal; empty when there are none.
    std::string unknown_members;

    friend bool operator==(const ServoSetup&, const ServoSetup&) = default;
};

enum class SetupErrorKind {
    cannot_read,   // missing, a folder, no permission, a read error
    invalid,       // not a setup file, damaged, a member missing, of the wrong type, out of range, newer version
    cannot_write,  // a save that failed on the disk: no such folder, no permission, the disk full
};

struct SetupError {
    SetupErrorKind kind;
    // One line for a person, in the words of the program's windows: names the file, then
    // the value by its window's name with the member in brackets, or the line and column,
    // and what is wrong: "wing.vservo: servo arm length (linkage.lc) must be 3 to 120 mm;
    // the file has 1000", "notes.csv is not a servo setup file; choose ...".
    std::string message;
};

using SetupReadResult = std::variant<ServoSetup, SetupError>;

// Reads and checks a whole setup file; all or nothing.
SetupReadResult read_setup_file(const std::filesystem::path& file);

// The same checks on text already read; `file_label` names it in messages.
SetupReadResult parse_setup(std::string_view text, std::string_view file_label);

// What the reader would refuse in this setup, in the reader's words ("servo arm length
// (linkage.lc) must be 3 to 120 mm; the setup has 200"): a value out of range or not
// finite, a name or notes too long or not UTF-8, a channel out of 1 to 16. Nothing when
// the setup can be saved and read back.
std::optional<std::string> check_setup(const ServoSetup& setup);

// What check_setup would refuse in `setup` with one linkage value set to `value`: whether
// a setup may hold what a search or a window is about to give it. Nothing when it may.
std::optional<std::string> refused_in_setup(const ServoSetup& setup, LinkageParameter LinkageParameters::*parameter,
                                            double value);

// The file's text for a setup: members in a fixed order, unknown members kept.
std::string setup_text(const ServoSetup& setup);

// Writes a temporary file in the target's folder, flushes it to disk and renames it over
// the target, so that the old file is never lost. On failure says why, naming the file:
// "cannot save FILE: ..." (invalid) for a setup that check_setup refuses, "could not save
// FILE: ..." (cannot_write) when the disk refused; the old file is then as it was.
std::optional<SetupError> save_setup_file(const std::filesystem::path& file, const ServoSetup& setup);

// The setup that describes these parameters (name, notes and unknown members empty).
ServoSetup setup_of(const LinkageParameters& params, int channel);

// Puts a setup's linkage values and scale into the parameters and marks the geometry
// changed; the other fields of the parameters (defaults, bounds) stay as they are.
void apply_setup(const ServoSetup& setup, LinkageParameters& params);

}  // namespace varnet
