// SPDX-License-Identifier: GPL-3.0-or-later
#include "setup/servo_setup.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

namespace varnet {

// Shows a setup in failure messages as its file's text and the members kept unread.
void PrintTo(const ServoSetup& setup, std::ostream* out) {
    *out << setup_text(setup) << "unknown members: " << setup.unknown_members;
}

namespace {

const std::string good_linkage =
    R"("linkage": {"lc": 20, "lg": 30, "abc": 90, "ag": 90, "lv": 100, "hoff": 200, "voff": 0, "torq": 40})";

// A version 1 setup with the given members after format and version.
std::string setup_with(const std::string& members) {
    return R"({"format": "varnet servo setup", "version": 1, )" + members + "}";
}

void write_file(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

const ServoSetup* setup_in(const SetupReadResult& result) { return std::get_if<ServoSetup>(&result); }
const SetupError* error_in(const SetupReadResult& result) { return std::get_if<SetupError>(&result); }

TEST(SetupReader, refusesEachBadFileWithOneMessageNamingFileAndMember) {
    struct Case {
        const char* name;
        std::string text;
        std::string message;  // after "FILE: "
        bool whole;           // else the message only starts so: the rest is the JSON library's words
    };
    const std::string wanted_linkage = R"("linkage": {"lc": 20, "lg": 30, "abc": 90, "ag": 90, "lv": 100, )";
    const Case cases[] = {
        {"empty", "", "the file is empty", true},
        {"only blanks", " \n\t", "not valid JSON at line 2, column 2 (", false},
        {"truncated", setup_with(good_linkage).substr(0, 60), "not valid JSON at line 1, column 61 (", false},
        {"binary junk", std::string("PK\x03\x04\x00\xff\xfe", 7), "not valid JSON at line 1, column 1 (", false},
        {"text after the object", setup_with(good_linkage) + " x", "not valid JSON at line 1, column 149 (", false},
        {"2 MiB", setup_with(good_linkage) + std::string(2 * 1024 * 1024, ' '),
         "the file is larger than 1 MiB; a servo setup is never that large", true},
        {"an array", "[1, 2]", "the file holds an array, not a servo setup", true},
        {"format missing", R"({"version": 1, )" + good_linkage + "}", "member 'format' is missing", true},
        {"another format", R"({"format": "gpx", "version": 1})",
         "member 'format' is not \"varnet servo setup\"; this is not a servo setup", true},
        {"version missing", R"({"format": "varnet servo setup", )" + good_linkage + "}", "member 'version' is missing",
         true},
        {"newer version", R"({"format": "varnet servo setup", "version": 2, "linkage": []})",
         "a newer Varnet wrote this file (setup version 2); this program reads version 1: open it with a newer Varnet",
         true},
        {"version 0", R"({"format": "varnet servo setup", "version": 0})", "member 'version' is 0; versions start at 1",
         true},
        {"version 1.5", R"({"format": "varnet servo setup", "version": 1.5})", "member 'version' must be a whole number",
         true},
        {"version as a string", R"({"format": "varnet servo setup", "version": "1"})",
         "member 'version' must be a number, not a string", true},
        {"linkage missing", setup_with(R"("name": "x")"), "member 'linkage' is missing", true},
        {"linkage not an object", setup_with(R"("linkage": [20, 30])"),
         "member 'linkage' must be an object, not an array", true},
        {"torq missing", setup_with(wanted_linkage + R"("hoff": 200, "voff": 0})"), "member 'linkage.torq' is missing",
         true},
        {"number written as a string", setup_with(R"("linkage": {"lc": "20"})"),
         "member 'linkage.lc' must be a number, not a string", true},
        {"null length", setup_with(wanted_linkage + R"("hoff": null, "voff": 0, "torq": 40})"),
         "member 'linkage.hoff' must be a number, not null", true},
        {"arm too long", setup_with(R"("linkage": {"lc": 120.5, "lg": 30, "abc": 90, "ag": 90, "lv": 100, "hoff": 200, )"
                                    R"("voff": 0, "torq": 40})"),
         "member 'linkage.lc' is 120.5 mm; it must lie between 3 and 120 mm", true},
        {"member twice inside linkage", setup_with(wanted_linkage + R"("hoff": 200, "voff": 0, "torq": 40, "abc": 1})"),
         "member 'linkage.abc' appears twice; keep only one of them", true},
        {"rest angle below the bar", setup_with(R"("linkage": {"lc": 20, "lg": 30, "abc": 49.9, "ag": 90, "lv": 100, )"
                                                R"("hoff": 200, "voff": 0, "torq": 40})"),
         "member 'linkage.abc' is 49.9 degrees; it must lie between 50 and 130 degrees", true},
        {"NaN", setup_with(R"("linkage": {"lc": NaN})"), "not valid JSON at line 1, column 66 (", false},
        {"infinity", setup_with(R"("linkage": {"lc": -Infinity})"), "not valid JSON at line 1, column 67 (", false},
        {"a number too large for a double", setup_with(R"("linkage": {"lc": 1e999})"),
         "not valid JSON (number overflow parsing '1e999')", true},
        {"duplicate member", setup_with(good_linkage + R"(, "version": 1)"),
         "member 'version' appears twice; keep only one of them", true},
        {"duplicate deep in an unknown member", setup_with(good_linkage + R"(, "extra": [0, {"a": 1, "a": 2}])"),
         "member 'extra[1].a' appears twice; keep only one of them", true},
        {"name too long", setup_with(R"("name": ")" + std::string(201, 'e') + "\", " + good_linkage),
         "member 'name' is 201 characters long; at most 200 are allowed", true},
        {"notes not text", setup_with(R"("notes": 5, )" + good_linkage), "member 'notes' must be text, not a number",
         true},
        {"ill-formed UTF-8", setup_with("\"name\": \"\xC3\x28\", " + good_linkage),
         "not valid JSON at line 1, column 58 (", false},
        {"scale beyond its steps", setup_with(good_linkage + R"(, "view": {"scale": 10.5})"),
         "member 'view.scale' is 10.5; it must lie between 0.1 and 10", true},
        {"view not an object", setup_with(good_linkage + R"(, "view": 1)"), "member 'view' must be an object, not a number",
         true},
        {"channel 13", setup_with(good_linkage + R"(, "monitor": {"channel": 13})"),
         "member 'monitor.channel' is 13; it must lie between 1 and 12", true},
        {"channel 2.5", setup_with(good_linkage + R"(, "monitor": {"channel": 2.5})"),
         "member 'monitor.channel' must be a whole number", true},
        {"load not an object", setup_with(good_linkage + R"(, "load": 40)"),
         "member 'load' must be an object, not a number", true},
        {"load without its span", setup_with(good_linkage + R"(, "load": {"speed_kmh": 40})"),
         "member 'load.span_mm' is missing", true},
        {"speed as text", setup_with(good_linkage + R"(, "load": {"speed_kmh": "40", "span_mm": 500})"),
         "member 'load.speed_kmh' must be a number, not a string", true},
        {"negative speed", setup_with(good_linkage + R"(, "load": {"speed_kmh": -1, "span_mm": 500})"),
         "member 'load.speed_kmh' is -1 km/h; it must be 0 or more", true},
        {"negative span", setup_with(good_linkage + R"(, "load": {"speed_kmh": 40, "span_mm": -0.5})"),
         "member 'load.span_mm' is -0.5 mm; it must be 0 or more", true},
        {"air too thin", setup_with(good_linkage + R"(, "load": {"speed_kmh": 40, "span_mm": 500, "density": 0.29})"),
         "member 'load.density' is 0.29 kg/m3; it must be between 0.3 and 1.5 kg/m3", true},
        {"air too dense", setup_with(good_linkage + R"(, "load": {"speed_kmh": 40, "span_mm": 500, "density": 1.51})"),
         "member 'load.density' is 1.51 kg/m3; it must be between 0.3 and 1.5 kg/m3", true},
        {"hinge factor 0", setup_with(good_linkage + R"(, "load": {"speed_kmh": 40, "span_mm": 500, "hinge_factor": 0})"),
         "member 'load.hinge_factor' is 0; it must be greater than 0", true},
        {"negative safety factor",
         setup_with(good_linkage + R"(, "load": {"speed_kmh": 40, "span_mm": 500, "safety_factor": -1.5})"),
         "member 'load.safety_factor' is -1.5; it must be greater than 0", true},
        {"nested 65 deep", setup_with(good_linkage + R"(, "deep": )" + std::string(65, '[') + std::string(65, ']')),
         "the JSON nests deeper than 64 levels", false},
    };
    test::ScratchFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = folder / "wing.vservo";
        write_file(file, c.text);
        const SetupReadResult result = read_setup_file(file);
        const SetupError* error = error_in(result);
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->kind, SetupErrorKind::invalid);
        const std::string expected = file.string() + ": " + c.message;
        if (c.whole) {
            EXPECT_EQ(error->message, expected);
        } else {
            EXPECT_EQ(error->message.substr(0, expected.size()), expected);
        }
        EXPECT_EQ(error->message.find('\n'), std::string::npos) << error->message;
    }
}

