// SPDX-License-Identifier: GPL-3.0-or-later
// Servo setups in the desktop program: Load servo, Save servo and Save servo as from the
// File menu and the Parameters window, the caption, the unsaved-changes question, the
// recent setups, and a setup that draws the same after a restart.
#include "analyser_fixture.h"
#include "layout_check.h"

#include "app/program_settings.h"
#include "app/window_set.h"
#include "model/linkage_parameters.h"
#include "widgets/file_dialog.h"
#include "render/view_images.h"
#include "serial/channel_table.h"
#include "setup/servo_setup.h"
#include "windows/all_channels_window.h"
#include "windows/geometry_window.h"
#include "windows/parameters_window.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <functional>
#include <ostream>
#include <tuple>

// Captions, names and lists in failure messages as text.
static void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
// GoogleTest finds PrintTo through the namespace of its argument, and Qt's classes are in the
// global one, so both overloads stand outside varnet::testing. An empty list prints as {""}.
static void PrintTo(const QStringList& list, std::ostream* out) {
    *out << "{\"" << list.join("\", \"").toStdString() << "\"}";
}

namespace varnet::testing {
namespace {

// Scale, channel and linkage differ from the built-in setup, some values have decimals the bars
// cannot show, and "maker" is a member the program does not know and must carry along. Other tests
// replace the exact texts "lc": 22.5 and Left aileron in it, so keep those spellings.
constexpr const char* aileron_text = R"({
  "format": "varnet servo setup",
  "version": 1,
  "name": "Left aileron",
  "notes": "9 g servo in the wing",
  "linkage": { "lc": 22.5, "lg": 27.25, "abc": 80, "ag": 100.5, "lv": 120, "hoff": 180.75, "voff": 10, "torq": 55 },
  "view": { "scale": 2 },
  "monitor": { "channel": 5 },
  "maker": { "servo": "DS-09", "rods": [1.5, 2] }
})";

// One tuple lets a single EXPECT_EQ compare the whole linkage exactly. The literal tuples in the
// tests rely on this order, with the scale last.
auto linkage_values(const LinkageParameters& p) {
    return std::make_tuple(p.lc.value, p.lg.value, p.abc.value, p.ag.value, p.lv.value, p.hoff.value, p.voff.value,
                           p.torq.value, p.scale.value);
}

// The same order as linkage_values with the channel added at the end. Name, notes and unknown
// members are left out and checked on their own where they matter.
auto setup_values(const ServoSetup& s) {
    const SetupLinkage& l = s.linkage;
    return std::make_tuple(l.lc, l.lg, l.abc, l.ag, l.lv, l.hoff, l.voff, l.torq, s.scale, s.channel);
}

class SetupCommands : public AnalyserFixture {
protected:
    // Replaces the file dialog and the unsaved-changes question with answers from the members
    // below and records what was asked, so no test stops at a real dialog.
    void SetUp() override {
        AnalyserFixture::SetUp();
        services.answer_file = [this](FileDialogKind kind, const QString& caption) {
            dialogs << QString(kind == FileDialogKind::open ? "open: " : "save: ") + caption;
            // An empty path stands for a cancelled dialog, which is also what a test gets when it
            // asks for more dialogs than it gave answers.
            return dialog_answers.isEmpty() ? QString() : dialog_answers.takeFirst();
        };
        services.answer_unsaved = [this](const QString&, const QString& caption) {
            questions << caption;
            return question_answer;
        };
    }

    void TearDown() override {
        // A test may end with changes unsaved and its answer at cancel or save. Discard lets the
        // windows close without being held open or asking for a file.
        question_answer = UnsavedAnswer::discard;
        AnalyserFixture::TearDown();
    }

    // The file is closed when the function returns, so its text is complete on disk before a test
    // hands the path to the program.
    QString write_file(const QString& name, const QByteArray& text) {
        const QString path = files.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        file.write(text);
        return path;
    }

    static ServoSetup read_back(const QString& path) {
        const SetupReadResult read = read_setup_file(path.toStdString());
        if (const auto* error = std::get_if<SetupError>(&read)) {
            ADD_FAILURE() << error->message;
            // A value must be returned after the failure is recorded; the caller's comparisons
            // then run against a default setup.
            return {};
        }
        return std::get<ServoSetup>(read);
    }

