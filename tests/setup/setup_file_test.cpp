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

// These are also the start values of a ServoSetup: the tests that read this linkage alone expect
// ServoSetup{}. Its length of 99 characters counts too, because a case below names the column just
// behind it.
const std::string good_linkage =
    R"("linkage": {"lc": 20, "lg": 30, "abc": 90, "ag": 90, "lv": 100, "hoff": 200, "voff": 0, "torq": 40})";

// A version 1 setup with the given members after format and version.
std::string setup_with(const std::string& members) {
    // The text before the members is 47 characters long, so they begin at column 48. The columns
    // in the messages below depend on that; NaN, for example, stands 18 characters into its
    // members, at column 66.
    return R"({"format": "varnet servo setup", "version": 1, )" + members + "}";
}

void write_file(const std::filesystem::path& file, const std::string& text) {
    // Binary mode stops line breaks from being translated, which would alter the bytes under test.
    // The temporary stream closes the file at the end of the statement, so it can be read at once.
    std::ofstream(file, std::ios::binary) << text;
}

// Null when the result is an error. The pointer refers into the result and is valid as long as the
// result lives.
const ServoSetup* setup_in(const SetupReadResult& result) { return std::get_if<ServoSetup>(&result); }
const SetupError* error_in(const SetupReadResult& result) { return std::get_if<SetupError>(&result); }

// A refused file's message, whole: "FILE" stands for the file's path.
void expect_refused(const SetupReadResult& result, const std::filesystem::path& file, const std::string& message) {
    const SetupError* error = error_in(result);
    // Leaves this helper only, not the test that called it, so the remaining cases of a table
    // still run.
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->kind, SetupErrorKind::invalid);
    // Guards the cut of four characters below: a message without the FILE prefix would otherwise
    // lose its first letters and fail confusingly.
    ASSERT_TRUE(message.starts_with("FILE"));
    EXPECT_EQ(error->message, file.string() + message.substr(4));
}