TEST(SetupReader, aFileThatCannotBeReadIsNamedWithTheReason) {
    test::ScratchFolder folder;
    std::filesystem::create_directory(folder / "folder.vservo");
    struct Case {
        const char* name;
        std::filesystem::path file;
        std::string reason;
    };
    std::vector<Case> cases{
        {"missing", folder / "missing.vservo", "there is no such file"},
        {"a folder", folder / "folder.vservo", "it is a folder, not a setup file"},
    };
#if !defined(_WIN32)
    // A pipe is read until its writer ends, which may be never.
    ASSERT_EQ(mkfifo((folder / "pipe.vservo").c_str(), 0600), 0);
    cases.push_back({"a pipe", folder / "pipe.vservo", "it is not a regular file"});
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SetupReadResult result = read_setup_file(c.file);
        const SetupError* error = error_in(result);
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->kind, SetupErrorKind::cannot_read);
        EXPECT_EQ(error->message, "cannot read " + c.file.string() + ": " + c.reason);
    }
}

TEST(SetupReader, faultsAcrossLinesAreFoundByLineAndColumn) {
    const std::string text = "{\n  \"format\": \"varnet servo setup\",\n  \"version\": 1,\n  \"linkage\": tru\n}\n";
    const SetupReadResult result = parse_setup(text, "rudder.vservo");
    ASSERT_NE(error_in(result), nullptr);
    const std::string expected = "rudder.vservo: not valid JSON at line 4, column 17 (";
    EXPECT_EQ(error_in(result)->message.substr(0, expected.size()), expected);
}