    // The File menu's recent setups, as shown.
    QStringList recent_items() const {
        // The recent setups have no names of their own, so they are taken by place: what stands
        // between Save servo as and Printer setup, without separators. An item added to the menu
        // there would be counted as a recent setup.
        QStringList captions;
        bool in_list = false;
        for (QAction* item : main_window().ui.File1->actions()) {
            if (item == main_window().ui.Saveservoas1) in_list = true;
            if (item == main_window().ui.PrinterSetup1) break;
            if (in_list && item != main_window().ui.Saveservoas1 && !item->isSeparator()) captions << shown_text(*item);
        }
        return captions;
    }

    // The caption includes the number in front, so it finds a setup only at its present place in
    // the list. Callers must check for null before they trigger the item.
    QAction* recent_item(const QString& caption) const {
        for (QAction* item : main_window().ui.File1->actions()) {
            if (shown_text(*item) == caption) return item;
        }
        ADD_FAILURE() << "no recent item " << caption.toStdString();
        return nullptr;
    }

    // The program's windows gone and back, as at the next start of the program.
    void restart() {
        // Closing goes the user's way, with the unsaved-changes question, so the answer should be
        // discard here. The windows go before the analyser they work on is replaced. Pointers to
        // windows or menu items taken earlier are invalid afterwards; the files in the temporary
        // folder stay.
        main_window().close();
        windows.reset();
        analyser = std::make_unique<Analyser>();
        make_windows();
        start();
    }

    ParametersWindow& parameters_window() const { return *windows->parameters; }
    GeometryWindow& geometry() const { return *windows->geometry; }
    AllChannelsWindow& all_channels() const { return *windows->all_channels; }
    SetupDocument& setup() const { return *windows->setup; }

    // Belongs to the fixture and not to the windows, so files saved before a restart can be loaded
    // after it.
    QTemporaryDir files;
    QStringList dialog_answers;  // what the file dialogs answer in turn; then cancel
    QStringList dialogs;         // "open: caption" or "save: caption" of each dialog asked
    QStringList questions;       // the caption of each unsaved-changes question
    UnsavedAnswer question_answer = UnsavedAnswer::discard;
};

TEST_F(SetupCommands, loadSetsEveryWindowFromTheFileAndKeepsItsDecimals) {
    const QString file = write_file("aileron.vservo", aileron_text);
    const struct {
        const char* name;
        // A function and not a pointer to the item, because the restart in each round makes new
        // windows.
        std::function<void()> load;
    } cases[] = {
        {"File menu", [this] { main_window().ui.Loadservo1->trigger(); }},
        {"Parameters window", [this] { parameters_window().ui.Load1->trigger(); }},
    };
    for (const auto& load_case : cases) {
        SCOPED_TRACE(load_case.name);
        // Gives each case the built-in setup to start from, so the second cannot pass on what the
        // first loaded.
        restart();
        dialogs.clear();
        dialog_answers = {file};
        load_case.load();
        EXPECT_EQ(dialogs, QStringList{"open: Load servo"});
        EXPECT_EQ(messages, QStringList{});
        // The model keeps the file's decimals although the bars below can only stand at whole
        // numbers.
        EXPECT_EQ(linkage_values(analyser->parameters()), std::make_tuple(22.5, 27.25, 80.0, 100.5, 120.0, 180.75, 10.0, 55.0, 2.0));
        EXPECT_EQ(analyser->monitored_channel(), 5);
        EXPECT_TRUE(all_channels().ui.RadioButton5->isChecked());
        EXPECT_FALSE(all_channels().ui.RadioButton1->isChecked());
        // The bars stand at the nearest whole positions; the rest angles as 90 minus the angle.
        const Ui::GeometryWindow& geometry_ui = geometry().ui;
        // 22.5 goes up to 23, 27.25 down to 27 and 180.75 up to 181.
        EXPECT_EQ(geometry_ui.SB_lc->value(), 23);
        EXPECT_EQ(geometry_ui.SB_lg->value(), 27);
        EXPECT_EQ(geometry_ui.SB_hoff->value(), 181);
        // 90 - 80 is 10. For ag, 90 - 100.5 is -10.5, and the half goes away from zero to -11.
        EXPECT_EQ(geometry_ui.SB_abc->value(), 10);
        EXPECT_EQ(geometry_ui.SB_ag->value(), -11);
        EXPECT_EQ(geometry_ui.B_lc->text(), "23");
        // The text shows the angle less 90, so its sign is opposite to the bar's: 80 - 90 is -10.
        EXPECT_EQ(geometry_ui.B_abc->text(), "-10");
        EXPECT_EQ(geometry_ui.B_torq->text(), "55");
        EXPECT_EQ(parameters_window().ui.Servo_name->text(), "Left aileron");
        EXPECT_EQ(main_window().windowTitle(), "Varnet signal analyser - Left aileron");
        // Moving the bars to rounded positions must neither write 23 back over 22.5 nor mark the
        // setup as changed.
        EXPECT_FALSE(setup().setup_changed());
    }
}

