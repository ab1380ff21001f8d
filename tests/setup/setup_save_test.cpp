// SPDX-License-Identifier: GPL-3.0-or-later
#include "setup/servo_setup.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>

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

std::string contents_of(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

ServoSetup named(const std::string& name) {
    ServoSetup setup;
    setup.name = name;
    return setup;
}

TEST(SetupSave, replacesTheOldFileAndLeavesNothingElse) {
    test::ScratchFolder folder;
    const auto file = folder / "elevator.vservo";
    ASSERT_EQ(save_setup_file(file, named("first")), std::nullopt);
    ASSERT_EQ(save_setup_file(file, named("second")), std::nullopt);
    EXPECT_EQ(contents_of(file), setup_text(named("second")));
    EXPECT_EQ(folder.names(), std::set<std::string>{"elevator.vservo"});
}

TEST(SetupSave, aFailedSaveSaysWhyAndLeavesTheFolderAsItWas) {
    struct Case {
        const char* name;
        std::string target;  // in the scratch folder
        ServoSetup setup;
        std::string verb;     // before the target's path
        std::string message;  // after it
    };
    ServoSetup out_of_range;
    out_of_range.linkage.lc = 121;
    const Case cases[] = {
        // The rename is the step that fails: no file can take a folder's place.
        {"the target is a folder", "old.vservo", named("new"), "could not save ",
         ": the new file could not take its place ("},
        {"the folder is missing", "missing/new.vservo", named("new"), "could not save ",
         ": cannot create a file in its folder ("},
        {"a value the reader would refuse", "setup.vservo", out_of_range, "did not save ",
         ": member 'linkage.lc' is 121 mm; it must lie between 3 and 120 mm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ScratchFolder folder;
        fs::create_directory(folder / "old.vservo");
        std::ofstream(folder / "old.vservo" / "kept.txt") << "kept";
        std::ofstream(folder / "setup.vservo") << "the old setup";
        const auto before = folder.names();

        const auto target = folder / c.target;
        const auto failure = save_setup_file(target, c.setup);
        ASSERT_TRUE(failure.has_value());
        const std::string expected = c.verb + target.string() + c.message;
        EXPECT_EQ(failure->substr(0, expected.size()), expected);
        EXPECT_EQ(folder.names(), before);
        EXPECT_EQ(contents_of(folder / "old.vservo" / "kept.txt"), "kept");
        EXPECT_EQ(contents_of(folder / "setup.vservo"), "the old setup");
    }
}

#if !defined(_WIN32)
// A disk that fills up part way through the new file, made with a file size limit, which
// holds for root too: the old file stays whole and the part written is removed.
void save_on_a_full_disk(const fs::path& file) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{100, 100};
    setrlimit(RLIMIT_FSIZE, &limit);
    ServoSetup setup = named("new");
    setup.notes = std::string(5000, 'n');
    const auto failure = save_setup_file(file, setup);
    const std::string expected = "could not save " + file.string() + ": writing failed (";
    bool ok = failure && failure->starts_with(expected);
    ok = ok && contents_of(file) == "the old setup";
    ok = ok && fs::directory_iterator(file.parent_path()) != fs::directory_iterator() &&
         std::next(fs::directory_iterator(file.parent_path())) == fs::directory_iterator();
    if (!ok) std::cerr << "message: " << failure.value_or("none") << "\n";
    std::exit(ok ? 0 : 1);
}

TEST(SetupSave, aDiskFullWhileWritingLeavesTheOldFileWhole) {
    test::ScratchFolder folder;
    const auto file = folder / "rudder.vservo";
    std::ofstream(file) << "the old setup";
    EXPECT_EXIT(save_on_a_full_disk(file), ::testing::ExitedWithCode(0), "");
}
#endif

}  // namespace
}  // namespace varnet