TEST(SetupReader, readsTheExampleFile) {
    const SetupReadResult result = read_setup_file(VARNET_EXAMPLES_FOLDER "/left-aileron.vservo");
    const ServoSetup* setup = setup_in(result);
    ASSERT_NE(setup, nullptr) << error_in(result)->message;
    EXPECT_EQ(setup->name, "Left aileron");
    EXPECT_EQ(setup->notes, "9 g servo in the wing, 1.5 mm rod, outer hole of the horn");
    EXPECT_EQ(setup->linkage, (SetupLinkage{16, 24.5, 90, 95, 60, 150, 12, 22}));
    EXPECT_EQ(setup->scale, 1.5);
    EXPECT_EQ(setup->channel, 2);
    EXPECT_EQ(setup->unknown_members, "");
}

TEST(SetupReader, optionalMembersTakeTheStartValues) {
    const SetupReadResult result = parse_setup(setup_with(good_linkage), "plain.vservo");
    ASSERT_NE(setup_in(result), nullptr) << error_in(result)->message;
    EXPECT_EQ(*setup_in(result), ServoSetup{});
}

// Every member set away from its start value, decimals that only read back exactly when
// written in full, text that needs escaping, and members of a later program at every
// depth.
ServoSetup every_member_set() {
    ServoSetup setup;
    setup.name = "Höhenruder «links» \"2\"";
    setup.notes = "line one\nline two\twith a tab and a \\ backslash";
    setup.linkage = {12.345678901234567, 3, 50, 130, 299.9, 30.25, -100, 1.5};
    setup.scale = 0.1;
    setup.channel = 12;
    setup.load = AirLoadInputs{40.5, 650.123456789, 0.3, 0.85, 2};
    setup.unknown_members = R"({"linkage":{"rod":{"mm":1.5}},"view":{"grid":[1,{"a":null}]},"monitor":{"trim":-3},)"
                            R"("load":{"gusts":true},"colour":"red"})";
    return setup;
}