// Runs a table of bad texts through a real file. The cases go roughly in the order in which the
// reader gives up: not a setup at all, another format or version, damaged JSON, and then a member
// that is missing, of the wrong kind, out of range or doubled.
TEST(SetupReader, refusesEachBadFileWithOneMessageNamingFileAndValue) {
    struct Case {
        const char* name;
        std::string text;
        std::string message;
    };
    // An unfinished linkage: the brace is still open after a trailing comma, and the case adds the
    // remaining members and closes it. This lets a case leave out or spoil one of the last three.
    const std::string wanted_linkage = R"("linkage": {"lc": 20, "lg": 30, "abc": 90, "ag": 90, "lv": 100, )";
    // For contents that are not a JSON object, whether text, binary data or a plain JSON value.
    const std::string other_file = "FILE is not a servo setup file; choose a .vservo file saved by Varnet";
    // The binary samples are built with an explicit length, since they hold zero bytes at which a
    // plain literal would end. The 2 MiB case is a good setup followed by blanks, so its size
    // alone refuses it. A damaged text is reported where reading stopped: cut after 60 characters,
    // it fails at column 61. List positions in member paths count from 0 here, so the second item
    // is extra[1], whereas the model reader counts from 1.
    const Case cases[] = {
        {"empty", "", "FILE is empty"},
        {"only blanks", " \n\t", "FILE is empty"},
        {"a table of channel values", "# time,ch1,ch2\n0,1500,1500\n", other_file},
        {"a table with a byte order mark", "\xEF\xBB\xBFtime;ch1\n0;1500\n", other_file},
        {"a picture", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), other_file},
        {"a zip archive", std::string("PK\x03\x04\x00\xff\xfe", 7), other_file},
        {"a letter", "Left aileron: arm 16 mm, horn 24.5 mm\n", other_file},
        {"a JSON list", "[1, 2]", other_file},
        {"a JSON number", "42", other_file},
        {"2 MiB", setup_with(good_linkage) + std::string(2 * 1024 * 1024, ' '),
         "FILE is not a servo setup file: it is larger than 1 MiB; choose a .vservo file saved by Varnet"},
        {"another program's JSON", R"({"type": "FeatureCollection", "features": []})",
         "FILE is not a servo setup file: its file format (format) is missing; choose a .vservo file saved by Varnet"},
        {"another format", R"({"format": "gpx", "version": 1})",
         "FILE is not a servo setup file: its file format (format) is not \"varnet servo setup\"; "
         "choose a .vservo file saved by Varnet"},
        {"format not text", R"({"format": 1, "version": 1})",
         "FILE is not a servo setup file: its file format (format) is not \"varnet servo setup\"; "
         "choose a .vservo file saved by Varnet"},
        {"newer version", R"({"format": "varnet servo setup", "version": 2, "linkage": []})",
         "FILE was written by a newer Varnet (file version 2; this one reads version 1): open it with a newer Varnet"},
        {"truncated", setup_with(good_linkage).substr(0, 60),
         "FILE is damaged at line 1, column 61: it ends before the setup does; it may have been cut short"},
        {"text after the object", setup_with(good_linkage) + " x",
         "FILE is damaged at line 1, column 149: more text follows the setup's closing brace }"},
        {"NaN", setup_with(R"("linkage": {"lc": NaN})"),
         "FILE is damaged at line 1, column 66: a word stands where a value should: a number, text in quotes, true, "
         "false or null"},
        {"infinity", setup_with(R"("linkage": {"lc": -Infinity})"),
         "FILE is damaged at line 1, column 67: a number there is written wrongly"},
        {"a missing comma", setup_with(R"("linkage": {"lc": 20 "lg": 30})"),
         "FILE is damaged at line 1, column 72: a comma, colon, quote or bracket is missing or out of place"},
        {"a line break inside quotes", setup_with("\"name\": \"Left\naileron\", " + good_linkage),
         "FILE is damaged at line 1, column 61: a text in quotes is not closed, or holds a line break or a backslash "
         "that it may not"},
        {"ill-formed UTF-8", setup_with("\"name\": \"\xC3\x28\", " + good_linkage),
         "FILE is damaged at line 1, column 58: the text there is not UTF-8; save the file as UTF-8"},
        {"nested 65 deep", setup_with(good_linkage + R"(, "deep": )" + std::string(65, '[') + std::string(65, ']')),
         "FILE nests brackets and braces more than 64 deep, which no servo setup does"},
        {"version missing", R"({"format": "varnet servo setup", )" + good_linkage + "}",
         "FILE: file version (version) is missing"},
        {"version 0", R"({"format": "varnet servo setup", "version": 0})",
         "FILE: file version (version) must be 1 or more; the file has 0"},
        {"version 1.5", R"({"format": "varnet servo setup", "version": 1.5})",
         "FILE: file version (version) must be a whole number; the file has 1.5"},
        {"version as text", R"({"format": "varnet servo setup", "version": "1"})",
         "FILE: file version (version) must be a whole number; the file has text"},
        {"linkage missing", setup_with(R"("name": "x")"), "FILE: servo linkage (linkage) is missing"},
        {"linkage not a group", setup_with(R"("linkage": [20, 30])"),
         "FILE: servo linkage (linkage) must be a group in braces { }; the file has a list in brackets [ ]"},
        {"torq missing", setup_with(wanted_linkage + R"("hoff": 200, "voff": 0})"),
         "FILE: servo torque (linkage.torq) is missing"},
        {"number written as text", setup_with(R"("linkage": {"lc": "20"})"),
         "FILE: servo arm length (linkage.lc) must be a number; the file has text"},
        {"null length", setup_with(wanted_linkage + R"("hoff": null, "voff": 0, "torq": 40})"),
         "FILE: horizontal offset (linkage.hoff) must be a number; the file has null"},
        {"a number too large for a double", setup_with(R"("linkage": {"lc": 1e999})"),
         "FILE: servo arm length (linkage.lc) is a number too large to read"},
        {"a number too large in a list of one's own", setup_with(good_linkage + R"(, "extra": [0, {"a": [1e999]}])"),
         "FILE: member extra[1].a[0] is a number too large to read"},
        {"arm too long", setup_with(R"("linkage": {"lc": 1000, "lg": 30, "abc": 90, "ag": 90, "lv": 100, "hoff": 200, )"
                                    R"("voff": 0, "torq": 40})"),
         "FILE: servo arm length (linkage.lc) must be 3 to 120 mm; the file has 1000"},
        {"arm just too long", setup_with(R"("linkage": {"lc": 120.5, "lg": 30, "abc": 90, "ag": 90, "lv": 100, )"
                                         R"("hoff": 200, "voff": 0, "torq": 40})"),
         "FILE: servo arm length (linkage.lc) must be 3 to 120 mm; the file has 120.5"},
        {"rest angle below the bar", setup_with(R"("linkage": {"lc": 20, "lg": 30, "abc": 49.9, "ag": 90, "lv": 100, )"
                                                R"("hoff": 200, "voff": 0, "torq": 40})"),
         "FILE: servo arm rest angle (linkage.abc) must be 50 to 130 degrees; the file has 49.9"},
        {"member twice inside linkage", setup_with(wanted_linkage + R"("hoff": 200, "voff": 0, "torq": 40, "abc": 1})"),
         "FILE: servo arm rest angle (linkage.abc) appears twice; keep only one of them"},
        {"member twice at the top", setup_with(good_linkage + R"(, "version": 1)"),
         "FILE: file version (version) appears twice; keep only one of them"},
        {"member twice deep in an unknown member", setup_with(good_linkage + R"(, "extra": [0, {"a": 1, "a": 2}])"),
         "FILE: member extra[1].a appears twice; keep only one of them"},
        {"name too long", setup_with(R"("name": ")" + std::string(201, 'e') + "\", " + good_linkage),
         "FILE: setup name (name) must be at most 200 characters; the file has 201"},
        {"scale beyond its steps", setup_with(good_linkage + R"(, "view": {"scale": 10.5})"),
         "FILE: drawing scale (view.scale) must be 0.1 to 10; the file has 10.5"},
        {"channel 17", setup_with(good_linkage + R"(, "monitor": {"channel": 17})"),
         "FILE: monitored channel (monitor.channel) must be 1 to 16; the file has 17"},
        {"channel 2.5", setup_with(good_linkage + R"(, "monitor": {"channel": 2.5})"),
         "FILE: monitored channel (monitor.channel) must be a whole number; the file has 2.5"},
        {"load without its span", setup_with(good_linkage + R"(, "load": {"speed_kmh": 40})"),
         "FILE: surface span (load.span_mm) is missing"},
        {"negative speed", setup_with(good_linkage + R"(, "load": {"speed_kmh": -1, "span_mm": 500})"),
         "FILE: airspeed (load.speed_kmh) must be 0 km/h or more; the file has -1"},
        {"negative span", setup_with(good_linkage + R"(, "load": {"speed_kmh": 40, "span_mm": -0.5})"),
         "FILE: surface span (load.span_mm) must be 0 mm or more; the file has -0.5"},
        {"air too thin", setup_with(good_linkage + R"(, "load": {"speed_kmh": 40, "span_mm": 500, "density": 0.29})"),
         "FILE: air density (load.density) must be 0.3 to 1.5 kg/m3; the file has 0.29"},
        {"air too dense", setup_with(good_linkage + R"(, "load": {"speed_kmh": 40, "span_mm": 500, "density": 1.51})"),
         "FILE: air density (load.density) must be 0.3 to 1.5 kg/m3; the file has 1.51"},
        {"hinge factor 0", setup_with(good_linkage + R"(, "load": {"speed_kmh": 40, "span_mm": 500, "hinge_factor": 0})"),
         "FILE: hinge-moment factor (load.hinge_factor) must be greater than 0; the file has 0"},
        {"negative safety factor",
         setup_with(good_linkage + R"(, "load": {"speed_kmh": 40, "span_mm": 500, "safety_factor": -1.5})"),
         "FILE: safety factor (load.safety_factor) must be greater than 0; the file has -1.5"},
    };
    test::ScratchFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = folder / "wing.vservo";
        // The same file is overwritten for each case, and opening it for writing discards the
        // longer or shorter text before it.
        write_file(file, c.text);
        expect_refused(read_setup_file(file), file, c.message);
    }
}

