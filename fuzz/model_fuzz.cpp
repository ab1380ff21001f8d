// SPDX-License-Identifier: GPL-3.0-or-later
// The model file reader under arbitrary text. Whatever the bytes, it must answer with a
// model or with one line that names the file, never an exception or a crash; and a model
// it accepts must be one it can save, reading back as the same model and the same text.

#include "fuzz/file_reader_fuzz.h"
#include "setup/model_file.h"

#include <string>
#include <string_view>

namespace {

using varnet::fuzz::require;

constexpr std::string_view label = "fuzz.vmodel";

varnet::ModelReadResult read(std::string_view text) {
    return varnet::fuzz::read_without_exception<varnet::ModelReadResult>(text, label, varnet::parse_model,
                                                                         "parse_model");
}

void require_round_trip(const varnet::ModelProject& model) {
    require(!varnet::check_model(model).has_value(), "an accepted model can be saved");
    require(!model.surfaces.empty() && model.surfaces.size() <= varnet::model_max_surfaces,
            "an accepted model has 1 to 16 surfaces");
    const std::string text = varnet::model_text(model);
    const varnet::ModelReadResult again = read(text);
    const auto* read_back = std::get_if<varnet::ModelProject>(&again);
    require(read_back != nullptr, "a saved model reads back");
    require(*read_back == model, "a saved model reads back as the same model");
    require(varnet::model_text(*read_back) == text, "a model saved again gives the same text");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const varnet::ModelReadResult result = read(std::string_view(reinterpret_cast<const char*>(data), size));
    if (const auto* error = std::get_if<varnet::SetupError>(&result)) {
        varnet::fuzz::require_sound_message(*error, label);
    } else {
        require_round_trip(std::get<varnet::ModelProject>(result));
    }
    return 0;
}
