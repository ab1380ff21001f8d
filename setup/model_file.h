// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A model on disk: every control surface of one model (its linkage, channel, role and
// reverse, and optionally its air load) as a UTF-8 JSON file (".vmodel"). The one reader
// and writer of the command line and the desktop program, with the servo setup file's
// guarantees: strict reading, all or nothing, unknown members kept, saves that never lose
// the old file, messages that name the file and the member. No window toolkit.

#include "model/servo_load.h"
#include "model/surface_role.h"
#include "setup/servo_setup.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace varnet {

inline constexpr std::string_view model_format_name = "varnet model";
inline constexpr int model_format_version = 1;
inline constexpr std::string_view model_file_extension = ".vmodel";
inline constexpr std::size_t model_max_surfaces = 16;
// Sixteen surfaces with notes fit in far less; anything larger is refused unread.
inline constexpr std::size_t model_file_max_bytes = 1024 * 1024;

struct ModelSurface {
    std::string name;  // not empty, unique within the model, at most 200 characters
    SurfaceRole role = SurfaceRole::other;
    int channel = 1;  // 1 to 16
    // The servo turns the other way for the same command: servo percent = -command.
    bool reverse = false;
    SetupLinkage linkage;  // the servo setup file's ranges
    std::optional<AirLoadInputs> load;
    // This surface's members the program does not know, at any depth, as a JSON object's
    // text (empty for none); written back in place when the model is saved.
    std::string unknown_members;

    friend bool operator==(const ModelSurface&, const ModelSurface&) = default;
};

struct ModelProject {
    std::string name;   // at most 200 characters
    std::string notes;  // at most 10,000 characters
    std::vector<ModelSurface> surfaces;  // 1 to 16
    // The top level's unknown members, as ServoSetup::unknown_members.
    std::string unknown_members;

    friend bool operator==(const ModelProject&, const ModelProject&) = default;
};

using ModelReadResult = std::variant<ModelProject, SetupError>;

// Reads and checks a whole model file; all or nothing. Errors are SetupError with the
// servo setup's kinds, one line that names the file and the member by the windows' words
// and its place: "trainer.vmodel: servo arm length (surfaces[2].linkage.lc) must be 3 to
// 120 mm; the file has 1000", "notes.csv is not a model file; choose a .vmodel file
// saved by Varnet".
ModelReadResult read_model_file(const std::filesystem::path& file);

// The same checks on text already read; `file_label` names it in messages.
ModelReadResult parse_model(std::string_view text, std::string_view file_label);

// What the reader would refuse in this model, in the reader's words; nothing when it can
// be saved and read back.
std::optional<std::string> check_model(const ModelProject& model);

// The file's text: members in a fixed order, unknown members kept.
std::string model_text(const ModelProject& model);

// Saved as save_setup_file saves: a temporary file renamed over the target.
std::optional<SetupError> save_model_file(const std::filesystem::path& file, const ModelProject& model);

// A servo setup as a surface (its name, or `fallback_name` where it has none; its
// channel, linkage and load; role other, not reversed), and a surface as a servo setup
// (the ruler scale at 1; the setup's notes empty).
ModelSurface surface_of_setup(const ServoSetup& setup, std::string_view fallback_name);
ServoSetup setup_of_surface(const ModelSurface& surface);

}  // namespace varnet
