// SPDX-License-Identifier: GPL-3.0-or-later
#include "command_result.h"
#include "refused_command.h"
#include "setup/model_file.h"
#include "../setup/scratch_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace varnet::cli {
namespace {

using test::CommandResult;
using test::run;

// Models are saved to a scratch folder and given to the model command, whose CSV rows are then
// compared with what the linkage command prints for the same geometry at 135 and 45 degrees. The
// linkage command thus serves as the reference, and a few values worked out by hand guard against
// both being wrong together. split serves for lines and for fields: a comma at the end means one
// more empty field, while a newline at the end only closes the last line. It does not understand
// quotes, so names that need them are looked for in the raw output.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator)) parts.push_back(part);
    if (!text.empty() && text.back() == separator && separator == ',') parts.emplace_back();
    return parts;
}

// Fields 0 to 3 describe the surface, 4 to 6 hold status, angle and throw at -100 %, and 7 to 9
// the same at +100 %.
constexpr const char* header =
    "surface,role,channel,reverse,status_minus100,surf_angle_minus100,throw_minus100_mm,status_plus100,"
    "surf_angle_plus100,throw_plus100_mm";

// Sets only the arm and horn lengths; the other linkage values keep their defaults. linkage_end
// passes the same two, so the comparison needs both commands to share those defaults.
ModelSurface surface(std::string name, SurfaceRole role, int channel, bool reverse, double lc, double lg) {
    ModelSurface s;
    s.name = std::move(name);
    s.role = role;
    s.channel = channel;
    s.reverse = reverse;
    s.linkage.lc = lc;
    s.linkage.lg = lg;
    return s;
}

// The status, surface angle and throw of `varnet linkage` for this surface at one angle.
std::vector<std::string> linkage_end(const ModelSurface& s, const char* servo_angle) {
    // std::to_string writes six decimals, which is exact for the whole lengths used here. A length
    // with more decimals would be rounded, and the texts would no longer match.
    const CommandResult r = run({"linkage", "--lc", std::to_string(s.linkage.lc), "--lg",
                                 std::to_string(s.linkage.lg), "--angle", servo_angle});
    // An EXPECT, since ASSERT cannot be used in a function that returns a value. If the output is
    // too short, at() throws instead of reading past the end.
    EXPECT_EQ(r.status, 0) << r.err;
    const auto fields = split(split(r.out, '\n').at(1), ',');
    return {fields.at(1), fields.at(5), fields.at(6)};
}