TEST(SetupRoundTrip, everyMemberComesBackFromTheText) {
    const ServoSetup setup = every_member_set();
    const std::string text = setup_text(setup);
    const SetupReadResult result = parse_setup(text, "round.vservo");
    ASSERT_NE(setup_in(result), nullptr) << error_in(result)->message;
    EXPECT_EQ(*setup_in(result), setup);
    EXPECT_EQ(setup_text(*setup_in(result)), text);
}

TEST(SetupRoundTrip, unknownMembersOfALoadedFileComeBackInTheirObjects) {
    const std::string file_text = R"({"later": {"x": []}, "format": "varnet servo setup", "version": 1,
        "linkage": {"rod": {"mm": 1.5}, "lc": 20, "lg": 30, "abc": 90, "ag": 90, "lv": 100, "hoff": 200,
                    "voff": 0, "torq": 40},
        "view": {"grid": [1, {"a": null}], "scale": 2}, "monitor": {"channel": 3}, "colour": "red"})";
    const SetupReadResult first = parse_setup(file_text, "later.vservo");
    ASSERT_NE(setup_in(first), nullptr) << error_in(first)->message;
    EXPECT_EQ(setup_in(first)->unknown_members,
              R"({"linkage":{"rod":{"mm":1.5}},"view":{"grid":[1,{"a":null}]},"later":{"x":[]},"colour":"red"})");

    const SetupReadResult again = parse_setup(setup_text(*setup_in(first)), "later.vservo");
    ASSERT_NE(setup_in(again), nullptr) << error_in(again)->message;
    EXPECT_EQ(*setup_in(again), *setup_in(first));
}

TEST(SetupRoundTrip, everyMemberComesBackFromTheFile) {
    test::ScratchFolder folder;
    const ServoSetup setup = every_member_set();
    const auto file = folder / "round.vservo";
    ASSERT_EQ(save_setup_file(file, setup), std::nullopt);
    const SetupReadResult result = read_setup_file(file);
    ASSERT_NE(setup_in(result), nullptr) << error_in(result)->message;
    EXPECT_EQ(*setup_in(result), setup);
}

TEST(SetupParameters, applyingASetupSetsTheValuesAndMarksTheGeometryChanged) {
    const ServoSetup setup = every_member_set();
    LinkageParameters params;
    params.geom_dirty = false;
    apply_setup(setup, params);
    EXPECT_TRUE(params.geom_dirty);
    EXPECT_EQ(params.lc.value, 12.345678901234567);
    EXPECT_EQ(params.voff.value, -100);
    EXPECT_EQ(params.scale.value, 0.1);
    // What a reset restores and the steps' bounds are the program's, not the file's.
    const LinkageParameters start;
    EXPECT_EQ(params.lc.default_value, start.lc.default_value);
    EXPECT_EQ(params.lc.min, start.lc.min);
    EXPECT_EQ(params.resolution.value, start.resolution.value);

    ServoSetup expected = setup;
    expected.name.clear();
    expected.notes.clear();
    expected.unknown_members.clear();
    expected.load.reset();  // the air load is no linkage parameter
    EXPECT_EQ(setup_of(params, 12), expected);
}

TEST(SetupLoad, speedAndSpanAloneTakeTheUsualDensityAndFactors) {
    const SetupReadResult result =
        parse_setup(setup_with(good_linkage + R"(, "load": {"span_mm": 450, "speed_kmh": 40})"), "aileron.vservo");
    ASSERT_NE(setup_in(result), nullptr) << error_in(result)->message;
    ASSERT_TRUE(setup_in(result)->load.has_value());
    EXPECT_EQ(*setup_in(result)->load, (AirLoadInputs{40, 450, 1.225, 1.0, 1.5}));
}

TEST(SetupLoad, removingTheLoadLeavesAReadableFileWithoutIt) {
    const SetupReadResult first = parse_setup(
        setup_with(good_linkage + R"(, "load": {"speed_kmh": 40, "span_mm": 450, "gusts": true})"), "aileron.vservo");
    ASSERT_NE(setup_in(first), nullptr) << error_in(first)->message;
    ServoSetup without = *setup_in(first);
    without.load.reset();
    const SetupReadResult again = parse_setup(setup_text(without), "aileron.vservo");
    ASSERT_NE(setup_in(again), nullptr) << error_in(again)->message;
    EXPECT_FALSE(setup_in(again)->load.has_value());
}

}  // namespace
}  // namespace varnet