TEST_F(SetupCommands, aBadFileChangesNothingAndNamesTheFile) {
    start();
    // Leaves an unsaved change in place, so the test also shows that answering discard does not
    // lose the 25 when the load then fails.
    geometry().ui.SB_lc->setValue(25);
    const auto before = linkage_values(analyser->parameters());
    const QString caption_before = main_window().windowTitle();
    const struct {
        const char* name;
        QString file;
    } cases[] = {
        {"cut short", write_file("broken.vservo", "{ \"format\": ")},
        {"a value out of range", write_file("far.vservo", QByteArray(aileron_text).replace("\"lc\": 22.5", "\"lc\": 5000"))},
        {"a table of channel values", write_file("channels.csv", "# time,ch1,ch2\n0,1500,1500\n")},
        {"missing", files.filePath("gone.vservo")},
    };
    for (const auto& bad : cases) {
        SCOPED_TRACE(bad.name);
        messages.clear();
        dialog_answers = {bad.file};
        main_window().ui.Loadservo1->trigger();
        // Must be an ASSERT, as the first message is read below.
        ASSERT_EQ(messages.size(), 1);
        // The reader's own line, which names the file, as `varnet linkage` prints it too.
        const auto read = read_setup_file(bad.file.toStdString());
        ASSERT_TRUE(std::holds_alternative<SetupError>(read));
        const QString line = QString::fromStdString(std::get<SetupError>(read).message);
        EXPECT_TRUE(line.contains(QFileInfo(bad.file).fileName())) << line.toStdString();
        EXPECT_EQ(messages[0], "Load servo: " + line + "\n\nThe servo setup in use is unchanged.");
        EXPECT_EQ(linkage_values(analyser->parameters()), before);
        // The file with the value out of range asks for channel 5, so a load that applied part of
        // it before failing would show here.
        EXPECT_EQ(analyser->monitored_channel(), 1);
        EXPECT_EQ(main_window().windowTitle(), caption_before);
        // A file that could not be loaded must not get into the recent list.
        EXPECT_EQ(recent_items(), QStringList{});
    }
}

TEST_F(SetupCommands, saveWithoutAFileAsksForOneThenSavesInPlace) {
    // The windows are made anew for each case: their items are found when used.
    const struct {
        const char* name;
        std::function<QAction*()> save;
    } cases[] = {
        {"File menu", [this] { return main_window().ui.Saveservo1; }},
        {"Parameters window", [this] { return parameters_window().ui.Save1; }},
    };
    for (const auto& save_case : cases) {
        SCOPED_TRACE(save_case.name);
        start();
        geometry().ui.SB_lc->setValue(26);
        // Without a name the star stands after a space; with one, as checked further down, it
        // follows the name directly.
        EXPECT_EQ(main_window().windowTitle(), "Varnet signal analyser *");
        // Typed without an ending, to show that saving adds .vservo. The first letter of the case
        // name keeps the two files apart: rudder-F and rudder-P.
        const QString typed = files.filePath(QString("rudder-%1").arg(save_case.name[0]));
        dialogs.clear();
        dialog_answers = {typed};
        save_case.save()->trigger();
        EXPECT_EQ(dialogs, QStringList{"save: Save servo as"});
        const QString file = typed + ".vservo";
        const QString name = QFileInfo(file).completeBaseName();
        // Only lc was edited, to 26; the rest are the built-in values, written out in full.
        EXPECT_EQ(setup_values(read_back(file)), std::make_tuple(26.0, 30.0, 90.0, 90.0, 100.0, 200.0, 0.0, 40.0, 1.0, 1));
        // The built-in setup has no name, so it takes that of the file, without folder and ending.
        EXPECT_EQ(read_back(file).name, name.toStdString());
        EXPECT_EQ(main_window().windowTitle(), "Varnet signal analyser - " + name);
        EXPECT_EQ(parameters_window().ui.Servo_name->text(), name);

        geometry().ui.SB_lg->setValue(33);
        EXPECT_EQ(main_window().windowTitle(), "Varnet signal analyser - " + name + "*");
        // The second save must find its file without asking, so no answer is waiting and no dialog
        // may be recorded.
        dialogs.clear();
        save_case.save()->trigger();
        EXPECT_EQ(dialogs, QStringList{});
        EXPECT_EQ(read_back(file).linkage.lg, 33.0);
        EXPECT_EQ(main_window().windowTitle(), "Varnet signal analyser - " + name);
        EXPECT_EQ(messages, QStringList{});
        // Makes the setup belong to no file again, so the second case also has to ask for one.
        restart();
    }
}

