// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace varnet {
namespace {

// Checks what parse_analyser_command_line makes of lists of arguments, given without the program's
// name. A parse ends in one of two ways: options is filled in, or it is empty and exit_status,
// error and output say how to leave. A refusal is expected to carry status 2 and a reason in
// error, while help and version carry status 0 and their text in output. The tests share no state.
// Most run a table of cases, where an ASSERT that fails ends the whole test and an EXPECT lets the
// next case run.
TEST(AnalyserCommandLine, acceptsPortOrSimulate) {
    const std::vector<std::string> port{"--port", "/dev/ttyUSB0"};
    auto r = parse_analyser_command_line(port);
    ASSERT_TRUE(r.options);
    EXPECT_EQ(r.options->port, "/dev/ttyUSB0");
    EXPECT_FALSE(r.options->simulate);

    const std::vector<std::string> simulate{"--simulate"};
    r = parse_analyser_command_line(simulate);
    ASSERT_TRUE(r.options);
    // simulate is an optional protocol, so this asks only whether one was set; which one is
    // checked in the next test.
    EXPECT_TRUE(r.options->simulate);
    EXPECT_FALSE(r.options->port);

    // No arguments at all is a valid command line, not a usage error.
    r = parse_analyser_command_line({});
    ASSERT_TRUE(r.options);
    EXPECT_FALSE(r.options->port);
}

// The word after --simulate is used up only when it names a protocol. "ibus" followed by
// "wing.vservo" gives ibus and the setup file; "wing.vservo" alone is left as the setup file and
// the protocol falls back to cable. A word such as --reset-settings stays an option of its own.
TEST(AnalyserCommandLine, simulateTakesAProtocolInlineOrAsTheNextWord) {
    const struct {
        std::vector<std::string> args;
        Protocol protocol;
        std::optional<std::string> setup_file;
    } cases[] = {
        {{"--simulate"}, Protocol::cable, std::nullopt},
        {{"--simulate=crsf"}, Protocol::crsf, std::nullopt},
        {{"--simulate", "sbus"}, Protocol::sbus, std::nullopt},
        {{"--simulate", "ibus", "wing.vservo"}, Protocol::ibus, "wing.vservo"},
        {{"--simulate", "wing.vservo"}, Protocol::cable, "wing.vservo"},
        {{"--simulate", "--reset-settings"}, Protocol::cable, std::nullopt},
    };
    for (const auto& simulate_case : cases) {
        const auto r = parse_analyser_command_line(simulate_case.args);
        ASSERT_TRUE(r.options) << r.error;
        EXPECT_EQ(r.options->simulate, simulate_case.protocol) << simulate_case.args.back();
        EXPECT_EQ(r.options->setup_file, simulate_case.setup_file) << simulate_case.args.back();
    }
}

TEST(AnalyserCommandLine, anUnknownSimulatedProtocolIsRefusedNamingTheChoices) {
    // The vector type is spelled out because a range-for cannot deduce an element type from nested
    // braces. "ppm" as the next word must not pass for a setup file, and an empty value after "="
    // must not fall back to cable.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--simulate=ppm"},
                                                 std::vector<std::string>{"--simulate", "ppm"},
                                                 std::vector<std::string>{"--simulate="}}) {
        const auto r = parse_analyser_command_line(args);
        EXPECT_FALSE(r.options) << args.back();
        EXPECT_EQ(r.exit_status, 2) << args.back();
        // Matching part of the message lets the list go on after ibus, as it does with joystick
        // where VARNET_WITH_JOYSTICK is defined.
        EXPECT_NE(r.error.find("cable, crsf, sbus, ibus"), std::string::npos) << r.error;
    }
}

// The simulated radio is offered only by a program that reads joysticks.
TEST(AnalyserCommandLine, simulateJoystickOnlyWhereTheProgramReadsJoysticks) {
    const std::vector<std::string> args{"--simulate", "joystick"};
    const auto r = parse_analyser_command_line(args);
    const std::vector<std::string> help_args{"--help"};
    const std::string help = parse_analyser_command_line(help_args).output;
#ifdef VARNET_WITH_JOYSTICK
    ASSERT_TRUE(r.options) << r.error;
    EXPECT_EQ(r.options->simulate, Protocol::joystick);
    EXPECT_NE(help.find("with joystick, a simulated radio"), std::string::npos) << help;
    const std::vector<std::string> unknown{"--simulate=ppm"};
    EXPECT_NE(parse_analyser_command_line(unknown).error.find("ibus, joystick"), std::string::npos);
#else
    EXPECT_FALSE(r.options);
    // The whole help text is searched, so a mention under another option would fail too.
    EXPECT_EQ(help.find("joystick"), std::string::npos) << help;
#endif
}

// Names match exactly: neither the locale name fr_FR nor upper-case EN is accepted.
TEST(AnalyserCommandLine, languageTakesFrOrEnAndRefusesOthersNamingTheChoices) {
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::optional<Language> language;  // empty: refused
    } cases[] = {
        {"none given", {}, std::nullopt},
        {"French", {"--language", "fr"}, Language::french},
        {"English, inline", {"--language=en"}, Language::english},
        {"over a setup file", {"--language", "fr", "wing.vservo"}, Language::french},
        {"a locale name", {"--language", "fr_FR"}, std::nullopt},
        {"upper case", {"--language", "EN"}, std::nullopt},
        {"no value", {"--language"}, std::nullopt},
    };
    for (const auto& language_case : cases) {
        SCOPED_TRACE(language_case.name);
        const auto r = parse_analyser_command_line(language_case.args);
        // An empty language stands for a refusal except when there are no arguments: that parse
        // succeeds and leaves language unset.
        if (language_case.language || language_case.args.empty()) {
            ASSERT_TRUE(r.options) << r.error;
            EXPECT_EQ(r.options->language, language_case.language);
            continue;
        }
        EXPECT_FALSE(r.options);
        EXPECT_EQ(r.exit_status, 2);
        EXPECT_NE(r.error.find("option --language"), std::string::npos) << r.error;
        EXPECT_NE(r.error.find("one of fr, en"), std::string::npos) << r.error;
    }
}