TEST(ModelCommand, eachSurfaceRowIsWhatTheLinkageCommandSolvesAtItsServosEnds) {
    const std::vector<ModelSurface> surfaces{
        surface("Left aileron", SurfaceRole::aileron_left, 1, false, 20, 30),
        surface("Right aileron", SurfaceRole::aileron_right, 6, true, 20, 30),
        surface("Elevator", SurfaceRole::elevator, 2, false, 30, 30),
        surface("Flap", SurfaceRole::other, 5, false, 30, 22),  // out of reach at 135 degrees
    };
    test::ScratchFolder folder;
    const auto file = folder / "four.vmodel";
    ModelProject model;
    model.surfaces = surfaces;
    ASSERT_EQ(save_model_file(file, model), std::nullopt);

    const CommandResult r = run({"model", file.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const auto lines = split(r.out, '\n');
    // The last surface can be solved at only one of its ends, yet it still gets its row and the
    // exit status stays 0.
    ASSERT_EQ(lines.size(), surfaces.size() + 1);
    EXPECT_EQ(lines[0], header);
    for (std::size_t i = 0; i < surfaces.size(); ++i) {
        const ModelSurface& s = surfaces[i];
        SCOPED_TRACE(s.name);
        const auto row = split(lines[i + 1], ',');
        ASSERT_EQ(row.size(), 10u);
        EXPECT_EQ(row[0], s.name);
        EXPECT_EQ(row[1], role_name(s.role));
        EXPECT_EQ(row[2], std::to_string(s.channel));
        EXPECT_EQ(row[3], s.reverse ? "true" : "false");
        // -100 % is 135 degrees, +100 % is 45; a reversed servo the other way round.
        const auto minus100 = linkage_end(s, s.reverse ? "45" : "135");
        const auto plus100 = linkage_end(s, s.reverse ? "135" : "45");
        // Both sides are text from the two commands, so even the last printed digit has to agree.
        EXPECT_EQ(std::vector<std::string>(row.begin() + 4, row.begin() + 7), minus100);
        EXPECT_EQ(std::vector<std::string>(row.begin() + 7, row.end()), plus100);
    }
    // By hand: equal arm and horn turn the surface 45 degrees each way, and its 100 mm
    // trailing edge by 100 sin 45 mm.
    const auto elevator = split(lines[3], ',');
    EXPECT_NEAR(std::stod(elevator[5]), 45, 1e-4);
    EXPECT_NEAR(std::stod(elevator[6]), 70.710678, 1e-4);
    EXPECT_NEAR(std::stod(elevator[9]), -70.710678, 1e-4);
    // Out of reach: the status, and no numbers.
    EXPECT_EQ(lines[4].substr(lines[4].find(",false,")),
              ",false,unreachable,,,ok,-71.52283355813682,-94.84500198514577");
}

TEST(ModelCommand, aSurfaceNameIsOneCsvFieldWhateverItHolds) {
    test::ScratchFolder folder;
    const auto file = folder / "names.vmodel";
    ModelProject model;
    // The three names cover a quote with a comma, a line break, and neither. The first two must be
    // put in quotes, with inner quotes doubled; the plain one must stay bare.
    model.surfaces = {surface("Flap \"inner\", left", SurfaceRole::flap_left, 3, false, 20, 30),
                      surface("Rudder\ntop", SurfaceRole::rudder, 4, false, 20, 30),
                      surface("Plain", SurfaceRole::other, 5, false, 20, 30)};
    ASSERT_EQ(save_model_file(file, model), std::nullopt);
    const CommandResult r = run({"model", file.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    // The leading newline ties the match to the start of a row, so a stray character before the
    // opening quote would fail.
    EXPECT_NE(r.out.find("\n\"Flap \"\"inner\"\", left\",flap-left,3,false,ok,"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\n\"Rudder\ntop\",rudder,4,false,ok,"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nPlain,other,5,false,ok,"), std::string::npos) << r.out;
}

TEST(ModelCommand, aFileNotReadOrNotAModelIsRefusedWithNothingPrinted) {
    test::ScratchFolder folder;
    const std::string missing = (folder / "missing.vmodel").string();
    const std::string table = (folder / "notes.csv").string();
    std::ofstream(table) << "time,ch1\n0,1500\n";
    // Only the missing file gives status 1. With two files the first is missing as well, but the
    // surplus argument is what gets reported, so the arguments are checked before any file is
    // opened.
    test::expect_refused({
        {"a file that is not there", {"model", missing}, 1, "varnet model: cannot read " + missing},
        {"a table", {"model", table}, 2, "varnet model: " + table + " is not a model file; choose a .vmodel file"},
        {"a servo setup", {"model", VARNET_EXAMPLES_FOLDER "/left-aileron.vservo"}, 2,
         "is a servo setup file, not a model; add it to a model as a surface"},
        {"no file", {"model"}, 2, "give the model file"},
        {"two files", {"model", missing, table}, 2, "one too many"},
        {"an option", {"model", "--angle", "45"}, 2, "unknown option '--angle'"},
    });
}

TEST(ModelCommand, theExampleModelHasMatchingAilerons) {
    const CommandResult r = run({"model", VARNET_EXAMPLES_FOLDER "/trainer.vmodel"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto lines = split(r.out, '\n');
    // A header and four surfaces; the ailerons are the first and the last of them.
    ASSERT_EQ(lines.size(), 5u);
    // The right aileron's servo is mirrored and reversed: its ends are the left one's,
    // swapped, and those are `varnet linkage --setup left-aileron.vservo`'s.
    EXPECT_EQ(lines[1], "Left aileron,aileron-left,1,false,ok,28.5672807741895,28.691423198378423,ok,"
                        "-25.81067912046396,-26.123933136127057");
    // The throw fits a 60 mm chord: 60 x sin 28.567 degrees is about 28.69 mm.
    EXPECT_EQ(lines[4], "Right aileron,aileron-right,6,true,ok,-25.81067912046396,-26.123933136127057,ok,"
                        "28.5672807741895,28.691423198378423");
}

TEST(ModelCommand, helpDescribesTheColumnsAndTheCommandIsListed) {
    const CommandResult help = run({"model", "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("usage: varnet model FILE"), std::string::npos);
    EXPECT_NE(help.out.find("throw_plus100_mm"), std::string::npos);
    // The newline and two spaces match an entry in the command list, not the word model somewhere
    // in a sentence.
    EXPECT_NE(run({"--help"}).out.find("\n  model "), std::string::npos);
}

}  // namespace
}  // namespace varnet::cli