TEST_F(SetupCommands, saveAsWritesANewFileWithTheNotesAndMembersItOnlyCarries) {
    start();
    dialog_answers = {write_file("aileron.vservo", aileron_text)};
    main_window().ui.Loadservo1->trigger();
    // One edit after the load. The expected values below have voff 12 in place of 10, while the
    // decimals of the untouched lengths must survive the save.
    geometry().ui.SB_voff->setValue(12);
    const QString copy = files.filePath("right aileron.vservo");
    const struct {
        const char* name;
        // Plain pointers are enough here, because this test does not restart and the windows stay
        // the same.
        QAction* save_as;
        QString file;
    } cases[] = {
        {"File menu", main_window().ui.Saveservoas1, copy},
        {"Parameters window", parameters_window().ui.Saveas1, files.filePath("third.vservo")},
    };
    for (const auto& save_case : cases) {
        SCOPED_TRACE(save_case.name);
        dialogs.clear();
        dialog_answers = {save_case.file};
        save_case.save_as->trigger();
        EXPECT_EQ(dialogs, QStringList{"save: Save servo as"});
        const ServoSetup saved = read_back(save_case.file);
        EXPECT_EQ(setup_values(saved), std::make_tuple(22.5, 27.25, 80.0, 100.5, 120.0, 180.75, 12.0, 55.0, 2.0, 5));
        // A name that came from a loaded setup is kept; the new file's name does not replace it.
        EXPECT_EQ(saved.name, "Left aileron");
        EXPECT_EQ(saved.notes, "9 g servo in the wing");
        // Members the program does not know are carried as text, so finding one value from "maker"
        // shows that they were written out again.
        EXPECT_NE(saved.unknown_members.find("DS-09"), std::string::npos) << saved.unknown_members;
        EXPECT_EQ(setup().setup_file(), save_case.file);
    }
    // Cancelling the dialog saves nothing and keeps the file the setup belongs to.
    dialogs.clear();
    // Both answers have been used up, so this dialog gets an empty path and counts as cancelled.
    main_window().ui.Saveservoas1->trigger();
    EXPECT_EQ(dialogs, QStringList{"save: Save servo as"});
    EXPECT_EQ(setup().setup_file(), files.filePath("third.vservo"));
}

TEST_F(SetupCommands, aFailedSaveSaysWhyAndLeavesTheChangesUnsaved) {
    start();
    geometry().ui.SB_lc->setValue(26);
    // The folder does not exist, so the file cannot be created there.
    dialog_answers = {files.filePath("no-such-folder/servo.vservo")};
    main_window().ui.Saveservoas1->trigger();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("Save servo: ")) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains("servo.vservo")) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains("choose another place")) << messages[0].toStdString();
    // After the failure the setup is still changed, still has no name in the caption and still
    // belongs to no file, so a later save would ask for a place again.
    EXPECT_TRUE(setup().setup_changed());
    EXPECT_EQ(main_window().windowTitle(), "Varnet signal analyser *");
    EXPECT_EQ(setup().setup_file(), "");
}