// Each value a setup holds, given the wrong kind of value, is named in the message by
// what the program's windows call it, with its member beside it.
TEST(SetupReader, namesEachValueAsTheWindowsDo) {
    // Kept apart from the full text because the whole member is also a case of its own, in which
    // the group is replaced.
    const std::string load =
        R"("load": {"speed_kmh": 40, "span_mm": 450, "density": 1.2, "hinge_factor": 1, "safety_factor": 1.5})";
    // Holds the members named in the table once, with values that are accepted. The table looks
    // them up literally, so a changed value or blank here has to be changed there too.
    const std::string full = setup_with(R"("name": "n", "notes": "", )" + good_linkage +
                                        R"(, "view": {"scale": 1}, "monitor": {"channel": 1}, )" + load);
    struct Case {
        std::string member;   // as written in `full`, its value replaced by true
        std::string message;  // after the file's name
    };
    // The value true is wrong for all of these members, be they a number, a text or a group, so
    // one replacement serves the whole table.
    const Case cases[] = {
        {R"("version": 1)", "file version (version) must be a whole number"},
        {R"("name": "n")", "setup name (name) must be text"},
        {R"("notes": "")", "setup notes (notes) must be text"},
        {good_linkage, "servo linkage (linkage) must be a group in braces { }"},
        {R"("lc": 20)", "servo arm length (linkage.lc) must be a number"},
        {R"("lg": 30)", "control horn length (linkage.lg) must be a number"},
        {R"("abc": 90)", "servo arm rest angle (linkage.abc) must be a number"},
        {R"("ag": 90)", "control horn rest angle (linkage.ag) must be a number"},
        {R"("lv": 100)", "control surface length (linkage.lv) must be a number"},
        {R"("hoff": 200)", "horizontal offset (linkage.hoff) must be a number"},
        {R"("voff": 0)", "vertical offset (linkage.voff) must be a number"},
        {R"("torq": 40)", "servo torque (linkage.torq) must be a number"},
        {R"("view": {"scale": 1})", "drawing settings (view) must be a group in braces { }"},
        {R"("scale": 1)", "drawing scale (view.scale) must be a number"},
        {R"("monitor": {"channel": 1})", "monitor settings (monitor) must be a group in braces { }"},
        {R"("channel": 1)", "monitored channel (monitor.channel) must be a whole number"},
        {R"("speed_kmh": 40)", "airspeed (load.speed_kmh) must be a number"},
        {R"("span_mm": 450)", "surface span (load.span_mm) must be a number"},
        {R"("density": 1.2)", "air density (load.density) must be a number"},
        {R"("hinge_factor": 1)", "hinge-moment factor (load.hinge_factor) must be a number"},
        {R"("safety_factor": 1.5)", "safety factor (load.safety_factor) must be a number"},
        {load, "Servo load inputs (load) must be a group in braces { }"},
    };
    // Shows that the text is good before anything is replaced, so each refusal below comes from
    // the replaced value.
    ASSERT_NE(setup_in(parse_setup(full, "full.vservo")), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        // Starts from the good text again, so that there is one fault at a time.
        std::string text = full;
        const auto at = text.find(c.member);
        // Catches a table entry that no longer matches the full text; replacing at npos would
        // throw instead.
        ASSERT_NE(at, std::string::npos);
        // The value starts after the first colon and blank. For "lc": 20 that is offset 6, and the
        // two characters 20 are replaced. For a group the first colon is that of its own name, so
        // the whole group up to its closing brace goes.
        const auto value_at = c.member.find(": ") + 2;
        text.replace(at + value_at, c.member.size() - value_at, "true");
        const SetupReadResult result = parse_setup(text, "wing.vservo");
        ASSERT_NE(error_in(result), nullptr);
        // The name passed to the parser appears in the message unchanged, and the ending shows
        // that the replaced value is what was refused.
        EXPECT_EQ(error_in(result)->message, "wing.vservo: " + c.message + "; the file has true");
    }
}

