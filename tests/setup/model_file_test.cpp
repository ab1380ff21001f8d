// SPDX-License-Identifier: GPL-3.0-or-later
#include "setup/model_file.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace varnet {

// Shows a model in failure messages as its file's text.
void PrintTo(const ModelProject& model, std::ostream* out) { *out << model_text(model); }

namespace {

namespace fs = std::filesystem;

// One whole linkage member with no comma at either end, so callers join it with commas of their
// own. Its values are the ones readsEachSurfaceWithItsDefaults expects as SetupLinkage{16, 24.5,
// 90, 95, 60, 150, 12, 22}; a change here has to be made there too.
const std::string linkage_text =
    R"("linkage": {"lc": 16, "lg": 24.5, "abc": 90, "ag": 95, "lv": 60, "hoff": 150, "voff": 12, "torq": 22})";

// One surface's text; `more` goes after its members.
std::string surface_text(const std::string& name, const std::string& more = "") {
    // The name goes in unescaped, so it must hold no quote or backslash. The extra text has to
    // bring its own leading comma, as in (, "trim": 1e999), because nothing separates it from the
    // linkage.
    return R"({"name": ")" + name + R"(", "role": "other", "channel": 3, )" + linkage_text + more + "}";
}

// A version 1 model with the given members after format and version.
std::string model_with(const std::string& members) {
    // The members must not be empty, or the comma after the version would be left dangling and the
    // text would no longer be JSON.
    return R"({"format": "varnet model", "version": 1, )" + members + "}";
}

// An empty list is allowed and gives "surfaces": [], which the case without surfaces relies on.
std::string surfaces_of(const std::string& list) { return model_with(R"("surfaces": [)" + list + "]"); }

// Two ailerons as the messages' examples have them; `right_more` goes into the second.
std::string two_ailerons(const std::string& right_more, const std::string& right_channel = "6") {
    // The second aileron gets no linkage of its own: the caller passes one, so that a case can
    // give a linkage with a wrong, missing or doubled member. The channel is pasted in as JSON
    // text, not as a number. Only the second surface has a reverse member, which leaves the first
    // to show the default.
    return surfaces_of(R"({"name": "Left aileron", "role": "aileron-left", "channel": 1, )" + linkage_text + "}, " +
                       R"({"name": "Right aileron", "role": "aileron-right", "channel": )" + right_channel +
                       R"(, "reverse": true, )" + right_more + "}");
}

// Binary mode keeps line ends as they are on disk, so the text can be compared byte for byte.
std::string contents_of(const fs::path& file) {
    // A file that does not open yields an empty string rather than an error, so a missing file
    // shows up as a failed comparison in the caller.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The pointer is null when the result holds the other alternative. It points into the result, so
// the result has to be a named variable that outlives it.
const ModelProject* model_in(const ModelReadResult& result) { return std::get_if<ModelProject>(&result); }
// Tests stream the error's message after asserting that there is a model. That is safe to write
// because GoogleTest evaluates the streamed part only when the assertion fails, which is when the
// error is there.
const SetupError* error_in(const ModelReadResult& result) { return std::get_if<SetupError>(&result); }

// Writes each bad text to a real file, reads it back and compares the whole message, so a changed
// word, position or member path fails the case. Several texts have more than one fault and thereby
// fix the order of the checks: version 2 with a wrong kind of surfaces is reported as a newer
// file, not as a bad list.
TEST(ModelReader, refusesEachBadFileWithOneMessageNamingFileSurfaceAndMember) {
    struct Case {
        const char* name;
        std::string text;
        std::string message;  // "FILE" stands for the file's path
    };
    // Shared by the texts that are no JSON object at all; an object with the wrong format gets a
    // longer message that names the format member.
    const std::string other_file = "FILE is not a model file; choose a .vmodel file saved by Varnet";
    const std::string surface = surface_text("Elevator");
    // One surface more than the 16 a model may list. The names S1 to S17 differ, so the count is
    // the only thing wrong and the check for duplicate names has nothing to report.
    std::string seventeen;
    for (int i = 1; i <= 17; ++i) seventeen += (i > 1 ? ", " : "") + surface_text("S" + std::to_string(i));
    // Brackets that are balanced, so depth is the only fault. In the case below they also sit
    // inside the model's brace, the surfaces list and the surface's brace, which makes 68 levels
    // against the limit of 64.
    const std::string deep = std::string(65, '[') + std::string(65, ']');
    // Positions count from 1: the second surface is surfaces[2], and the second item of an unknown
    // list is extra[2]. Columns count from 1 as well. A text cut after 30 characters is damaged at
    // column 31, just past its end, and with a blank and an x after the closing brace the x stands
    // at the text's size plus 2. A surface is quoted by name once its name has been read and
    // accepted; faults in the name itself, doubled members and numbers too large give its number
    // alone.
    const Case cases[] = {
        {"empty", "", "FILE is empty"},
        {"a table of channel values", "# time,ch1,ch2\n0,1500,1500\n", other_file},
        {"a JSON list", "[1, 2]", other_file},
        {"a servo setup file", contents_of(VARNET_EXAMPLES_FOLDER "/left-aileron.vservo"),
         "FILE is a servo setup file, not a model; add it to a model as a surface"},
        {"another format", R"({"format": "gpx", "version": 1})",
         "FILE is not a model file: its file format (format) is not \"varnet model\"; "
         "choose a .vmodel file saved by Varnet"},
        {"newer version", R"({"format": "varnet model", "version": 2, "surfaces": {}})",
         "FILE was written by a newer Varnet (file version 2; this one reads version 1): open it with a newer Varnet"},
        {"version missing", R"({"format": "varnet model", "surfaces": []})", "FILE: file version (version) is missing"},
        {"cut short", surfaces_of(surface).substr(0, 30),
         "FILE is damaged at line 1, column 31: it ends before the model does; it may have been cut short"},
        {"text after the model", surfaces_of(surface) + " x",
         "FILE is damaged at line 1, column " + std::to_string(surfaces_of(surface).size() + 2) +
             ": more text follows the model's closing brace }"},
        {"nested 65 deep", surfaces_of(surface_text("Elevator", R"(, "deep": )" + deep)),
         "FILE nests brackets and braces more than 64 deep, which no model does"},
        {"model name not text", model_with(R"("name": 7, "surfaces": [)" + surface + "]"),
         "FILE: model name (name) must be text; the file has 7"},
        {"surfaces missing", model_with(R"("name": "Trainer")"), "FILE: surfaces (surfaces) is missing"},
        {"surfaces not a list", model_with(R"("surfaces": {})"),
         "FILE: surfaces (surfaces) must be a list in brackets [ ]; the file has a group in braces { }"},
        {"no surfaces", surfaces_of(""), "FILE: surfaces (surfaces) must list 1 to 16 surfaces; the file has 0"},
        {"17 surfaces", surfaces_of(seventeen),
         "FILE: surfaces (surfaces) must list 1 to 16 surfaces; the file has 17"},
        {"a surface that is a number", surfaces_of(surface + ", 3"),
         "FILE: surface 2: surface (surfaces[2]) must be a group in braces { }; the file has 3"},
        {"name missing", surfaces_of(R"({"role": "rudder", "channel": 4, )" + linkage_text + "}"),
         "FILE: surface 1: surface name (surfaces[1].name) is missing"},
        {"empty name", surfaces_of(surface_text("")),
         "FILE: surface 1: surface name (surfaces[1].name) is empty; give the surface a name"},
        {"name too long", surfaces_of(surface_text(std::string(201, 'n'))),
         "FILE: surface 1: surface name (surfaces[1].name) must be at most 200 characters; the file has 201"},
        {"duplicate name", surfaces_of(surface_text("Left") + ", " + surface_text("Rudder") + ", " +
                                       surface_text("Rudder")),
         "FILE: surface 3 has the name \"Rudder\" of surface 2; give each surface a name of its own"},
        {"bad role", surfaces_of(R"({"name": "Wing", "role": "aileron", "channel": 1, )" + linkage_text + "}"),
         "FILE: surface 1 \"Wing\": surface role (surfaces[1].role) must be one of aileron-left, aileron-right, "
         "flap-left, flap-right, elevator, elevator-left, elevator-right, rudder, vtail-left, vtail-right, "
         "elevon-left, elevon-right, other; the file has \"aileron\""},
        {"role missing", surfaces_of(R"({"name": "Wing", "channel": 1, )" + linkage_text + "}"),
         "FILE: surface 1 \"Wing\": surface role (surfaces[1].role) is missing"},
        {"channel 0", two_ailerons(linkage_text, "0"),
         "FILE: surface 2 \"Right aileron\": channel (surfaces[2].channel) must be 1 to 16; the file has 0"},
        {"channel 17", surfaces_of(R"({"name": "Tail", "role": "rudder", "channel": 17, )" + linkage_text + "}"),
         "FILE: surface 1 \"Tail\": channel (surfaces[1].channel) must be 1 to 16; the file has 17"},
        {"channel 2.5", surfaces_of(R"({"name": "Tail", "role": "rudder", "channel": 2.5, )" + linkage_text + "}"),
         "FILE: surface 1 \"Tail\": channel (surfaces[1].channel) must be a whole number; the file has 2.5"},
        {"reverse not true or false", surfaces_of(surface_text("Tail", R"(, "reverse": "yes")")),
         "FILE: surface 1 \"Tail\": servo reverse (surfaces[1].reverse) must be true or false; the file has text"},
        {"linkage missing", surfaces_of(R"({"name": "Tail", "role": "rudder", "channel": 4})"),
         "FILE: surface 1 \"Tail\": servo linkage (surfaces[1].linkage) is missing"},
        {"arm too long",
         two_ailerons(R"("linkage": {"lc": 1000, "lg": 24.5, "abc": 90, "ag": 95, "lv": 60, "hoff": 150, )"
                      R"("voff": 12, "torq": 22})"),
         "FILE: surface 2 \"Right aileron\": servo arm length (surfaces[2].linkage.lc) must be 3 to 120 mm; "
         "the file has 1000"},
        {"torque missing", two_ailerons(R"("linkage": {"lc": 16, "lg": 24.5, "abc": 90, "ag": 95, "lv": 60, )"
                                        R"("hoff": 150, "voff": 12})"),
         "FILE: surface 2 \"Right aileron\": servo torque (surfaces[2].linkage.torq) is missing"},
        {"air too dense", two_ailerons(linkage_text + R"(, "load": {"speed_kmh": 40, "span_mm": 450, "density": 12})"),
         "FILE: surface 2 \"Right aileron\": air density (surfaces[2].load.density) must be 0.3 to 1.5 kg/m3; "
         "the file has 12"},
        {"load without its span", two_ailerons(linkage_text + R"(, "load": {"speed_kmh": 40})"),
         "FILE: surface 2 \"Right aileron\": surface span (surfaces[2].load.span_mm) is missing"},
        {"a member twice in a surface's linkage",
         two_ailerons(R"("linkage": {"lc": 16, "lc": 17, "lg": 24.5, "abc": 90, "ag": 95, "lv": 60, "hoff": 150, )"
                      R"("voff": 12, "torq": 22})"),
         "FILE: surface 2: servo arm length (surfaces[2].linkage.lc) appears twice; keep only one of them"},
        {"a member twice at the top", model_with(R"("name": "a", "name": "b", "surfaces": [)" + surface + "]"),
         "FILE: model name (name) appears twice; keep only one of them"},
        {"a member twice deep in an unknown member",
         model_with(R"("extra": [0, {"a": 1, "a": 2}], "surfaces": [)" + surface + "]"),
         "FILE: member extra[2].a appears twice; keep only one of them"},
        // A member's own name may hold brackets: they are no list position to count.
        {"a member twice under names with brackets",
         surfaces_of(surface_text("Tail", R"(, "a[1": {"b[x]": {"c": 1, "c": 2}})")),
         "FILE: surface 1: member surfaces[1].a[1.b[x].c appears twice; keep only one of them"},
        {"a number too large in a surface", surfaces_of(surface_text("Tail", R"(, "trim": 1e999)")),
         "FILE: surface 1: member surfaces[1].trim is a number too large to read"},
    };
    // One folder serves all the cases, since each case replaces the same file.
    test::ScratchFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = folder / "trainer.vmodel";
        // Opening the stream drops the previous case's text, and binary mode keeps the bytes as
        // given. The stream is a temporary, so it is flushed and closed at the end of this
        // statement, before the reader opens the file.
        std::ofstream(file, std::ios::binary) << c.text;
        const ModelReadResult result = read_model_file(file);
        const SetupError* error = error_in(result);
        // Stops the test here rather than dereferencing null below; the cases after a failing one
        // are then not run.
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->kind, SetupErrorKind::invalid);
        // Cutting four characters removes the word FILE, which each message above begins with, and
        // the real path takes its place.
        EXPECT_EQ(error->message, file.string() + c.message.substr(4));
    }
}

// Failures to get at the bytes have a kind of their own, cannot_read, and a message that begins
// with the action instead of the file.
TEST(ModelReader, aFileThatCannotBeReadIsNamedWithTheReason) {
    test::ScratchFolder folder;
    // A folder with a model's extension: the name alone must not make the reader take it for a
    // file.
    fs::create_directory(folder / "folder.vmodel");
    // The pairs deduce their second type by value, so both literals decay to const char* despite
    // their different lengths. Without that the braced list would have no common element type.
    for (const auto& [file, reason] : {std::pair{folder / "missing.vmodel", "there is no such file"},
                                       std::pair{folder / "folder.vmodel", "it is a folder, not a model file"}}) {
        SCOPED_TRACE(reason);
        const ModelReadResult result = read_model_file(file);
        ASSERT_NE(error_in(result), nullptr);
        EXPECT_EQ(error_in(result)->kind, SetupErrorKind::cannot_read);
        EXPECT_EQ(error_in(result)->message, "cannot read " + file.string() + ": " + reason);
    }
}

// Two surfaces show both sides of the optional members: the left one leaves out reverse and load,
// the right one gives both.
TEST(ModelReader, readsEachSurfaceWithItsDefaults) {
    // The text is parsed without a file on disk; the second argument only supplies the name used
    // in messages.
    const ModelReadResult result = parse_model(
        two_ailerons(linkage_text + R"(, "load": {"speed_kmh": 40, "span_mm": 450})"), "wing.vmodel");
    ASSERT_NE(model_in(result), nullptr) << error_in(result)->message;
    const ModelProject& model = *model_in(result);
    // The text has no model name, and a missing one reads as empty, not as a fault.
    EXPECT_EQ(model.name, "");
    ASSERT_EQ(model.surfaces.size(), 2u);
    const ModelSurface& left = model.surfaces[0];
    EXPECT_EQ(left.name, "Left aileron");
    EXPECT_EQ(left.role, SurfaceRole::aileron_left);
    EXPECT_EQ(left.channel, 1);
    EXPECT_FALSE(left.reverse);  // reverse is optional
    // The values stand in the order lc, lg, abc, ag, lv, hoff, voff, torq.
    EXPECT_EQ(left.linkage, (SetupLinkage{16, 24.5, 90, 95, 60, 150, 12, 22}));
    EXPECT_FALSE(left.load.has_value());
    const ModelSurface& right = model.surfaces[1];
    EXPECT_EQ(right.role, SurfaceRole::aileron_right);
    EXPECT_EQ(right.channel, 6);
    EXPECT_TRUE(right.reverse);
    // Has to be an assertion that stops the test, because the next line dereferences the optional.
    ASSERT_TRUE(right.load.has_value());
    // Speed 40 and span 450 come from the text. The density 1.225 and the factors 1.0 and 1.5 are
    // filled in by the reader.
    EXPECT_EQ(*right.load, (AirLoadInputs{40, 450, 1.225, 1.0, 1.5}));
}

// Every member away from its start value, text that needs escaping, and members of a
// later program at the top, in a surface, in its linkage and in its load.
ModelProject every_member_set() {
    ModelProject model;
    model.name = "Trainer «40» \"blue\"";
    model.notes = "line one\nline two\twith a tab";
    // Compact JSON without blanks, the form in which the reader returns unknown members. The round
    // trip compares it as a string, so spacing it differently would fail the test.
    model.unknown_members = R"({"colour":"red","hangar":{"shelf":[1,{"a":null}]}})";
    ModelSurface left;
    left.name = "Querruder links";
    left.role = SurfaceRole::aileron_left;
    left.channel = 1;
    // Several values sit on the edge of what is accepted, such as the angles 50 and 130. The first
    // needs all 17 digits to read back as the same double.
    left.linkage = {12.345678901234567, 3, 50, 130, 299.9, 30.25, -100, 1.5};
    left.load = AirLoadInputs{40.5, 650.123456789, 0.3, 0.85, 2};
    // Unknown members of the linkage and the load are wrapped in objects of those names; the
    // surface's own follow directly.
    left.unknown_members = R"({"linkage":{"rod":{"mm":1.5}},"load":{"gusts":true},"servo":"9 g"})";
    // Copies the left surface and then changes it, so the linkage stays equal while name, role,
    // channel and reverse differ. Dropping the load and the unknown members makes the pair cover a
    // surface with them and one without.
    ModelSurface right = left;
    right.name = "Querruder rechts";
    right.role = SurfaceRole::aileron_right;
    right.channel = 16;
    right.reverse = true;
    right.load.reset();
    right.unknown_members.clear();
    // The order matters to the save tests, whose messages call the left surface number 1 and the
    // right one number 2.
    model.surfaces = {left, right};
    return model;
}

// Goes from model to text, to model, to text again.
TEST(ModelRoundTrip, everyMemberComesBackFromTheText) {
    const ModelProject model = every_member_set();
    // Makes sure that the fixture is a valid model first, so that a later failure points at the
    // writer or the reader.
    ASSERT_EQ(check_model(model), std::nullopt);
    const std::string text = model_text(model);
    const ModelReadResult result = parse_model(text, "round.vmodel");
    ASSERT_NE(model_in(result), nullptr) << error_in(result)->message;
    EXPECT_EQ(*model_in(result), model);
    // Writing what was read must give the same text, so that loading and saving a model leaves its
    // text unchanged.
    EXPECT_EQ(model_text(*model_in(result)), text);
}

TEST(ModelRoundTrip, unknownMembersOfALoadedFileAreKeptWhereTheyWere) {
    // Unknown members stand before and after the surfaces, in the surface, first in its linkage
    // and last in its load.
    const std::string file_text = model_with(
        R"("later": {"x": []}, "surfaces": [{"name": "Tail", "role": "rudder", "channel": 4, "servo": "9 g", )"
        R"("linkage": {"rod": 1.5, "lc": 16, "lg": 24.5, "abc": 90, "ag": 95, "lv": 60, "hoff": 150, "voff": 12, )"
        R"("torq": 22}, "load": {"speed_kmh": 40, "span_mm": 450, "gusts": true}}], "colour": "red")");
    const ModelReadResult first = parse_model(file_text, "later.vmodel");
    ASSERT_NE(model_in(first), nullptr) << error_in(first)->message;
    // Members at the top keep the order of the file, although the surfaces stood between them.
    EXPECT_EQ(model_in(first)->unknown_members, R"({"later":{"x":[]},"colour":"red"})");
    // The linkage and load groups come first and the surface's own member last, even though servo
    // stood before both in the file.
    EXPECT_EQ(model_in(first)->surfaces[0].unknown_members,
              R"({"linkage":{"rod":1.5},"load":{"gusts":true},"servo":"9 g"})");

    test::ScratchFolder folder;
    const auto file = folder / "later.vmodel";
    ASSERT_EQ(save_model_file(file, *model_in(first)), std::nullopt);
    // The saved file must be alone in the folder, with no working file left beside it.
    EXPECT_EQ(folder.names(), std::set<std::string>{"later.vmodel"});
    const std::string saved = contents_of(file);
    // The saved text has a blank after each colon, unlike the compact form kept in memory. Finding
    // a member shows that it was written somewhere; reading the file again below checks the model
    // as a whole.
    for (const char* kept : {R"("later": {)", R"("colour": "red")", R"("servo": "9 g")", R"("rod": 1.5)",
                             R"("gusts": true)"}) {
        EXPECT_NE(saved.find(kept), std::string::npos) << kept << " in\n" << saved;
    }
    const ModelReadResult again = read_model_file(file);
    ASSERT_NE(model_in(again), nullptr) << error_in(again)->message;
    EXPECT_EQ(*model_in(again), *model_in(first));
}

// Each case tries to save over or beside existing files and then checks that names and contents
// are as before. The first two fail at the disk with a valid model; the other four are refused for
// the model itself, with a good file already at the target.
TEST(ModelSave, aFailedSaveSaysWhyAndLeavesTheFolderAsItWas) {
    struct Case {
        const char* name;
        std::string target;  // in the scratch folder
        ModelProject model;
        SetupErrorKind kind;
        std::string message;  // after "cannot save PATH" or "could not save PATH"; a prefix for the disk's
    };
    ModelProject arm_too_long = every_member_set();
    // One millimetre above the limit of 120. Index 1 here is surfaces[2] in the message, which
    // counts from 1.
    arm_too_long.surfaces[1].linkage.lc = 121;
    ModelProject no_surfaces = every_member_set();
    no_surfaces.surfaces.clear();
    ModelProject twins = every_member_set();
    // The later of the two surfaces is the one reported, with the earlier one named as the holder
    // of the name.
    twins.surfaces[1].name = twins.surfaces[0].name;
    ModelProject channel_zero = every_member_set();
    channel_zero.surfaces[0].channel = 0;
    const Case cases[] = {
        {"the target is a folder", "old.vmodel", every_member_set(), SetupErrorKind::cannot_write,
         ": the new file could not take its place ("},
        {"the folder is missing", "missing/new.vmodel", every_member_set(), SetupErrorKind::cannot_write,
         ": cannot create a file in its folder ("},
        {"an arm no window can set", "model.vmodel", arm_too_long, SetupErrorKind::invalid,
         ": surface 2 \"Querruder rechts\": servo arm length (surfaces[2].linkage.lc) must be 3 to 120 mm; "
         "the model has 121"},
        {"no surfaces", "model.vmodel", no_surfaces, SetupErrorKind::invalid,
         ": surfaces (surfaces) must list 1 to 16 surfaces; the model has 0"},
        {"two surfaces of one name", "model.vmodel", twins, SetupErrorKind::invalid,
         ": surface 2 has the name \"Querruder links\" of surface 1; give each surface a name of its own"},
        {"channel 0", "model.vmodel", channel_zero, SetupErrorKind::invalid,
         ": surface 1 \"Querruder links\": channel (surfaces[1].channel) must be 1 to 16; the model has 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder for each case, so nothing left by one case can hide or cause a failure in
        // the next.
        test::ScratchFolder folder;
        // A folder in the target's place, with a file in it, cannot be replaced by a new file.
        // That makes the last step of a save fail.
        fs::create_directory(folder / "old.vmodel");
        std::ofstream(folder / "old.vmodel" / "kept.txt") << "kept";
        std::ofstream(folder / "model.vmodel") << "the old model";
        // Taken after the old files are in place and before the save, so the comparison below
        // covers a leftover file as well as a lost one.
        const auto before = folder.names();

        const auto target = folder / c.target;
        const auto failure = save_model_file(target, c.model);
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(failure->kind, c.kind);
        // The two kinds differ in wording, cannot save against could not save. A disk failure ends
        // in the system's own reason in parentheses, which varies, so only the part before it is
        // compared.
        if (c.kind == SetupErrorKind::invalid) {
            EXPECT_EQ(failure->message, "cannot save " + target.string() + c.message);
        } else {
            EXPECT_TRUE(failure->message.starts_with("could not save " + target.string() + c.message))
                << failure->message;
        }
        EXPECT_EQ(folder.names(), before);
        EXPECT_EQ(contents_of(folder / "old.vmodel" / "kept.txt"), "kept");
        // For the refused models this file is the target itself, so its old text shows that
        // nothing was written before the check.
        EXPECT_EQ(contents_of(folder / "model.vmodel"), "the old model");
    }
}

TEST(ModelSurfaces, aServoSetupBecomesASurfaceAndBack) {
    const SetupReadResult read = read_setup_file(VARNET_EXAMPLES_FOLDER "/left-aileron.vservo");
    // Stops the test before std::get, which would throw on an error result.
    ASSERT_NE(std::get_if<ServoSetup>(&read), nullptr);
    const ServoSetup& setup = std::get<ServoSetup>(read);

    // The second argument is a fallback name. The setup has a name, so it is not used here; the
    // unnamed copy below does take it.
    const ModelSurface surface = surface_of_setup(setup, "Surface 3");
    EXPECT_EQ(surface.name, "Left aileron");
    // The conversion gives the role other and leaves reverse off; the channel 2 is the one the
    // example file monitors.
    EXPECT_EQ(surface.role, SurfaceRole::other);
    EXPECT_EQ(surface.channel, 2);
    EXPECT_FALSE(surface.reverse);
    EXPECT_EQ(surface.linkage, (SetupLinkage{16, 24.5, 90, 95, 60, 150, 12, 22}));
    EXPECT_EQ(surface.load, setup.load);

    ServoSetup unnamed = setup;
    unnamed.name.clear();
    EXPECT_EQ(surface_of_setup(unnamed, "Surface 3").name, "Surface 3");

    // Back as a setup: the example's scale of 1.5 and its notes are no surface's.
    ModelSurface loaded = surface;
    // Sets a load explicitly, so the way back has one to carry whatever the example holds.
    loaded.load = AirLoadInputs{40, 450, 1.225, 1, 1.5};
    const ServoSetup back = setup_of_surface(loaded);
    EXPECT_EQ(back.name, "Left aileron");
    EXPECT_EQ(back.scale, 1.0);
    EXPECT_EQ(back.notes, "");
    EXPECT_EQ(back.channel, 2);
    EXPECT_EQ(back.linkage, setup.linkage);
    EXPECT_EQ(back.load, loaded.load);
    // The setup built from a surface must pass the same check as any other setup.
    EXPECT_EQ(check_setup(back), std::nullopt);
}

}  // namespace
}  // namespace varnet