TEST_F(SetupCommands, closingWithUnsavedChangesAsksToSaveDiscardOrCancel) {
    const struct {
        const char* name;
        UnsavedAnswer answer;
        // Names only; they become paths in the temporary folder when the case runs. With an empty
        // list the file dialog is cancelled.
        QStringList file_answers;
        bool closes;
        QString saved_as;
    } cases[] = {
        {"discard", UnsavedAnswer::discard, {}, true, ""},
        {"cancel", UnsavedAnswer::cancel, {}, false, ""},
        {"save", UnsavedAnswer::save, {"closing.vservo"}, true, "closing.vservo"},
        {"save, then cancel the file dialog", UnsavedAnswer::save, {}, false, ""},
    };
    for (const auto& close_case : cases) {
        SCOPED_TRACE(close_case.name);
        restart();
        geometry().ui.SB_lv->setValue(140);
        questions.clear();
        question_answer = close_case.answer;
        dialog_answers.clear();
        for (const QString& name : close_case.file_answers) dialog_answers << files.filePath(name);
        // close() returns whether the window accepted it. Cancelling the file dialog after
        // choosing save must keep the window open, just like cancel itself.
        EXPECT_EQ(main_window().close(), close_case.closes);
        EXPECT_EQ(questions, QStringList{"Unsaved changes"});
        EXPECT_EQ(main_window().isVisible(), !close_case.closes);
        // When nothing was saved the setup has no file, and the file name of an empty path is
        // empty too.
        EXPECT_EQ(QFileInfo(setup().setup_file()).fileName(), close_case.saved_as);
        // Needed before the next restart, which closes the main window with the change still
        // unsaved in the cases that were cancelled.
        question_answer = UnsavedAnswer::discard;
    }
    // Nothing to ask when nothing changed, or when the change was undone.
    restart();
    questions.clear();
    geometry().ui.SB_lv->setValue(140);
    // 100 is the built-in value. The setup counts as changed by comparison with where it started,
    // not because something was once moved.
    geometry().ui.SB_lv->setValue(100);
    EXPECT_TRUE(main_window().close());
    EXPECT_EQ(questions, QStringList{});
}

TEST_F(SetupCommands, loadingOverUnsavedChangesAsksFirst) {
    start();
    const QString file = write_file("aileron.vservo", aileron_text);
    geometry().ui.SB_lv->setValue(140);
    question_answer = UnsavedAnswer::cancel;
    // The cancelled question comes before the file dialog, so this answer is not used up and still
    // serves the second load below.
    dialog_answers = {file};
    main_window().ui.Loadservo1->trigger();
    EXPECT_EQ(questions, QStringList{"Unsaved changes"});
    EXPECT_EQ(dialogs, QStringList{});
    EXPECT_EQ(analyser->parameters().lv.value, 140.0);

    question_answer = UnsavedAnswer::discard;
    main_window().ui.Loadservo1->trigger();
    EXPECT_EQ(analyser->parameters().lv.value, 120.0);
}

TEST_F(SetupCommands, recentSetupsListTheNewestFirstUpToEightAndOpenAgain) {
    start();
    QStringList saved;
    for (int i = 1; i <= 9; ++i) {
        // Gives each file its own lc, from 11 to 19, so the value shows later which one was
        // opened.
        geometry().ui.SB_lc->setValue(10 + i);
        saved << files.filePath(QString("servo%1.vservo").arg(i));
        dialog_answers = {saved.back()};
        main_window().ui.Saveservoas1->trigger();
    }
    // Nine files were saved and eight are kept, so servo1, the oldest, has dropped out.
    const QStringList newest_eight{"1 servo9.vservo", "2 servo8.vservo", "3 servo7.vservo", "4 servo6.vservo",
                                   "5 servo5.vservo", "6 servo4.vservo", "7 servo3.vservo", "8 servo2.vservo"};
    EXPECT_EQ(recent_items(), newest_eight);

    restart();
    EXPECT_EQ(recent_items(), newest_eight);
    // The fourth entry opens servo6 and moves to the top.
    QAction* fourth = recent_item("4 servo6.vservo");
    ASSERT_NE(fourth, nullptr);
    fourth->trigger();
    // servo6 was saved with 10 + 6. Its path is saved[5], as the list counts from zero.
    EXPECT_EQ(analyser->parameters().lc.value, 16.0);
    EXPECT_EQ(setup().setup_file(), saved[5]);
    EXPECT_EQ(recent_items().first(), "1 servo6.vservo");
    EXPECT_EQ(recent_items().size(), 8);

    // A file that is gone says so and leaves the list.
    ASSERT_TRUE(QFile::remove(saved[8]));
    // servo6 has moved to the top and pushed servo9 from the first place to the second.
    QAction* gone = recent_item("2 servo9.vservo");
    ASSERT_NE(gone, nullptr);
    gone->trigger();
    EXPECT_EQ(messages.size(), 1);
    // Only the missing file goes; servo1, dropped earlier, does not come back to fill the eighth
    // place.
    EXPECT_EQ(recent_items().size(), 7);
    EXPECT_FALSE(recent_items().join(' ').contains("servo9"));
}