// These failures concern the path and not the contents, so they carry the kind cannot_read and
// give the reason last.
TEST(SetupReader, aFileThatCannotBeReadIsNamedWithTheReason) {
    test::ScratchFolder folder;
    std::filesystem::create_directory(folder / "folder.vservo");
    struct Case {
        const char* name;
        std::filesystem::path file;
        std::string reason;
    };
    // A vector, not an array, because the case of the pipe is added only where the platform has
    // mkfifo.
    std::vector<Case> cases{
        {"missing", folder / "missing.vservo", "there is no such file"},
        {"a folder", folder / "folder.vservo", "it is a folder, not a setup file"},
    };
#if !defined(_WIN32)
    // A pipe is read until its writer ends, which may be never.
    ASSERT_EQ(mkfifo((folder / "pipe.vservo").c_str(), 0600), 0);
    // Nobody writes to this pipe, so a reader that opened it in the ordinary way would block and
    // the test would hang. The reader has to look at the type of the file first.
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
    // The unfinished word starts at column 14 of the fourth line. Its three letters fill columns
    // 14 to 16, so the fault is found at column 17, where the line break stands in place of the
    // missing letter. Columns start again at 1 on each line.
    const std::string text = "{\n  \"format\": \"varnet servo setup\",\n  \"version\": 1,\n  \"linkage\": tru\n}\n";
    const SetupReadResult result = parse_setup(text, "rudder.vservo");
    ASSERT_NE(error_in(result), nullptr);
    EXPECT_EQ(error_in(result)->message,
              "rudder.vservo is damaged at line 4, column 17: a word stands where a value should: a number, text in "
              "quotes, true, false or null");
}