// Empty options do not by themselves mean an error: here the status is 0 and the text is in
// output.
TEST(AnalyserCommandLine, helpAndVersionExitWithoutWindows) {
    for (const char* flag : {"--help", "--version"}) {
        const std::vector<std::string> args{flag};
        const auto r = parse_analyser_command_line(args);
        EXPECT_FALSE(r.options) << flag;
        EXPECT_EQ(r.exit_status, 0) << flag;
        EXPECT_NE(r.output.find("varnet-analyser"), std::string::npos) << flag;
    }
}

TEST(AnalyserCommandLine, helpSaysWhatSimulateDoesAndThatMonitorStartsTheReading) {
    const std::vector<std::string> args{"--help"};
    const std::string help = parse_analyser_command_line(args).output;
    const auto simulate = help.find("--simulate ");
    // Must stop the test here: substr throws when given npos as its start.
    ASSERT_NE(simulate, std::string::npos) << help;
    // Cuts the help down to the part from --simulate to the next --help, so that the same phrases
    // elsewhere cannot satisfy the checks. Without a later --help the cut runs to the end of the
    // text.
    const std::string simulate_text = help.substr(simulate, help.find("--help", simulate) - simulate);
    for (const char* needed : {"simulated transmitter", "without a cable", "press MONITOR to start reading"}) {
        EXPECT_NE(simulate_text.find(needed), std::string::npos) << "'" << needed << "' missing in:\n" << simulate_text;
    }
}

TEST(AnalyserCommandLine, badOptionsExitWithStatus2AndSayWhy) {
    // Covers an unknown option, a port left out or empty, --simulate together with --port, and a
    // stray word that is not taken as a setup file.
    const std::vector<std::vector<std::string>> cases{
        {"--bogus"}, {"--port"}, {"--port="}, {"--simulate", "--port", "/dev/ttyS0"}, {"extra"}};
    for (const auto& args : cases) {
        const auto r = parse_analyser_command_line(args);
        EXPECT_FALSE(r.options) << args.front();
        EXPECT_EQ(r.exit_status, 2) << args.front();
        EXPECT_NE(r.error.find("varnet-analyser: "), std::string::npos) << args.front();
        // A refusal speaks through error alone.
        EXPECT_EQ(r.output, "") << args.front();
    }
}

TEST(AnalyserCommandLine, printTemplateTakesThePdfThenTheModel) {
    const struct {
        const char* name;
        std::vector<std::string> args;
    } cases[] = {
        {"two words", {"--print-template", "trainer.pdf", "trainer.vmodel"}},
        {"the PDF inline", {"--print-template=trainer.pdf", "trainer.vmodel"}},
        {"settings forgotten too", {"--reset-settings", "--print-template", "trainer.pdf", "trainer.vmodel"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = parse_analyser_command_line(c.args);
        ASSERT_TRUE(r.options) << r.error;
        // Checked before the file names are read, since print_template is itself optional.
        ASSERT_TRUE(r.options->print_template);
        EXPECT_EQ(r.options->print_template->pdf_file, "trainer.pdf");
        EXPECT_EQ(r.options->print_template->model_file, "trainer.vmodel");
    }
}

// An empty PDF name does not make the model file move up into its place, and an option after the
// PDF is not taken as the model. A servo setup file is turned down with the same "without --port"
// wording as a port.
TEST(AnalyserCommandLine, printTemplateWithoutItsFilesOrWithAPortIsRefusedWithItsUsage) {
    const struct {
        const char* name;
        std::vector<std::string> args;
        const char* why;
    } cases[] = {
        {"nothing after it", {"--print-template"}, "needs the PDF file to write"},
        {"an empty PDF name", {"--print-template=", "trainer.vmodel"}, "needs the PDF file to write"},
        {"no model", {"--print-template", "trainer.pdf"}, "needs the model file"},
        {"an option for the model", {"--print-template", "trainer.pdf", "--simulate"}, "needs the model file"},
        {"with a port", {"--port", "/dev/ttyUSB0", "--print-template", "a.pdf", "m.vmodel"}, "without --port"},
        {"with a servo setup", {"--print-template", "a.pdf", "m.vmodel", "wing.vservo"}, "without --port"},
        {"twice", {"--print-template", "a.pdf", "m.vmodel", "--print-template", "b.pdf", "m.vmodel"}, "once"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = parse_analyser_command_line(c.args);
        EXPECT_FALSE(r.options);
        EXPECT_EQ(r.exit_status, 2);
        EXPECT_NE(r.error.find(c.why), std::string::npos) << r.error;
        // The usage line has to appear whole, up to its line break, along with the specific
        // reason.
        EXPECT_NE(r.error.find("usage: varnet-analyser --print-template OUT.pdf MODEL.vmodel\n"), std::string::npos)
            << r.error;
    }
}

}  // namespace
}  // namespace varnet
