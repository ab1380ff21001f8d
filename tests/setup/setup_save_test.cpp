// SPDX-License-Identifier: GPL-3.0-or-later
#include "setup/servo_setup.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>

#if !defined(_WIN32)
#include <csignal>
#include <iostream>
#include <sys/resource.h>
#endif

namespace varnet {
namespace {

namespace fs = std::filesystem;

// Saves setups with save_setup_file into scratch folders and checks what is then on disk as well
// as the error returned. A successful save returns nullopt and must leave one file with the new
// setup's text; a failed one must give its kind and message and leave names and contents as they
// were. Files are read back as raw bytes, so no line-ending translation can hide a difference. The
// full-disk case runs in a child process and not on Windows, since it changes limits that hold for
// a whole process.
std::string contents_of(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The other fields keep their defaults, which must pass the checks of a save, as the first test
// saves such a setup without an error.
ServoSetup named(const std::string& name) {
    ServoSetup setup;
    setup.name = name;
    return setup;
}

TEST(SetupSave, replacesTheOldFileAndLeavesNothingElse) {
    test::ScratchFolder folder;
    const auto file = folder / "elevator.vservo";
    ASSERT_EQ(save_setup_file(file, named("first")), std::nullopt);
    // The second save finds the file already there, so it has to replace it rather than create it.
    ASSERT_EQ(save_setup_file(file, named("second")), std::nullopt);
    EXPECT_EQ(contents_of(file), setup_text(named("second")));
    // A temporary file left beside the target would show up here as a second name.
    EXPECT_EQ(folder.names(), std::set<std::string>{"elevator.vservo"});
}

TEST(SetupSave, aFailedSaveSaysWhyAndLeavesTheFolderAsItWas) {
    struct Case {
        const char* name;
        std::string target;  // in the scratch folder
        ServoSetup setup;
        SetupErrorKind kind;
        std::string verb;     // before the target's path
        std::string message;  // after it; the message only starts so where it ends in the system's words
    };
    // Each bad setup starts from the defaults and breaks one field, so the message can only be
    // about that field. Numbers sit just past a limit where they can: 121 against 120 mm, channel
    // 0 against 1, 10001 characters against 10000.
    ServoSetup arm_too_long;
    arm_too_long.linkage.lc = 121;
    ServoSetup torque_not_a_number;
    torque_not_a_number.linkage.torq = std::nan("");
    ServoSetup no_channel;
    no_channel.channel = 0;
    // The space ends the hex escape, which would otherwise take in the letters b, e and c as
    // further digits. In UTF-8 the byte E9 must be followed by two continuation bytes, and a space
    // is not one.
    ServoSetup name_not_utf8 = named("Qu\xE9 bec");
    ServoSetup long_notes;
    long_notes.notes = std::string(10'001, 'n');
    ServoSetup thin_air;
    thin_air.load = AirLoadInputs{40, 450, 0.1, 1, 1.5};
    const Case cases[] = {
        // The rename is the step that fails: no file can take a folder's place.
        {"the target is a folder", "old.vservo", named("new"), SetupErrorKind::cannot_write, "could not save ",
         ": the new file could not take its place ("},
        {"the folder is missing", "missing/new.vservo", named("new"), SetupErrorKind::cannot_write, "could not save ",
         ": cannot create a file in its folder ("},
        // The checks speak as the reader does, of the setup rather than the file.
        {"an arm no window can set", "setup.vservo", arm_too_long, SetupErrorKind::invalid, "cannot save ",
         ": servo arm length (linkage.lc) must be 3 to 120 mm; the setup has 121"},
        {"a torque that is no number", "setup.vservo", torque_not_a_number, SetupErrorKind::invalid, "cannot save ",
         ": servo torque (linkage.torq) must be 1 to 150 N.cm; the setup has NaN"},
        {"channel 0", "setup.vservo", no_channel, SetupErrorKind::invalid, "cannot save ",
         ": monitored channel (monitor.channel) must be 1 to 16; the setup has 0"},
        {"a name that is not UTF-8", "setup.vservo", name_not_utf8, SetupErrorKind::invalid, "cannot save ",
         ": setup name (name) is not UTF-8 text"},
        {"notes too long", "setup.vservo", long_notes, SetupErrorKind::invalid, "cannot save ",
         ": setup notes (notes) must be at most 10000 characters; the setup has 10001"},
        {"air thinner than any flight", "setup.vservo", thin_air, SetupErrorKind::invalid, "cannot save ",
         ": air density (load.density) must be 0.3 to 1.5 kg/m3; the setup has 0.1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ScratchFolder folder;
        // The folder in the target's place is not empty, and the file below has old contents, so
        // both kinds of target have something to lose. The folder "missing" is deliberately not
        // made.
        fs::create_directory(folder / "old.vservo");
        std::ofstream(folder / "old.vservo" / "kept.txt") << "kept";
        std::ofstream(folder / "setup.vservo") << "the old setup";
        const auto before = folder.names();

        const auto target = folder / c.target;
        const auto failure = save_setup_file(target, c.setup);
        // Stops the test here if the save succeeded, as the lines below read through the optional.
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(failure->kind, c.kind);
        const std::string expected = c.verb + target.string() + c.message;
        if (c.kind == SetupErrorKind::invalid) {
            EXPECT_EQ(failure->message, expected);
        } else {
            // A message shorter than expected gives a shorter substr, so it fails the comparison
            // rather than throwing.
            EXPECT_EQ(failure->message.substr(0, expected.size()), expected);
        }
        EXPECT_EQ(folder.names(), before);
        // The names alone would not show a file overwritten in place, so the contents are compared
        // too.
        EXPECT_EQ(contents_of(folder / "old.vservo" / "kept.txt"), "kept");
        EXPECT_EQ(contents_of(folder / "setup.vservo"), "the old setup");
    }
}

#if !defined(_WIN32)
// A disk that fills up part way through the new file, made with a file size limit, which
// holds for root too: the old file stays whole and the part written is removed.
void save_on_a_full_disk(const fs::path& file) {
    // By default this signal ends the process when a write passes the limit. Ignored, it lets the
    // write fail with an error that the save can report.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{100, 100};
    setrlimit(RLIMIT_FSIZE, &limit);
    ServoSetup setup = named("new");
    // 5000 characters of notes take the file well past the 100 bytes allowed, so writing fails
    // after it has begun.
    setup.notes = std::string(5000, 'n');
    const auto failure = save_setup_file(file, setup);
    const std::string expected = "could not save " + file.string() + ": writing failed (";
    bool ok = failure && failure->kind == SetupErrorKind::cannot_write && failure->message.starts_with(expected);
    ok = ok && contents_of(file) == "the old setup";
    // True for exactly one entry: the first test makes sure there is one, which std::next needs
    // before it may step, and the second that none follows.
    ok = ok && fs::directory_iterator(file.parent_path()) != fs::directory_iterator() &&
         std::next(fs::directory_iterator(file.parent_path())) == fs::directory_iterator();
    if (!ok) std::cerr << "message: " << (failure ? failure->message : "none") << "\n";
    // The exit code carries the result to the parent process, which does not see the child's
    // variables.
    std::exit(ok ? 0 : 1);
}

TEST(SetupSave, aDiskFullWhileWritingLeavesTheOldFileWhole) {
    test::ScratchFolder folder;
    const auto file = folder / "rudder.vservo";
    // The temporary stream closes at the end of this statement, so the old contents are on disk
    // before the child starts.
    std::ofstream(file) << "the old setup";
    EXPECT_EXIT(save_on_a_full_disk(file), ::testing::ExitedWithCode(0), "");
}
#endif

}  // namespace
}  // namespace varnet