// A file's name with a line break would break the message in two.
TEST(SetupReader, aMessageStaysOneLineWhateverTheFileIsCalled) {
    // The empty text gives the shortest message, which leaves the name as the only possible source
    // of a line break.
    const SetupReadResult result = parse_setup("", "wing\n2.vservo");
    ASSERT_NE(error_in(result), nullptr);
    // The line break is shown as a backslash and the letter n.
    EXPECT_EQ(error_in(result)->message, "wing\\n2.vservo is empty");
}

// Pins the values of the example file, which the model tests also read: they rely on its name, its
// linkage and its channel 2.
TEST(SetupReader, readsTheExampleFile) {
    const SetupReadResult result = read_setup_file(VARNET_EXAMPLES_FOLDER "/left-aileron.vservo");
    const ServoSetup* setup = setup_in(result);
    ASSERT_NE(setup, nullptr) << error_in(result)->message;
    EXPECT_EQ(setup->name, "Left aileron");
    EXPECT_EQ(setup->notes, "9 g servo in the wing, 1.5 mm rod, outer hole of the horn");
    EXPECT_EQ(setup->linkage, (SetupLinkage{16, 24.5, 90, 95, 60, 150, 12, 22}));
    EXPECT_EQ(setup->scale, 1.5);
    EXPECT_EQ(setup->channel, 2);
    // Empty means that the reader knew each member in the example; one it did not know would be
    // listed here.
    EXPECT_EQ(setup->unknown_members, "");
}

// Some editors put a byte order mark before the text when they save it as UTF-8.
TEST(SetupReader, aByteOrderMarkBeforeTheSetupIsRead) {
    // A blank follows the mark as well, so both have to be skipped before the opening brace.
    const SetupReadResult result = parse_setup("\xEF\xBB\xBF " + setup_with(good_linkage), "notepad.vservo");
    ASSERT_NE(setup_in(result), nullptr) << error_in(result)->message;
    // Equality with a fresh setup also shows that the mark leaves no trace in the name or the
    // notes.
    EXPECT_EQ(*setup_in(result), ServoSetup{});
}

TEST(SetupReader, optionalMembersTakeTheStartValues) {
    // The linkage is given because the reader requires it; name, notes, view, monitor and load are
    // left out. Since the linkage equals the start values, the whole result can be compared with a
    // fresh setup.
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
    // The order is lc, lg, abc, ag, lv, hoff, voff, torq. The lengths and angles stay within the
    // accepted ranges, with 50 and 130 on their edges, so the reader takes the setup back.
    setup.linkage = {12.345678901234567, 3, 50, 130, 299.9, 30.25, -100, 1.5};
    // The lowest scale the reader accepts, and a decimal that a double can only approximate.
    setup.scale = 0.1;
    setup.channel = 16;  // the last of a 16-channel receiver
    // The density 0.3 is the lowest accepted; the factors differ from the usual 1.0 and 1.5, so a
    // default filled in by mistake would show.
    setup.load = AirLoadInputs{40.5, 650.123456789, 0.3, 0.85, 2};
    // Must be written as the reader returns it, compact and with the groups for linkage, view,
    // monitor and load before the members of the top level, because the round trip compares the
    // strings.
    setup.unknown_members = R"({"linkage":{"rod":{"mm":1.5}},"view":{"grid":[1,{"a":null}]},"monitor":{"trim":-3},)"
                            R"("load":{"gusts":true},"colour":"red"})";
    return setup;
}

// Checks both directions in memory, so a failure here lies in the text and not in the handling of
// files.
TEST(SetupRoundTrip, everyMemberComesBackFromTheText) {
    const ServoSetup setup = every_member_set();
    const std::string text = setup_text(setup);
    const SetupReadResult result = parse_setup(text, "round.vservo");
    ASSERT_NE(setup_in(result), nullptr) << error_in(result)->message;
    EXPECT_EQ(*setup_in(result), setup);
    // A second writing gives the same text, so repeated loading and saving does not make a file
    // drift.
    EXPECT_EQ(setup_text(*setup_in(result)), text);
}

