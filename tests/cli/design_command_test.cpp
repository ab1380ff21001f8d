// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/varnet_command.h"
#include "model/linkage_search.h"
#include "platform/number_format.h"
#include "child_process.h"
#include "command_output.h"
#include "refused_command.h"
#include "../model/aileron_grid.h"
#include "../setup/scratch_folder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace varnet::cli {
namespace {

using namespace varnet::test;

constexpr const char* header = "rank,lc,lg,abc,ag,surf_angle_plus100,surf_angle_minus100,max_gearing";
const std::string example_setup = VARNET_EXAMPLES_FOLDER "/left-aileron.vservo";

// The example aileron asked for 12 degrees down at +100 % and 20 up at -100 %.
std::vector<std::string> aileron(std::vector<std::string> more) {
    // Five arm holes and eight horn holes make 40 pairs for each pair of rest angles; callers
    // append the rest-angle ranges and the number of rows.
    std::vector<std::string> args{"design",      "--setup",     example_setup,         "--at-plus100",
                                  "-12",         "--at-minus100", "20",                "--arm-holes",
                                  "8,10,12,14,16", "--horn-holes", "10,12,14,16,18,20,22,24"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// With the shaft on the hinge line and equal arm and horn, a parallelogram: worked out
// by hand, it turns the surface 45 degrees down and up with a gearing of 1.
TEST(DesignCommand, printsTheParallelogramThatTurnsTheSurfaceAsFarAsTheServo) {
    // Of the four hole pairs only 20 with 20 is the parallelogram, and a tolerance of 0.001
    // degrees shuts out the other three, hence a single row below the header.
    const CommandResult r = run({"design", "--voff", "0", "--at-plus100", "-45", "--at-minus100", "45", "--arm-holes",
                                 "20,25", "--horn-holes", "20,30", "--tolerance", "0.001"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const auto lines = lines_of(r.out);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], header);
    const auto row = fields_of(lines[1]);
    ASSERT_EQ(row.size(), 8u);
    // Rank, holes and rest angles are compared as text, which also pins that 20 is not printed as
    // 20.0; the computed columns after them are compared as numbers with a small allowance.
    EXPECT_EQ(std::vector(row.begin(), row.begin() + 5), (std::vector<std::string>{"1", "20", "20", "90", "90"}));
    EXPECT_NEAR(std::stod(row[5]), -45, 1e-4);
    EXPECT_NEAR(std::stod(row[6]), 45, 1e-4);
    EXPECT_NEAR(std::stod(row[7]), 1, 1e-6);
}

TEST(DesignCommand, printsTheBestInRankOrderAsTheSearchFoundThem) {
    const CommandResult r = run(aileron({"--abc", "70:110", "--ag", "70:110", "--top", "4"}));
    ASSERT_EQ(r.status, 0) << r.err;
    const auto lines = lines_of(r.out);
    // The header and four rows. This has to hold before the loop below, which reads lines[i + 1]
    // to step over the header.
    ASSERT_EQ(lines.size(), 5u);

    // This request must stay the same grid, airframe and wanted angles as aileron() with 70:110
    // for both rest angles; a change to one alone makes every comparison below meaningless.
    LinkageSearchRequest request = aileron_grid();
    request.best_count = 4;
    // The search returns a variant, and std::get throws if it holds anything but a result, which
    // fails the test at this point.
    const auto found = std::get<LinkageSearchResult>(search_linkages(request)).fits;
    ASSERT_EQ(found.size(), 4u);
    for (size_t i = 0; i < found.size(); ++i) {
        SCOPED_TRACE(i);
        const LinkageCandidate& c = found[i];
        // The numbers read back to the very doubles the search found.
        EXPECT_EQ(lines[i + 1], std::to_string(i + 1) + "," + format_shortest(c.lc) + "," + format_shortest(c.lg) +
                                    "," + std::to_string(c.abc) + "," + std::to_string(c.ag) + "," +
                                    format_shortest(c.surf_angle_plus100) + "," +
                                    format_shortest(c.surf_angle_minus100) + "," + format_shortest(c.max_gearing));
        // Exact equality is meant: the shortest text of a double must read back to the same
        // double, so no tolerance belongs here.
        EXPECT_EQ(std::stod(fields_of(lines[i + 1])[7]), c.max_gearing);
    }
}

TEST(DesignCommand, takesTheAirframeFromTheSetupWithOptionsOverridingIt) {
    const std::vector<std::string> wanted{"--at-plus100", "-12", "--at-minus100", "20", "--arm-holes", "8,10,12",
                                          "--horn-holes", "14,18,22", "--abc", "70:110", "--ag", "70:110"};
    // Puts the airframe options in front of the wanted angles and holes, so that the runs compared
    // differ in nothing but where the airframe comes from.
    auto with = [&](std::vector<std::string> front) {
        front.insert(front.end(), wanted.begin(), wanted.end());
        return run(front);
    };
    const CommandResult file = with({"design", "--setup", example_setup});
    // These four values repeat what the example setup holds, so editing that file means editing
    // them here and in by_hand below.
    const CommandResult options = with({"design", "--lv", "60", "--hoff", "150", "--voff", "12", "--torq", "22"});
    ASSERT_EQ(file.status, 0) << file.err;
    EXPECT_EQ(file.out, options.out);
    // Two runs that found nothing would both print the header alone and compare equal; at least
    // one row shows that the comparison covers real fits.
    EXPECT_GT(lines_of(file.out).size(), 1u);
    const CommandResult overridden = with({"design", "--setup", example_setup, "--voff", "20"});
    const CommandResult by_hand = with({"design", "--lv", "60", "--hoff", "150", "--voff", "20", "--torq", "22"});
    EXPECT_EQ(overridden.out, by_hand.out);
    // Guards against an override that is ignored: a vertical offset of 20 instead of 12 has to
    // change the table.
    EXPECT_NE(overridden.out, file.out);
}

TEST(DesignCommand, withoutAFitPrintsTheHeaderAloneAndNamesTheClosest) {
    // The parallelogram asked for 40 degrees misses by 5 at both ends.
    const CommandResult r = run({"design", "--voff", "0", "--at-plus100", "-40", "--at-minus100", "40",
                                 "--arm-holes", "20", "--horn-holes", "20"});
    // Finding no fit is an answer and not an error, so the status stays 0 and the explanation goes
    // to standard error, leaving the CSV valid.
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, std::string(header) + "\n");
    EXPECT_NE(r.err.find("the closest, lc 20 lg 20 abc 90 ag 90, gives -45.00 degrees and 45.00 degrees and misses "
                         "by 5.00 degrees"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("widen the rest angle ranges"), std::string::npos) << r.err;
    // A single newline means that the whole explanation, closest linkage and advice together, is
    // one line.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1);

    // Asked the other way round, the same parallelogram moves the surface against both
    // wanted angles: the way out is to swap them, not to widen anything.
    const CommandResult swapped = run({"design", "--voff", "0", "--at-plus100", "40", "--at-minus100", "-40",
                                       "--arm-holes", "20", "--horn-holes", "20"});
    EXPECT_EQ(swapped.status, 0);
    // At +100 % the linkage gives -45 where 40 is wanted, and at -100 % it gives 45 where -40 is
    // wanted: 85 degrees off at either end.
    EXPECT_NE(swapped.err.find("misses by 85.00 degrees; it moves the surface the other way round: swap the angles "
                               "of --at-plus100 and --at-minus100, or reverse the servo"),
              std::string::npos)
        << swapped.err;

    // A grid of which nothing works over the whole travel: no closest to name.
    const CommandResult none = run({"design", "--at-plus100", "-12", "--at-minus100", "20", "--arm-holes", "80",
                                    "--horn-holes", "3"});
    EXPECT_EQ(none.status, 0);
    EXPECT_EQ(none.out, std::string(header) + "\n");
    EXPECT_NE(none.err.find("none works over the whole travel"), std::string::npos) << none.err;
}

TEST(DesignCommand, refusesBadOptionsWithAMessageAndNothingPrinted) {
    // A complete set of options, so that each refusal below comes from the one thing its row adds.
    const std::vector<std::string> ok{"--at-plus100", "-12", "--at-minus100", "20", "--arm-holes", "8,10",
                                      "--horn-holes", "12"};
    // Appending can repeat an option already in `ok`. The messages expected below quote the
    // appended value, so these rows rely on the later one being the one that counts.
    auto with = [&](std::vector<std::string> more) {
        std::vector<std::string> args{"design"};
        args.insert(args.end(), ok.begin(), ok.end());
        args.insert(args.end(), more.begin(), more.end());
        return args;
    };
    // A row holds the case's name, the arguments, the status and words the message must have. The
    // first three spell out their arguments in full, because with() can add an option but not
    // leave one out.
    expect_refused({
        {"no wanted angle at +100 %", {"design", "--at-minus100", "20", "--arm-holes", "8", "--horn-holes", "12"}, 2,
         "give --at-plus100 DEG"},
        {"no wanted angle at -100 %", {"design", "--at-plus100", "20", "--arm-holes", "8", "--horn-holes", "12"}, 2,
         "give --at-minus100 DEG"},
        {"no arm holes", {"design", "--at-plus100", "-12", "--at-minus100", "20", "--horn-holes", "12"}, 2,
         "give --arm-holes"},
        {"an empty hole list", with({"--horn-holes", ""}), 2, "option --horn-holes: '' has no values"},
        {"an empty value in a list", with({"--arm-holes", "8,,10"}), 2,
         "option --arm-holes: '8,,10' has an empty value"},
        {"a hole that is not a number", with({"--arm-holes", "8,ten"}), 2, "'ten' in '8,ten' is not a number"},
        {"an angle that is not a number", with({"--at-plus100", "12deg"}), 2, "'12deg' is not a finite number"},
        {"a range starting above its end", with({"--abc", "100:80"}), 2, "option --abc: '100:80' starts above its end"},
        {"a range that is not one", with({"--ag", "80-100"}), 2, "option --ag: '80-100' is not a range FROM:TO"},
        {"a negative tolerance", with({"--tolerance", "-1"}), 2, "a tolerance of 0 degrees or more"},
        {"no candidates asked for", with({"--top", "0"}), 2, "a whole number from 1 to 1000"},
        {"an arm hole beyond the setup's range", with({"--arm-holes", "8,200"}), 2,
         "option --arm-holes: servo arm length (linkage.lc) must be 3 to 120 mm; the setup has 200"},
        {"a horn hole beyond the setup's range", with({"--horn-holes", "2"}), 2,
         "option --horn-holes: control horn length (linkage.lg) must be 3 to 120 mm"},
        {"a rest angle beyond the setup's range", with({"--abc", "40:90"}), 2,
         "option --abc: servo arm rest angle (linkage.abc) must be 50 to 130 degrees; the setup has 40"},
        {"an airframe value beyond the setup's range", with({"--hoff", "600"}), 2,
         "horizontal offset (linkage.hoff) must be 30 to 500 mm"},
        {"an unknown option", with({"--holes", "8"}), 2, "unknown option '--holes'"},
        {"an option without its value", with({"--tolerance"}), 2, "option --tolerance needs a value"},
    });
}

TEST(DesignCommand, aSetupThatCannotBeReadOrIsInvalidGivesTheStatusOfLinkage) {
    ScratchFolder folder;
    // The unnamed stream is destroyed at the end of this statement, which writes the file out
    // before the command opens it.
    std::ofstream(folder / "newer.vservo") << R"({"format": "varnet servo setup", "version": 3})";
    const std::vector<std::string> wanted{"--at-plus100", "-12", "--at-minus100", "20", "--arm-holes", "8",
                                          "--horn-holes", "12"};
    // A file that is not there gives 1, while one that is read but refused, here for its version,
    // gives 2.
    for (const auto& [file, status] : {std::pair{(folder / "missing.vservo").string(), 1},
                                       std::pair{(folder / "newer.vservo").string(), 2}}) {
        SCOPED_TRACE(file);
        std::vector<std::string> args{"design", "--setup", file};
        args.insert(args.end(), wanted.begin(), wanted.end());
        const CommandResult r = run(args);
        EXPECT_EQ(r.status, status);
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(r.err.starts_with("varnet design: ")) << r.err;
        EXPECT_NE(r.err.find(file), std::string::npos) << r.err;
    }
}

// The threads a running process has now.
size_t threads_of(pid_t pid) {
    // Linux lists each thread of a process as a directory here, so counting the entries counts the
    // threads.
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
    std::error_code error;
    const auto entries = std::filesystem::directory_iterator(tasks, error);
    // When the folder cannot be opened the count is 0, which the waiting loop below takes as not
    // started yet, until its deadline ends the test.
    return error ? 0 : size_t(std::distance(entries, std::filesystem::directory_iterator()));
}

TEST(DesignCommand, ctrlCEndsALongSearchWithStatus130AndNothingPrinted) {
    // Close to the largest grid there is: 200 x 200 holes and 35 x 35 rest angles, which
    // take the search many seconds.
    std::string holes;
    // Steps of 0.05 mm from 10 to 19.95 keep all 200 holes distinct and inside the range allowed
    // for both arms. With 73:107 inclusive giving 35 angles, the grid has 200 x 200 x 35 x 35 = 49
    // million candidates.
    for (int i = 0; i < 200; ++i) holes += (i ? "," : "") + std::to_string(10 + i * 0.05);
    ChildProcess design({VARNET_EXECUTABLE, "design", "--at-plus100", "-12", "--at-minus100", "20",
                               "--arm-holes", holes, "--horn-holes", holes, "--abc", "73:107", "--ag", "73:107"});
    // The search's thread is started only once the handler is in place.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The main thread alone counts as 1, so a second one shows that the search is running. A
    // signal sent before the handler is in place would kill the process instead of giving status
    // 130.
    while (threads_of(design.pid()) < 2) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the search did not start";
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const auto started = std::chrono::steady_clock::now();
    design.send_signal(SIGINT);
    // A process killed by the signal itself would come back as -1 here, so 130 shows that the
    // command handled it and exited normally.
    EXPECT_EQ(design.wait_for_exit(std::chrono::seconds(5)), 130);
    // The 5 seconds above only keep a stuck child from holding up the test; the promptness asked
    // of the command is this 2 seconds.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
    EXPECT_EQ(design.read_line(std::chrono::milliseconds(0)), std::nullopt);
    // Read after the wait, because error_output reads until standard error closes and would block
    // on a child still running.
    EXPECT_NE(design.error_output().find("stopped by Ctrl-C"), std::string::npos);
}

}  // namespace
}  // namespace varnet::cli