// The longest name a setup may have and a full recent list leave every caption whole.
TEST_F(SetupCommands, aLongNameAndTheRecentListFitTheirWindows) {
    start();
    // The phrase has 26 characters; eight of them make 208, cut to 200.
    const QString name = QString("Left aileron, outer servo ").repeated(8).left(200);
    // Each round writes a file of its own with the same long name inside, so the list fills up to
    // its limit with long entries.
    for (int i = 1; i <= recent_setup_limit; ++i) {
        const QString text = QString(aileron_text).replace("Left aileron", name);
        dialog_answers = {write_file(QString("wing servo %1 of the big glider.vservo").arg(i), text.toUtf8())};
        main_window().ui.Loadservo1->trigger();
    }
    ASSERT_EQ(recent_items().size(), recent_setup_limit);
    // The tooltip has to give the whole name, whatever part of it the label has room for.
    EXPECT_EQ(parameters_window().ui.Servo_name->toolTip(), name);
    parameters_window().show();
    // The casts give both windows one common type, which the list in braces needs.
    for (QWidget* window : {static_cast<QWidget*>(&main_window()), static_cast<QWidget*>(&parameters_window())}) {
        SCOPED_TRACE(window->objectName().toStdString());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        const QStringList faults = layout_faults(*window) + menu_faults(*window);
        EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
        // The pixel ratio is part of the file name, so runs at different display scales do not
        // overwrite each other's images.
        const QString path = image_path(QString("setup-%1-scale%2.png").arg(window->objectName()).arg(window->devicePixelRatio()));
        EXPECT_TRUE(window->grab().save(path)) << path.toStdString();
    }
    // popup() returns at once, where exec() would block until the menu closed, so the test can go
    // on and take its picture.
    main_window().ui.File1->popup(main_window().ui.File1->pos());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main_window().ui.File1));
    EXPECT_TRUE(main_window().ui.File1->grab().save(image_path("setup-file-menu.png")));
    main_window().ui.File1->hide();
}

// A setup saved in the analyser and loaded again after a restart draws the same
// linkage and chart; the monitored channel and the windows' places come back too.
TEST_F(SetupCommands, aSavedSetupDrawsTheSameAfterARestart) {
    start();
    geometry().ui.SB_lc->setValue(24);
    geometry().ui.SB_abc->setValue(15);
    geometry().ui.SB_hoff->setValue(170);
    geometry().ui.SB_torq->setValue(70);
    // Leaves the monitored channel away from the built-in 1, so that its return after the restart
    // can be seen.
    all_channels().ui.RadioButton7->click();
    main_window().on_activated();
    // The copies have pixels of their own, because the restart replaces the analyser that holds
    // these images.
    const QImage linkage_view = analyser->images.linkage_view.image().copy();
    const QImage chart = analyser->images.chart.image().copy();
    const QString file = files.filePath("elevator.vservo");
    dialog_answers = {file};
    main_window().ui.Saveservoas1->trigger();
    ASSERT_TRUE(QFile::exists(file));
    main_window().ui.GeomB->click();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&geometry()));
    // Sets the place of the window without its frame, the same measure that is read back at the
    // end.
    geometry().setGeometry(QRect(QPoint(150, 160), geometry().size()));
    geometry().hide();

    restart();
    // Makes sure the later comparison means something: if the built-in setup drew the same
    // linkage, loading the file would prove nothing.
    EXPECT_NE(analyser->images.linkage_view.image(), linkage_view) << "the built-in setup should draw differently";
    // The channel is back before the file is loaded, so it comes from the restart itself and not
    // from the setup.
    EXPECT_EQ(analyser->monitored_channel(), 7);
    EXPECT_TRUE(all_channels().ui.RadioButton7->isChecked());
    dialog_answers = {file};
    main_window().ui.Loadservo1->trigger();
    EXPECT_EQ(messages, QStringList{});
    // Compared inside EXPECT_TRUE, so a failure does not try to print whole images.
    EXPECT_TRUE(analyser->images.linkage_view.image() == linkage_view);
    EXPECT_TRUE(analyser->images.chart.image() == chart);
    main_window().ui.GeomB->click();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&geometry()));
    // The window has been made anew since it was moved, so the place must have outlived the old
    // window.
    EXPECT_EQ(geometry().geometry().topLeft(), QPoint(150, 160));
}

}  // namespace
}  // namespace varnet::testing