TEST(SetupRoundTrip, unknownMembersOfALoadedFileComeBackInTheirObjects) {
    // Unknown members are placed before the known ones, even ahead of the format, so the reader
    // cannot depend on the format coming first. The monitor has none.
    const std::string file_text = R"({"later": {"x": []}, "format": "varnet servo setup", "version": 1,
        "linkage": {"rod": {"mm": 1.5}, "lc": 20, "lg": 30, "abc": 90, "ag": 90, "lv": 100, "hoff": 200,
                    "voff": 0, "torq": 40},
        "view": {"grid": [1, {"a": null}], "scale": 2}, "monitor": {"channel": 3}, "colour": "red"})";
    const SetupReadResult first = parse_setup(file_text, "later.vservo");
    ASSERT_NE(setup_in(first), nullptr) << error_in(first)->message;
    // The groups come first and the members of the top level after them in file order, so later
    // moves behind the view although it opened the file. The monitor had nothing unknown and gets
    // no empty group.
    EXPECT_EQ(setup_in(first)->unknown_members,
              R"({"linkage":{"rod":{"mm":1.5}},"view":{"grid":[1,{"a":null}]},"later":{"x":[]},"colour":"red"})");

    // The result is written out and read again, which shows that the kept members land in objects
    // where the reader finds them as unknown once more.
    const SetupReadResult again = parse_setup(setup_text(*setup_in(first)), "later.vservo");
    ASSERT_NE(setup_in(again), nullptr) << error_in(again)->message;
    EXPECT_EQ(*setup_in(again), *setup_in(first));
}

// The same round trip through the disk, which adds the saving and the reading of the bytes; the
// non-ASCII name and the line break in the notes have to survive it.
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
    // Cleared by hand, so that the flag found set below can only come from apply_setup.
    params.geom_dirty = false;
    apply_setup(setup, params);
    EXPECT_TRUE(params.geom_dirty);
    // Exact comparison is meant: the values are copied and not computed, so not even the last
    // digit may change.
    EXPECT_EQ(params.lc.value, 12.345678901234567);
    EXPECT_EQ(params.voff.value, -100);
    EXPECT_EQ(params.scale.value, 0.1);
    // What a reset restores and the steps' bounds are the program's, not the file's.
    const LinkageParameters start;
    EXPECT_EQ(params.lc.default_value, start.lc.default_value);
    EXPECT_EQ(params.lc.min, start.lc.min);
    EXPECT_EQ(params.resolution.value, start.resolution.value);

    // The parameters do not carry the name, the notes, the unknown members or the load, so a setup
    // made from them has these empty. Someone saving from the parameters has to add them from
    // elsewhere.
    ServoSetup expected = setup;
    expected.name.clear();
    expected.notes.clear();
    expected.unknown_members.clear();
    expected.load.reset();  // the air load is no linkage parameter
    // The channel is passed in separately, since it is not taken from the parameters.
    EXPECT_EQ(setup_of(params, setup.channel), expected);
}

TEST(SetupLoad, speedAndSpanAloneTakeTheUsualDensityAndFactors) {
    // The span is written before the speed, so the members are shown to be found by name and not
    // by position.
    const SetupReadResult result =
        parse_setup(setup_with(good_linkage + R"(, "load": {"span_mm": 450, "speed_kmh": 40})"), "aileron.vservo");
    ASSERT_NE(setup_in(result), nullptr) << error_in(result)->message;
    ASSERT_TRUE(setup_in(result)->load.has_value());
    // The values 40 and 450 land in the order speed, span despite their order in the text; density
    // 1.225 and the factors 1.0 and 1.5 are filled in.
    EXPECT_EQ(*setup_in(result)->load, (AirLoadInputs{40, 450, 1.225, 1.0, 1.5}));
}

// The load has an unknown member, which is kept apart from the load itself. If it were written
// back in a load group after the load is gone, that group would lack its speed and span, and the
// reader refuses a load without them.
TEST(SetupLoad, removingTheLoadLeavesAReadableFileWithoutIt) {
    const SetupReadResult first = parse_setup(
        setup_with(good_linkage + R"(, "load": {"speed_kmh": 40, "span_mm": 450, "gusts": true})"), "aileron.vservo");
    ASSERT_NE(setup_in(first), nullptr) << error_in(first)->message;
    // A copy, because the result gives access to a constant setup. Resetting the load does not
    // touch the unknown members, which is the situation under test.
    ServoSetup without = *setup_in(first);
    without.load.reset();
    const SetupReadResult again = parse_setup(setup_text(without), "aileron.vservo");
    ASSERT_NE(setup_in(again), nullptr) << error_in(again)->message;
    EXPECT_FALSE(setup_in(again)->load.has_value());
}

}  // namespace
}  // namespace varnet
