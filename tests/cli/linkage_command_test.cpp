// SPDX-License-Identifier: GPL-3.0-or-later
#include "command_result.h"
#include "setup/servo_setup.h"
#include "../setup/scratch_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace varnet::cli {
namespace {

using test::CommandResult;
using test::run;

// The tests call the linkage command through run with a list of arguments, then check its exit
// status, standard output and standard error. Output is read as CSV: lines_of cuts it into lines,
// fields_of cuts a line into fields, and columns are then picked by position. Sixteen base columns
// come first, followed by seven readouts if asked for, four statics and three air load columns, so
// a new column shifts the indices of those after it. Tests of setup files write into a scratch
// folder and compare either the printed tables or the setup read back.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Cuts at every comma and knows nothing of quotes, which suits rows made of numbers and plain
// status words. An empty line gives no fields at all.
std::vector<std::string> fields_of(const std::string& line) {
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, ',')) fields.push_back(field);
    // std::getline reports no empty field after a final comma, so "a,b," would count as two.
    // Failed rows end in empty columns, and without this line their field count would come out one
    // short.
    if (!line.empty() && line.back() == ',') fields.emplace_back();
    return fields;
}

// The sixteen base columns, at indices 0 to 15. The tests rely on 1 for the status, 2 to 4 for the
// input, 5 for the surface angle and 6 for the throw; whatever an option adds starts at 16.
constexpr const char* header =
    "servo_angle,status,input_deg,input_percent,input_us,surf_angle,throw_mm,torque_ratio,torque_ncm,"
    "edge_force_n,arm_tip_x,arm_tip_y,horn_tip_x,horn_tip_y,surf_tip_x,surf_tip_y";

TEST(LinkageCommand, writesHeaderAndOneRowPerAngleInOrder) {
    // The angles are out of numerical order and the failing one stands in the middle. This shows
    // that rows follow the command line, and that a pose that cannot be solved neither stops the
    // rows after it nor changes the exit status.
    const CommandResult r = run({"linkage", "--angle", "135", "--angle", "9.9", "--angle", "90"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const auto lines = lines_of(r.out);
    // One header and three rows. It is an ASSERT because the indexing below would run past the end
    // of a shorter list.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], header);

    const auto ok = fields_of(lines[1]);
    ASSERT_EQ(ok.size(), 16u);
    EXPECT_EQ(ok[0], "135");
    EXPECT_EQ(ok[1], "ok");
    // The input is measured from 90 degrees and falls as the servo angle grows: 90 - 135 = -45.
    // That end of the travel is 1000 us, as 45 degrees is 2000 us.
    EXPECT_EQ(ok[2], "-45");
    EXPECT_EQ(ok[4], "1000");
    EXPECT_NEAR(std::stod(ok[5]), 28.4, 0.05);
    // The throw follows from the angle above and a 100 mm chord: 100 x sin 28.4 degrees is about
    // 47.6 mm.
    EXPECT_NEAR(std::stod(ok[6]), 47.6, 0.05);

    // A failed row keeps the input fields and leaves the solved ones empty.
    const auto failed = fields_of(lines[2]);
    ASSERT_EQ(failed.size(), 16u);
    EXPECT_EQ(failed[1], "arm_range");
    EXPECT_FALSE(failed[4].empty());
    // Fields 5 to 15 are the solved ones. They must be empty, not zero, since a zero would read as
    // a real result.
    for (size_t i = 5; i < failed.size(); ++i) EXPECT_EQ(failed[i], "") << "field " << i;

    EXPECT_EQ(fields_of(lines[3])[1], "ok");
}

TEST(LinkageCommand, numbersReadBackToTheSameDouble) {
    const CommandResult r = run({"linkage", "--angle", "45"});
    ASSERT_EQ(r.status, 0);
    const auto row = fields_of(lines_of(r.out)[1]);
    // 45 reads 100 % and 2000 us exactly; the surface angle is printed in full precision.
    EXPECT_EQ(row[3], "100");
    EXPECT_EQ(row[4], "2000");
    // A value rounded for display, such as -27.8, has five characters; more than ten shows that
    // the digits were not cut to that form.
    EXPECT_GT(row[5].size(), 10u);
}

TEST(LinkageCommand, parametersChangeTheGeometry) {
    // Gives one option as --name=value and the other as two arguments, so both spellings are
    // covered by one result.
    const CommandResult r = run({"linkage", "--lc=30", "--lg", "30", "--angle", "60"});
    ASSERT_EQ(r.status, 0) << r.err;
    // With arm and horn both 30 mm the surface turns as far as the servo does: 60 - 90 = -30
    // degrees.
    EXPECT_NEAR(std::stod(fields_of(lines_of(r.out)[1])[5]), -30.0, 1e-4);
}

TEST(LinkageCommand, unreachablePoseIsNamed) {
    // A pose the rod cannot close is a result for that row, not a command error, so the status
    // stays 0 and the reason is in the second column.
    const CommandResult r = run({"linkage", "--lg", "5", "--angle", "45"});
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(fields_of(lines_of(r.out)[1])[1], "unreachable");
}

TEST(LinkageCommand, readoutsShowTheMainWindowTexts) {
    // The order matters: the row that fails must follow one that was solved, because its surface
    // texts are carried over from there.
    const CommandResult r = run({"linkage", "--readouts", "--angle", "45", "--angle", "9.9"});
    ASSERT_EQ(r.status, 0);
    const auto lines = lines_of(r.out);
    EXPECT_EQ(lines[0], std::string(header) +
                            ",ac_label,ac_perc_label,ac_micro_label,avolet_label,DebatV,Force_label,Torq_label");
    const auto ok = fields_of(lines[1]);
    // Sixteen base columns and seven readouts. The readouts therefore start at index 16, where the
    // comparison below begins.
    ASSERT_EQ(ok.size(), 23u);
    EXPECT_EQ(std::vector<std::string>(ok.begin() + 16, ok.end()),
              (std::vector<std::string>{"45", "100", "2000", "-27.8", "-46.7", "3.4", "40"}));
    // After a failure the input follows and the surface texts stay, as on the window.
    const auto failed = fields_of(lines[2]);
    ASSERT_EQ(failed.size(), 23u);
    // The input is 90 - 9.9 = 80.1 degrees, shown as a whole number.
    EXPECT_EQ(failed[16], "80");
    EXPECT_EQ(failed[19], "-27.8");
    EXPECT_EQ(failed[20], "-46.7");
    EXPECT_EQ(failed[21], ok[21]);
}

TEST(LinkageCommand, sweepWrites901Rows) {
    const CommandResult r = run({"linkage", "--sweep"});
    ASSERT_EQ(r.status, 0);
    const auto lines = lines_of(r.out);
    // From 45 to 135 degrees in tenths is 900 steps, so 901 poses with both ends, and the header
    // makes 902 lines.
    ASSERT_EQ(lines.size(), 902u);
    EXPECT_EQ(fields_of(lines[1])[0], "45");
    // The last angle is 3.75e-12 short of 135, the drift that comes from adding 0.1 again and
    // again. It is compared as text, so computing each angle as start plus index times step would
    // change the output and break this.
    EXPECT_EQ(fields_of(lines.back())[0], "134.99999999999625");
}

TEST(LinkageCommand, badInputIsRefusedWithExitStatus2AndNoOutput) {
    // One refused command line. Only the words a user needs to find the mistake are pinned, so the
    // rest of the message can be reworded freely.
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> message_names;  // what the message must mention
    };
    // Besides plain mistakes the table holds some edge cases. 1e999 overflows a double, nan and
    // inf are numbers to many parsers, and 12mm starts with a valid one. -0 is refused like 0,
    // because a length must be above zero. In "--lg -3" the -3 is taken as the value, not as
    // another option. Speed and span are accepted only together, and a density needs them both.
    const Case cases[] = {
        {{"linkage", "--angle", "90", "--bogus", "1"}, {"--bogus"}},
        {{"linkage", "--angle"}, {"--angle", "value"}},
        {{"linkage", "--angle", "90", "--lc"}, {"--lc", "value"}},
        {{"linkage", "--lc", "abc", "--angle", "90"}, {"--lc", "abc"}},
        {{"linkage", "--abc", "1e999", "--angle", "90"}, {"--abc", "1e999"}},
        {{"linkage", "--angle", "nan"}, {"--angle", "nan"}},
        {{"linkage", "--angle", "inf"}, {"--angle", "inf"}},
        {{"linkage", "--torq", "12mm", "--angle", "90"}, {"--torq", "12mm"}},
        {{"linkage", "--angle", ""}, {"--angle"}},
        {{"linkage", "--lc", "0", "--angle", "90"}, {"--lc", "0"}},
        {{"linkage", "--lg", "-3", "--angle", "90"}, {"--lg", "-3"}},
        {{"linkage", "--lv=-0", "--angle", "90"}, {"--lv", "-0"}},
        {{"linkage"}, {"--angle", "--sweep"}},
        {{"linkage", "--lc", "20"}, {"--angle", "--sweep"}},
        {{"linkage", "--sweep", "--angle", "90"}, {"--angle", "--sweep"}},
        {{"linkage", "--setup"}, {"--setup", "value"}},
        {{"linkage", "--setup=", "--angle", "90"}, {"--setup", "file name"}},
        {{"linkage", "--name", "Rudder", "--angle", "90"}, {"--name", "--save-setup"}},
        {{"linkage", "--speed", "-1", "--span", "500", "--angle", "90"}, {"--speed", "-1"}},
        {{"linkage", "--speed", "40", "--span", "-5", "--angle", "90"}, {"--span", "-5"}},
        {{"linkage", "--speed", "fast", "--span", "500", "--angle", "90"}, {"--speed", "fast"}},
        {{"linkage", "--speed", "40", "--span", "500", "--density", "0.29", "--angle", "90"}, {"--density", "0.29"}},
        {{"linkage", "--speed", "40", "--span", "500", "--density", "1.51", "--angle", "90"}, {"--density", "1.51"}},
        {{"linkage", "--speed", "40", "--span", "500", "--hinge-factor", "0", "--angle", "90"}, {"--hinge-factor", "0"}},
        {{"linkage", "--speed", "40", "--angle", "90"}, {"--speed", "--span"}},
        {{"linkage", "--span", "500", "--angle", "90"}, {"--speed", "--span"}},
        {{"linkage", "--density", "1.1", "--angle", "90"}, {"--density", "--speed"}},
        {{"frobnicate"}, {"frobnicate"}},
        {{}, {"usage"}},
    };
    // Without a command the whole usage goes to standard error, as --help writes it out.
    const std::string usage = run({"--help"}).out;
    for (const Case& c : cases) {
        std::string shown;
        // Collects the arguments so that a failure inside the loop tells which command line it
        // belongs to.
        for (const auto& a : c.args) shown += " " + a;
        const CommandResult r = run(c.args);
        EXPECT_EQ(r.status, 2) << shown;
        EXPECT_EQ(r.out, "") << shown;
        if (c.args.empty()) {
            EXPECT_EQ(r.err, usage);
        } else {
            // One newline means one message: neither the usage nor a second complaint follows the
            // first.
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << shown;
        }
        for (const auto& name : c.message_names) EXPECT_NE(r.err.find(name), std::string::npos) << shown << ": " << r.err;
    }
}

TEST(LinkageCommand, helpPrintsUsageAndSucceeds) {
    // The vector type is written out because a range-for cannot deduce an element type from nested
    // braces.
    for (const auto& args : {std::vector<std::string>{"linkage", "--help"}, std::vector<std::string>{"--help"}}) {
        const CommandResult r = run(args);
        EXPECT_EQ(r.status, 0);
        EXPECT_NE(r.out.find("usage: varnet"), std::string::npos);
        // Help that was asked for goes to standard output with status 0; the same text after an
        // empty command line goes to standard error with status 2.
        EXPECT_EQ(r.err, "");
    }
}

// This and the two lists below begin with a comma so that they can be joined straight onto the
// base header, in the order readouts, statics, air load.
constexpr const char* readout_header = ",ac_label,ac_perc_label,ac_micro_label,avolet_label,DebatV,Force_label,Torq_label";
constexpr const char* statics_header = ",gearing,horn_torque_exact_ncm,rod_force_n,dead_centre";
constexpr const char* air_load_header = ",hinge_moment_ncm,servo_torque_needed_ncm,torque_margin";

// The statics of a row agree with the rows solved a thousandth of a degree either side:
// the gearing with the surface's turn, the horn torque with the servo's torque over it.
TEST(LinkageCommand, staticsColumnsAgreeWithTheNeighbouringPoses) {
    // The three close angles are in rising order, so rows 1 and 3 are the neighbours of row 2, the
    // one under test. The last angle fails and shows what the statics columns hold then.
    const CommandResult r =
        run({"linkage", "--statics", "--angle", "59.999", "--angle", "60", "--angle", "60.001", "--angle", "9.9"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto lines = lines_of(r.out);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], std::string(header) + statics_header);
    const auto row = fields_of(lines[2]);
    ASSERT_EQ(row.size(), 20u);
    const double surface_turn = std::stod(fields_of(lines[3])[5]) - std::stod(fields_of(lines[1])[5]);
    const double gearing = std::stod(row[16]);
    // A central difference: the neighbours are 60.001 - 59.999 = 0.002 degrees apart, so the
    // surface's turn over 0.002 is the slope at 60. The sign is kept, so a gearing of the wrong
    // direction fails too.
    EXPECT_NEAR(gearing, surface_turn / 0.002, 1e-5);
    // 40 N.cm is the servo torque when --torq is not given. A gearing of 0.5, for example, would
    // give 80 N.cm at the horn.
    EXPECT_NEAR(std::stod(row[17]), 40 / std::fabs(gearing), 1e-9);
    EXPECT_GT(std::stod(row[18]), 0);
    EXPECT_EQ(row[19], "none");

    const auto failed = fields_of(lines[4]);
    ASSERT_EQ(failed.size(), 20u);
    EXPECT_EQ(failed[1], "arm_range");
    for (size_t i = 16; i < failed.size(); ++i) EXPECT_EQ(failed[i], "") << "field " << i;
}

TEST(LinkageCommand, deadCentreColumnNamesTheJointNearIt) {
    const struct {
        const char* name;
        std::vector<std::string> args;
        const char* dead_centre;
    } cases[] = {
        {"arm nearly along the rod", {"--angle", "20"}, "arm"},
        {"horn nearly along the rod", {"--ag", "130", "--angle", "112"}, "horn"},
        {"both well clear", {"--angle", "60"}, "none"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args{"linkage", "--statics"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CommandResult r = run(args);
        ASSERT_EQ(r.status, 0) << r.err;
        // dead_centre is the last column only because no speed and span are given; air load
        // columns would come after it.
        EXPECT_EQ(fields_of(lines_of(r.out)[1]).back(), c.dead_centre);
    }
}

// With the default 100 mm chord, 36 km/h (10 m/s) at sea level on a 500 mm span gives a
// normal force of 61.25 Pa x 0.05 m2 x |sin| at 5 cm: 15.3125 N.cm x |sin(surface angle)|.
TEST(LinkageCommand, airLoadColumnsFromSpeedAndSpan) {
    const struct {
        const char* name;
        std::vector<std::string> args;
        // The hinge moment in N.cm per unit of sine. Speed counts squared, so 72 km/h gives 4 x
        // 15.3125 = 61.25. Span, density and factor count once each, so half the density with
        // twice the factor leaves 15.3125.
        double moment_per_sine;
    } cases[] = {
        {"sea level", {"--speed", "36", "--span", "500"}, 15.3125},
        {"half the density, twice the factor", {"--speed", "36", "--span", "500", "--density", "0.6125",
                                                "--hinge-factor", "2"}, 15.3125},
        {"twice the span", {"--speed", "36", "--span", "1000"}, 30.625},
        {"twice the speed", {"--speed=72", "--span", "500"}, 61.25},
        {"standing still", {"--speed", "0", "--span", "500"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args{"linkage", "--angle", "45"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CommandResult r = run(args);
        ASSERT_EQ(r.status, 0) << r.err;
        const auto lines = lines_of(r.out);
        // Speed and span bring the statics columns along without --statics, which puts the air
        // load at indices 20 to 22.
        EXPECT_EQ(lines[0], std::string(header) + statics_header + air_load_header);
        const auto row = fields_of(lines[1]);
        ASSERT_EQ(row.size(), 23u);
        // The surface angle is negative at 45 degrees, about -27.8, while the moment is printed
        // without a sign. At sea level it is roughly 15.3125 x 0.467 = 7.15 N.cm.
        const double moment = c.moment_per_sine * std::fabs(std::sin(std::stod(row[5]) * 3.14159265358979 / 180));
        EXPECT_NEAR(std::stod(row[20]), moment, 1e-6);
        const double needed = moment * std::fabs(std::stod(row[16]));
        EXPECT_NEAR(std::stod(row[21]), needed, 1e-6);
        // At zero speed the moment, and with it the torque needed, is exactly 0. The margin of 40
        // over 0 is printed as inf, which a tolerance check cannot compare.
        if (needed == 0) {
            EXPECT_EQ(row[22], "inf");
        } else {
            // The tolerance is one millionth of the expected margin, so it stays equally strict
            // for small and large margins.
            EXPECT_NEAR(std::stod(row[22]), 40 / needed, 1e-6 * 40 / needed);
        }
    }
}

TEST(LinkageCommand, loadColumnsComeAfterTheReadoutsAndStayEmptyOnAFailedRow) {
    const CommandResult r = run({"linkage", "--readouts", "--speed", "40", "--span", "450", "--angle", "9.9"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto lines = lines_of(r.out);
    EXPECT_EQ(lines[0], std::string(header) + readout_header + statics_header + air_load_header);
    const auto failed = fields_of(lines[1]);
    // 16 base, 7 readout, 4 statics and 3 air load columns. The statics begin at 16 + 7 = 23,
    // where the loop below starts.
    ASSERT_EQ(failed.size(), 30u);
    EXPECT_EQ(failed[16], "80");
    for (size_t i = 23; i < failed.size(); ++i) EXPECT_EQ(failed[i], "") << "field " << i;
}

// The folder macro must expand to a string literal, since it is joined to the file name by placing
// the two side by side.
const std::string example_setup = VARNET_EXAMPLES_FOLDER "/left-aileron.vservo";

// The example file's linkage as options, with `more` after them.
std::vector<std::string> example_as_options(std::vector<std::string> more) {
    // These eight values repeat what the example file holds. A change to its linkage must be made
    // here as well, or the comparison with the file fails.
    std::vector<std::string> args{"linkage", "--lc", "16",   "--lg",   "24.5", "--abc",  "90", "--ag",   "95",
                                  "--lv",    "60",   "--hoff", "150", "--voff", "12",   "--torq", "22"};
    // Added at the end because the last of two equal options wins: "--lg 24.5" followed by "--lg
    // 30" solves with 30.
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

TEST(LinkageCommand, setupFileAgreesWithTheSameValuesGivenAsOptions) {
    struct Case {
        const char* name;
        std::vector<std::string> with_file;
        std::vector<std::string> with_options;
    };
    const Case cases[] = {
        {"the file alone", {"linkage", "--setup", example_setup, "--sweep"}, example_as_options({"--sweep"})},
        {"an option after the file overrides its value",
         {"linkage", "--setup", example_setup, "--lg", "30", "--sweep"}, example_as_options({"--lg", "30", "--sweep"})},
        {"an option before the file overrides it too",
         {"linkage", "--lg=30", "--setup=" + example_setup, "--angle", "60"}, example_as_options({"--lg", "30", "--angle", "60"})},
    };
    // The sweep of the built-in geometry. A sweep equal to it would mean that the file's values
    // had never been used.
    const std::string built_in = run({"linkage", "--sweep"}).out;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CommandResult with_file = run(c.with_file);
        EXPECT_EQ(with_file.status, 0) << with_file.err;
        EXPECT_EQ(with_file.err, "");
        // Compared as text, so each value from the file must reach the solver as the same double
        // the option gives.
        EXPECT_EQ(with_file.out, run(c.with_options).out);
        EXPECT_NE(with_file.out, built_in);
    }
}

TEST(LinkageCommand, aBadSetupFileGivesItsStatusAndOneLineNamingFileAndReason) {
    test::ScratchFolder folder;
    // The text stops after 58 characters, so the damage is reported at column 59. The stream is a
    // temporary that closes at the end of the statement, which puts the content on disk before the
    // command runs.
    std::ofstream(folder / "broken.vservo") << R"({"format": "varnet servo setup", "version": 1, "linkage": )";
    std::ofstream(folder / "too-long.vservo")
        << R"({"format": "varnet servo setup", "version": 1, "linkage": {"lc": 200, "lg": 30, "abc": 90, )"
        << R"("ag": 90, "lv": 100, "hoff": 200, "voff": 0, "torq": 40}})";
    // There is no linkage in this file either, yet the version is what gets reported, so it has to
    // be checked before the members.
    std::ofstream(folder / "newer.vservo") << R"({"format": "varnet servo setup", "version": 3})";
    std::ofstream(folder / "channels.csv") << "# time,ch1,ch2\n0,1500,1500\n";
    struct Case {
        const char* name;
        std::string file;
        // 1 when the file cannot be read at all, 2 when it is read but its content is refused.
        int status;
        std::string reason;
    };
    const Case cases[] = {
        {"missing", (folder / "missing.vservo").string(), 1, ": there is no such file"},
        {"a folder", folder.path().string(), 1, ": it is a folder, not a setup file"},
        {"cut short", (folder / "broken.vservo").string(), 2, " is damaged at line 1, column 59: it ends before"},
        {"out of range", (folder / "too-long.vservo").string(), 2,
         ": servo arm length (linkage.lc) must be 3 to 120 mm; the file has 200"},
        {"newer", (folder / "newer.vservo").string(), 2, " was written by a newer Varnet"},
        {"a table of channel values", (folder / "channels.csv").string(), 2,
         " is not a servo setup file; choose a .vservo file saved by Varnet"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CommandResult r = run({"linkage", "--setup", c.file, "--sweep"});
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        // File and reason are searched for as one piece, so the reason must directly follow the
        // path.
        EXPECT_NE(r.err.find(c.file + c.reason), std::string::npos) << r.err;
    }
}

TEST(LinkageCommand, saveSetupWritesTheGeometryAndTheTableOnlyWhenAsked) {
    test::ScratchFolder folder;
    const std::string file = (folder / "rudder.vservo").string();
    // No angle and no sweep: with --save-setup the command has something to do without them, and
    // it prints no table.
    const CommandResult saved = run({"linkage", "--lc", "25.5", "--voff=-3", "--name", "Rudder", "--save-setup", file});
    ASSERT_EQ(saved.status, 0) << saved.err;
    EXPECT_EQ(saved.out, "");
    // Starts from the defaults and changes only what the command line named, so the comparison
    // also catches a member that was altered by accident.
    ServoSetup expected;
    expected.name = "Rudder";
    expected.linkage.lc = 25.5;
    expected.linkage.voff = -3;
    const SetupReadResult read = read_setup_file(file);
    // The text after << is evaluated only when the assertion fails. That is when the variant holds
    // the SetupError, so std::get does not throw here.
    ASSERT_TRUE(std::holds_alternative<ServoSetup>(read)) << std::get<SetupError>(read).message;
    EXPECT_TRUE(std::get<ServoSetup>(read) == expected) << setup_text(std::get<ServoSetup>(read));

    // Reads and writes the same file, so the setup has to be loaded completely before the file is
    // replaced.
    const CommandResult with_table = run({"linkage", "--setup", file, "--save-setup", file, "--angle", "60"});
    EXPECT_EQ(with_table.status, 0) << with_table.err;
    EXPECT_EQ(with_table.out, run({"linkage", "--lc", "25.5", "--voff", "-3", "--angle", "60"}).out);
}

TEST(LinkageCommand, saveSetupFromAFileKeepsItsOtherMembers) {
    test::ScratchFolder folder;
    const std::string file = (folder / "copy.vservo").string();
    const CommandResult r = run({"linkage", "--setup", example_setup, "--lc", "18", "--save-setup", file});
    ASSERT_EQ(r.status, 0) << r.err;
    // If the example cannot be read, std::get throws and the test fails here, before anything is
    // compared.
    auto expected = std::get<ServoSetup>(read_setup_file(example_setup));
    expected.linkage.lc = 18;
    const SetupReadResult read = read_setup_file(file);
    ASSERT_TRUE(std::holds_alternative<ServoSetup>(read)) << std::get<SetupError>(read).message;
    EXPECT_TRUE(std::get<ServoSetup>(read) == expected) << setup_text(std::get<ServoSetup>(read));
}

TEST(LinkageCommand, saveSetupFromAFileKeepsItsAirLoad) {
    test::ScratchFolder folder;
    auto original = std::get<ServoSetup>(read_setup_file(example_setup));
    // The five values all differ, so a member that is dropped or swapped on the way through the
    // file shows up.
    original.load = AirLoadInputs{40, 450, 1.1, 0.9, 2};
    const std::string from = (folder / "with-load.vservo").string();
    const std::string to = (folder / "copy.vservo").string();
    ASSERT_EQ(save_setup_file(from, original), std::nullopt);
    const CommandResult r = run({"linkage", "--setup", from, "--lc", "18", "--save-setup", to});
    ASSERT_EQ(r.status, 0) << r.err;
    const SetupReadResult read = read_setup_file(to);
    ASSERT_TRUE(std::holds_alternative<ServoSetup>(read)) << std::get<SetupError>(read).message;
    EXPECT_EQ(std::get<ServoSetup>(read).load, original.load);
}

TEST(LinkageCommand, aSetupThatCannotBeSavedGivesItsStatusAndNoTable) {
    test::ScratchFolder folder;
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int status;
        std::string reason;
    };
    const std::string file = (folder / "wing.vservo").string();
    // The first two setups break a limit and give 2: 200 mm is above the 120 mm allowed, and 201
    // characters are one too many. The third is valid but has nowhere to go and gives 1.
    const Case cases[] = {
        {"a length no window can set", {"linkage", "--lc", "200", "--save-setup", file, "--angle", "60"}, 2,
         "cannot save " + file + ": servo arm length (linkage.lc) must be 3 to 120 mm; the setup has 200\n"},
        {"a name too long", {"linkage", "--name", std::string(201, 'n'), "--save-setup", file}, 2,
         "cannot save " + file + ": setup name (name) must be at most 200 characters; the setup has 201\n"},
        {"a folder that does not exist",
         {"linkage", "--save-setup", (folder / "missing" / "wing.vservo").string(), "--angle", "60"}, 1,
         "could not save " + (folder / "missing" / "wing.vservo").string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CommandResult r = run(c.args);
        EXPECT_EQ(r.status, c.status);
        // Two of the cases also ask for a table. It must not be printed when saving fails, so the
        // save has to succeed before any row is written out.
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
        // Nothing may be left behind, neither a partly written file nor a newly made missing
        // folder. The cases share the scratch folder, so this is checked after each one.
        EXPECT_TRUE(folder.names().empty());
    }
}

}  // namespace
}  // namespace varnet::cli
