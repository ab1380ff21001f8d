// SPDX-License-Identifier: GPL-3.0-or-later
// Models in the desktop program: the Model window's table and pairs, the current surface
// shown and edited by the other windows, every surface live in MONITOR from its own
// channel, New, Open, Save, Save as and the recent models, and the surface commands.
#include "analyser_fixture.h"

#include "app/model_document.h"
#include "app/program_settings.h"
#include "serial/channel_table.h"
#include "setup/model_file.h"
#include "setup/servo_setup.h"
#include "widgets/file_dialog.h"
#include "windows/geometry_window.h"
#include "windows/model_window.h"

#include <QFile>
#include <QTest>

#include <span>
#include <string>
#include <variant>

namespace varnet::testing {
namespace {

// The linkage and load keep ModelSurface's defaults, so a surface that needs other geometry or a
// load is changed after the call. The 28.4° and -27.8° expected in several tests belong to those
// default linkages.
ModelSurface surface_named(const std::string& name, SurfaceRole role, int channel, bool reverse) {
    ModelSurface surface;
    surface.name = name;
    surface.role = role;
    surface.channel = channel;
    surface.reverse = reverse;
    return surface;
}

// The span matches the `--span 400` with which the expected peak loads were worked out, so
// changing it here means working out those figures again.
AirLoadInputs load_at(double speed_kmh) {
    AirLoadInputs load;
    load.speed_kmh = speed_kmh;
    load.span_mm = 400;
    return load;
}

// Ailerons that differ in their horns (30 and 32 mm), flaps that mirror each other, a
// rudder whose linkage cannot reach either end of the travel, and elevator halves whose
// horns differ by half a millimetre.
ModelProject trainer() {
    // Tests address these surfaces by index and count on their channels. 1, 2 and 4 to 8 are
    // taken, so 3 is the first free one when a surface is added. A new surface belongs at the end,
    // and on another channel than 3, unless those tests change too.
    ModelProject model;
    model.name = "Trainer";
    ModelSurface left_aileron = surface_named("Left aileron", SurfaceRole::aileron_left, 1, false);
    left_aileron.load = load_at(60);
    ModelSurface right_aileron = surface_named("Right aileron", SurfaceRole::aileron_right, 2, true);
    right_aileron.linkage.lg = 32;
    right_aileron.linkage.torq = 55;
    right_aileron.load = load_at(150);
    ModelSurface rudder = surface_named("Rudder", SurfaceRole::rudder, 4, false);
    // The servo arm is longer than the horn here. At the ends of the travel, 45 degrees from the
    // centre, the arm tip has moved about 30 × sin 45° = 21.2 mm along the rod, more than a 20 mm
    // horn can follow, hence "unreachable" in both columns.
    rudder.linkage.lc = 30;
    rudder.linkage.lg = 20;
    ModelSurface right_elevator = surface_named("Right elevator", SurfaceRole::elevator_right, 8, false);
    right_elevator.linkage.lg = 30.5;
    model.surfaces = {left_aileron, right_aileron, surface_named("Left flap", SurfaceRole::flap_left, 5, false),
                      surface_named("Right flap", SurfaceRole::flap_right, 6, true), rudder,
                      surface_named("Left elevator", SurfaceRole::elevator_left, 7, false), right_elevator};
    return model;
}

// Plays the user at the program's dialogs. The two callbacks in `services` record what was asked
// before they answer, so a test can check the questions as well as their outcome. File names are
// queued in `dialog_answers` and used up in order, while `question_answer` holds for each
// unsaved-changes question until a test sets another.
class ModelWindowTest : public AnalyserFixture {
protected:
    void SetUp() override {
        AnalyserFixture::SetUp();
        // A dialog beyond the queued answers gets an empty name. The check is needed because
        // takeFirst() must not be called on an empty list.
        services.answer_file = [this](FileDialogKind, const QString& caption) {
            dialogs << caption;
            return dialog_answers.isEmpty() ? QString() : dialog_answers.takeFirst();
        };
        services.answer_unsaved = [this](const QString& text, const QString&) {
            questions << text;
            return question_answer;
        };
    }

    void TearDown() override {
        // A test may end with unsaved edits and the answer still at cancel, which keeps the main
        // window open, or at save, which writes a file. Discard is put back before the base takes
        // the program down.
        question_answer = UnsavedAnswer::discard;
        AnalyserFixture::TearDown();
    }

    // EXPECT and not ASSERT, since ASSERT returns without a value and so cannot stand in a
    // function that has a result. The path is returned even when the write failed.
    QString saved_model(const QString& name, const ModelProject& model) {
        const QString path = folder.filePath(name);
        const auto failure = save_model_file(path.toStdString(), model);
        EXPECT_FALSE(failure) << failure->message;
        return path;
    }

    // Opens `model` through File > Open model, as a user does.
    void open_through_menu(const QString& path) {
        // Queued before the trigger, because the dialog is answered while the command runs. A path
        // the command never asks for stays in the queue and would answer a later dialog, so a test
        // that cancels commands has to clear the queue.
        dialog_answers << path;
        main_window().ui.OpenModel1->trigger();
    }

    // Reads what reached the disk, independently of the model the analyser holds. An unreadable
    // file is recorded as a failure and gives a default model, so std::get below is not reached
    // with an error inside.
    static ModelProject read_back(const QString& path) {
        const ModelReadResult read = read_model_file(path.toStdString());
        if (const auto* error = std::get_if<SetupError>(&read)) {
            ADD_FAILURE() << error->message;
            return {};
        }
        return std::get<ModelProject>(read);
    }

    ModelWindow& model_window() const { return *windows->model_window; }
    QTableWidget& table() const { return *model_window().ui.SurfaceTable; }
    // The placeholder tells a cell without an item from one with empty text: where a row expects
    // "", a cell that was never filled fails.
    QString cell(int row, int column) const {
        const QTableWidgetItem* item = table().item(row, column);
        return item ? item->text() : QString("(no cell)");
    }
    // For cells known to hold an item; unlike cell() it does not look for a null one.
    QColor cell_colour(int row, int column) const { return table().item(row, column)->foreground().color(); }
    // Selects as a click on the row would. Choosing the row that is already current signals no
    // change, so a test that wants a switch must come from another row.
    void choose_row(int row) { table().setCurrentCell(row, 0); }

    struct RowCase {
        const char* name;
        int row;
        QStringList cells;  // from the first column on
    };
    // Compares as many columns as the case lists, counted from the first, and goes on after a
    // mismatch so that one run reports every wrong cell.
    void expect_rows(std::span<const RowCase> rows) const {
        for (const RowCase& row_case : rows) {
            SCOPED_TRACE(row_case.name);
            for (int column = 0; column < row_case.cells.size(); ++column)
                EXPECT_EQ(cell(row_case.row, column), row_case.cells[column]) << "column " << column;
        }
    }

    QTemporaryDir folder;
    QStringList dialogs;
    QStringList dialog_answers;
    QStringList questions;
    UnsavedAnswer question_answer = UnsavedAnswer::discard;
};

// In the table's column order, which the RowCase cells follow too. The minus column is the surface
// at -100 %, servo 135 for an unreversed one, and the plus column is +100 %, servo 45. The
// differential agrees with the larger throw over the smaller: 28.7 / 26.1 gives 1.10 for the
// example's ailerons.
enum { name_col, role_col, channel_col, reverse_col, minus_col, plus_col, differential_col, load_col, pair_col };

const QColor red(200, 0, 0);
const QColor green(0, 128, 0);

// The surface figures were worked out with `varnet linkage --angle 45 --angle 135` (with
// --lg 32 for the right aileron, --lg 30.5 for the right elevator, --lc 30 --lg 20 for the
// rudder) and the peaks with
// `varnet linkage --sweep --span 400` and --speed 60, or --speed 150 --lg 32 --torq 55,
// apart from the program.
TEST_F(ModelWindowTest, openingAModelListsEverySurfaceWithItsTravelLoadAndPair) {
    start();
    open_through_menu(saved_model("trainer.vmodel", trainer()));
    ASSERT_TRUE(analyser->model_open());
    EXPECT_TRUE(model_window().isVisible());
    // ASSERT, because the colour checks below use the items of these rows directly.
    ASSERT_EQ(table().rowCount(), 7);
    const RowCase rows[] = {
        {"left aileron, its load covered, 3.05 mm from the right one's throws",
         0,
         {"Left aileron", "aileron-left", "1", "", "28.4°, 47.6 mm", "-27.8°, -46.7 mm", "1.02", "8.9 of 40 N.cm",
          "3.1 mm from Right aileron"}},
        {"right aileron, reversed, its load too much for the servo",
         1,
         {"Right aileron", "aileron-right", "2", "reversed", "-25.9°, -43.6 mm", "26.6°, 44.7 mm", "1.02",
          "48.6 of 55 N.cm", "3.1 mm from Left aileron"}},
        {"left flap, mirrored by the right one",
         2,
         {"Left flap", "flap-left", "5", "", "28.4°, 47.6 mm", "-27.8°, -46.7 mm", "", "", "matched within 0.5 mm"}},
        {"right flap", 3, {"Right flap", "flap-right", "6", "reversed", "-27.8°, -46.7 mm", "28.4°, 47.6 mm", "", "",
                           "matched within 0.5 mm"}},
        {"rudder out of reach at both ends",
         4,
         {"Rudder", "rudder", "4", "", "unreachable", "unreachable", "", "", ""}},
        {"right elevator, 0.8 mm from the left one: not matched, not yet a fault",
         6,
         {"Right elevator", "elevator-right", "8", "", "27.9°, 46.8 mm", "-27.3°, -45.9 mm", "", "",
          "0.8 mm from Left elevator"}},
    };
    expect_rows(rows);
    EXPECT_EQ(cell_colour(0, load_col), green);
    // Red although 48.6 is below 55: a load counts as too much before it reaches the full torque.
    // This one takes about 88 % of it, the green 8.9 of 40 about 22 %.
    EXPECT_EQ(cell_colour(1, load_col), red);
    // The pair figure is the larger gap between throws in the same direction, whichever column
    // they stand in: 47.6 against 44.7 and 46.7 against 43.6, so 3.1 mm. That gap is marked red;
    // the elevators' 0.8 mm is neither red nor "matched".
    EXPECT_EQ(cell_colour(0, pair_col), red);
    EXPECT_NE(cell_colour(2, pair_col), red);
    EXPECT_NE(cell_colour(6, pair_col), red);
    EXPECT_FALSE(analyser->model_changed());
    EXPECT_EQ(main_window().windowTitle(), "Varnet signal analyser - Trainer");
}

// The example that ships with the program, opened as the command line opens it. Its
// figures from `varnet linkage --lc 16 --lg 24.5 --abc 90 --ag 95 --lv 60 --hoff 150
// --voff 12 --torq 22 --angle 45 --angle 135` (and --sweep --speed 60 --span 450 for the
// peak), and for the elevator with --lc 18 --lg 25 --ag 90 --lv 70 --hoff 300 --voff 8.
TEST_F(ModelWindowTest, theExampleTrainerOpensWithItsMirroredAileronsMatched) {
    start();
    // The folder is a macro that must expand to a string literal, as it is joined to the file name
    // at compile time. No dialog is involved on this path.
    ASSERT_TRUE(windows->model->open_model(VARNET_EXAMPLES_FOLDER "/trainer.vmodel"));
    ASSERT_EQ(table().rowCount(), 4);
    const RowCase rows[] = {
        {"left aileron",
         0,
         {"Left aileron", "aileron-left", "1", "", "28.6°, 28.7 mm", "-25.8°, -26.1 mm", "1.10", "3.8 of 22 N.cm",
          "matched within 0.5 mm"}},
        {"elevator", 1, {"Elevator", "elevator", "2", "", "30.8°, 35.9 mm", "-30.3°, -35.4 mm", "", "", ""}},
        {"right aileron, its servo reversed",
         3,
         {"Right aileron", "aileron-right", "6", "reversed", "-25.8°, -26.1 mm", "28.6°, 28.7 mm", "1.10",
          "3.8 of 22 N.cm", "matched within 0.5 mm"}},
    };
    expect_rows(rows);
    EXPECT_EQ(analyser->monitored_channel(), 1) << "the first surface is the current one";
    EXPECT_EQ(analyser->parameters().lg.value, 24.5);
}

TEST_F(ModelWindowTest, theChosenSurfaceIsEditedByTheOtherWindowsAndKeepsItsEdits) {
    start();
    open_through_menu(saved_model("trainer.vmodel", trainer()));
    choose_row(1);
    EXPECT_EQ(analyser->current_surface(), 1u);
    EXPECT_EQ(analyser->parameters().lg.value, 32);
    EXPECT_EQ(analyser->monitored_channel(), 2);
    EXPECT_EQ(windows->geometry->ui.SB_lg->value(), 32);
    EXPECT_EQ(main_window().ui.Torq_label->text(), "55");

    windows->geometry->show();
    windows->geometry->ui.SB_lg->setValue(35);
    EXPECT_EQ(analyser->model().surfaces[1].linkage.lg, 35);
    EXPECT_TRUE(analyser->model_changed());
    EXPECT_TRUE(main_window().windowTitle().endsWith("*")) << main_window().windowTitle().toStdString();
    EXPECT_NE(cell(1, plus_col), "26.6°, 44.7 mm") << "the table follows the edit";

    // Going to the other surface and back shows that a switch loads the chosen linkage without
    // writing the previous one over it.
    choose_row(0);
    EXPECT_EQ(analyser->parameters().lg.value, 30);
    EXPECT_EQ(windows->geometry->ui.SB_lg->value(), 30);
    EXPECT_EQ(main_window().ui.Torq_label->text(), "40");
    choose_row(1);
    EXPECT_EQ(analyser->parameters().lg.value, 35);
    EXPECT_EQ(analyser->model().surfaces[0].linkage.lg, 30) << "the other surface kept its own";
}

TEST_F(ModelWindowTest, theFieldsEditTheSurfaceAndRefuseWhatTheFileCouldNotHold) {
    start();
    open_through_menu(saved_model("trainer.vmodel", trainer()));
    ModelWindow& window = model_window();
    choose_row(2);
    window.ui.ChannelBox->setValue(9);
    EXPECT_EQ(analyser->model().surfaces[2].channel, 9);
    EXPECT_EQ(analyser->monitored_channel(), 9) << "the current surface's channel drives the main window";
    window.ui.ReverseBox->setChecked(true);
    EXPECT_TRUE(analyser->model().surfaces[2].reverse);
    EXPECT_EQ(cell(2, minus_col), "-27.8°, -46.7 mm");
    window.ui.RoleBox->setCurrentIndex(window.ui.RoleBox->findText("elevator"));
    // Setting the index from code does not emit activated(), which Qt keeps for a user's choice,
    // so the test emits it. The same goes for editingFinished() below. The channel and reverse
    // fields need no such help, since their setters emit the change signals.
    emit window.ui.RoleBox->activated(window.ui.RoleBox->currentIndex());
    EXPECT_EQ(analyser->model().surfaces[2].role, SurfaceRole::elevator);
    EXPECT_EQ(cell(3, pair_col), "") << "the right flap has lost its partner";

    window.ui.NameEdit->setText("Rudder");
    // Row 4 already bears the name "Rudder". The refusal has to leave the model as it was, give
    // one message and put the old name back in the field.
    emit window.ui.NameEdit->editingFinished();
    EXPECT_EQ(analyser->model().surfaces[2].name, "Left flap");
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("Rudder")) << messages[0].toStdString();
    EXPECT_EQ(window.ui.NameEdit->text(), "Left flap");
}

// Three surfaces at default linkages: channel 1 at +100 % drives the first to servo 45,
// channel 2 at -100 % the second to 135; the third is reversed on channel 1 and goes to
// 135 too. Angles from `varnet linkage --angle 45 --angle 135`.
TEST_F(ModelWindowTest, inMonitorEverySurfaceFollowsItsOwnChannel) {
    // Index 0 is channel 1. Channels not set below stay at the centre.
    std::vector<std::uint16_t> values(channel_count, centre_value);
    values[0] = centre_value + channel_full_travel;
    values[1] = centre_value - channel_full_travel;
    stream_to_chosen_port(values);
    start();
    ModelProject model;
    model.surfaces = {surface_named("One", SurfaceRole::other, 1, false),
                      surface_named("Two", SurfaceRole::other, 2, false),
                      surface_named("One reversed", SurfaceRole::other, 1, true)};
    open_through_menu(saved_model("three.vmodel", model));
    main_window().ui.MonManB->click();
    ASSERT_TRUE(analyser->monitoring);
    const auto& live = analyser->surfaces_live;
    ASSERT_EQ(live.size(), 3u);
    // Only the first surface is waited for. The checks that follow do not wait, so the refresh
    // that poses the first surface must pose the others as well.
    QTRY_COMPARE_WITH_TIMEOUT(live[0]->pose.servo_angle, 45.0, 5000);
    EXPECT_NEAR(live[0]->pose.surf_angle, -27.836580113053216, 1e-9);
    EXPECT_NEAR(live[1]->pose.servo_angle, 135.0, 1e-9);
    EXPECT_NEAR(live[1]->pose.surf_angle, 28.396717656512536, 1e-9);
    EXPECT_NEAR(live[2]->pose.servo_angle, 135.0, 1e-9);
    EXPECT_NEAR(live[2]->pose.surf_angle, 28.396717656512536, 1e-9);
    EXPECT_NEAR(analyser->pose.surf_angle, -27.836580113053216, 1e-9) << "the main window drives the current one";
    // The views are drawn from those poses: two alike, the first turned the other way.
    EXPECT_EQ(live[1]->picture.view.image(), live[2]->picture.view.image());
    EXPECT_NE(live[0]->picture.view.image(), live[1]->picture.view.image());

    // The current surface reversed: the main window's servo turns the other way as well.
    model_window().ui.ReverseBox->setChecked(true);
    QTRY_COMPARE_WITH_TIMEOUT(analyser->pose.servo_angle, 135.0, 5000);
    EXPECT_NEAR(analyser->pose.surf_angle, 28.396717656512536, 1e-9);

    // Back in MANUAL the others rest at the centre; the current one follows the scroll bar.
    main_window().ui.MonManB->click();
    ASSERT_FALSE(analyser->monitoring);
    // The first surface is still reversed here, yet the bar at 45 gives servo 90 - 45 = 45:
    // reversal turns the channel's signal, not the scroll bar's.
    main_window().ui.SB_servoman->setValue(45);
    EXPECT_NEAR(live[0]->pose.servo_angle, 45.0, 1e-9);
    EXPECT_NEAR(live[0]->pose.surf_angle, -27.836580113053216, 1e-9);
    for (const std::size_t resting : {1u, 2u}) {
        SCOPED_TRACE(resting);
        EXPECT_EQ(live[resting]->pose.servo_angle, 90.0);
    }
}

TEST_F(ModelWindowTest, newModelStartsFromTheSetupInUseAndSaveAsWritesIt) {
    start();
    analyser->choose_monitored_channel(3);
    windows->geometry->ui.SB_lc->setValue(25);
    main_window().ui.NewModel1->trigger();
    ASSERT_TRUE(analyser->model_open());
    ASSERT_EQ(analyser->model().surfaces.size(), 1u);
    const ModelSurface& first = analyser->model().surfaces[0];
    EXPECT_EQ(first.name, "Surface 1");
    EXPECT_EQ(first.role, SurfaceRole::other);
    EXPECT_EQ(first.channel, 3);
    EXPECT_EQ(first.linkage.lc, 25);
    EXPECT_TRUE(model_window().isVisible());
    EXPECT_EQ(main_window().windowTitle(), "Varnet signal analyser - New model");

    const QString path = folder.filePath("glider");
    dialog_answers << path;
    main_window().ui.SaveModelAs1->trigger();
    EXPECT_EQ(read_back(path + ".vmodel").surfaces, analyser->model().surfaces);
    EXPECT_EQ(main_window().windowTitle(), "Varnet signal analyser - glider");
    // The whole list is compared, so the test needs settings that hold no recent model when it
    // starts.
    EXPECT_EQ(recent_models(), QStringList{path + ".vmodel"});

    windows->geometry->ui.SB_lc->setValue(28);
    EXPECT_EQ(main_window().windowTitle(), "Varnet signal analyser - glider*");
    main_window().ui.SaveModel1->trigger();
    // The one dialog is that of Save as.
    EXPECT_EQ(dialogs.size(), 1) << "Save model writes to its file without asking";
    EXPECT_EQ(read_back(path + ".vmodel").surfaces[0].linkage.lc, 28);
    EXPECT_EQ(main_window().windowTitle(), "Varnet signal analyser - glider");
}

TEST_F(ModelWindowTest, unsavedChangesAreAskedAboutBeforeTheyAreLost) {
    start();
    const QString trainer_file = saved_model("trainer.vmodel", trainer());
    const QString other_file = saved_model("other.vmodel", ModelProject{"Other", "", {trainer().surfaces[4]}, ""});
    open_through_menu(trainer_file);
    windows->geometry->ui.SB_lc->setValue(25);
    ASSERT_TRUE(analyser->model_changed());
    const struct {
        // At this point the trainer is the one recent model, so the third command reopens the file
        // that is already open. That would lose the edits too, and must ask as well.
        const char* name;
        std::function<void()> command;
    } commands[] = {
        {"new model", [this] { main_window().ui.NewModel1->trigger(); }},
        {"open model", [this, other_file] { open_through_menu(other_file); }},
        {"recent model", [this] { main_window().ui.RecentModels1->actions().value(0)->trigger(); }},
        {"quit", [this] { main_window().close(); }},
    };
    question_answer = UnsavedAnswer::cancel;
    for (const auto& command : commands) {
        SCOPED_TRACE(command.name);
        questions.clear();
        dialog_answers.clear();
        command.command();
        EXPECT_EQ(questions, QStringList{"The model \"Trainer\" has unsaved changes. Save them first?"});
        EXPECT_EQ(analyser->model().name, "Trainer");
        EXPECT_EQ(analyser->model().surfaces[0].linkage.lc, 25);
        EXPECT_TRUE(main_window().isVisible());
    }
    // The trainer has a file, so saving asks for no name and the queued path is left for the Open
    // dialog.
    question_answer = UnsavedAnswer::save;
    open_through_menu(other_file);
    EXPECT_EQ(analyser->model().name, "Other");
    EXPECT_EQ(read_back(trainer_file).surfaces[0].linkage.lc, 25) << "saved before the other was opened";
    EXPECT_EQ(recent_models(), (QStringList{other_file, trainer_file}));
}

TEST_F(ModelWindowTest, aFileThatIsNoModelIsSaidAndChangesNothing) {
    start();
    open_through_menu(saved_model("trainer.vmodel", trainer()));
    const QString bad = folder.filePath("broken.vmodel");
    QFile file(bad);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{ \"format\": \"varnet model\", ");
    file.close();
    // The expected message comes from the reader itself, so its wording may change without
    // breaking this test.
    const ModelReadResult read = read_model_file(bad.toStdString());
    ASSERT_TRUE(std::holds_alternative<SetupError>(read));
    messages.clear();
    open_through_menu(bad);
    EXPECT_EQ(messages, QStringList{"Open model: " + QString::fromStdString(std::get<SetupError>(read).message)});
    EXPECT_EQ(analyser->model().name, "Trainer");
    // The file must still be the trainer's, or the next Save model would write the trainer over
    // the broken file.
    EXPECT_EQ(analyser->model_on_disk.file, QFileInfo(folder.filePath("trainer.vmodel")).absoluteFilePath());
}

TEST_F(ModelWindowTest, surfacesAreAddedFromTheLinkageOrASetupRemovedAndSavedAsSetups) {
    start();
    open_through_menu(saved_model("trainer.vmodel", trainer()));
    ModelWindow& window = model_window();
    choose_row(1);
    window.ui.AddB->click();
    ASSERT_EQ(analyser->model().surfaces.size(), 8u);
    // Used before the next surface is added, since growing the list may move its elements.
    const ModelSurface& added = analyser->model().surfaces[7];
    EXPECT_EQ(added.name, "Surface 8");
    EXPECT_EQ(added.linkage.lg, 32) << "from the current linkage";
    EXPECT_EQ(added.channel, 3) << "the first channel no surface uses";
    EXPECT_EQ(table().rowCount(), 8);

    ServoSetup setup;
    setup.name = "Elevator servo";
    setup.linkage.lc = 18;
    setup.channel = 7;
    const QString setup_file = folder.filePath("elevator.vservo");
    ASSERT_FALSE(save_setup_file(setup_file.toStdString(), setup));
    dialog_answers << setup_file;
    window.ui.AddSetupB->click();
    ASSERT_EQ(analyser->model().surfaces.size(), 9u);
    EXPECT_EQ(analyser->model().surfaces[8].name, "Elevator servo");
    EXPECT_EQ(analyser->model().surfaces[8].linkage.lc, 18);
    // Channel 7 is the left elevator's already: a setup keeps its own channel, whereas a surface
    // made from the linkage gets a free one.
    EXPECT_EQ(analyser->model().surfaces[8].channel, 7);

    choose_row(8);
    const QString saved_setup = folder.filePath("copy");
    dialog_answers << saved_setup;
    window.ui.SaveSetupB->click();
    const SetupReadResult read = read_setup_file((saved_setup + ".vservo").toStdString());
    // The message is evaluated on failure alone, so std::get<SetupError> does not throw when the
    // read succeeded.
    ASSERT_TRUE(std::holds_alternative<ServoSetup>(read)) << std::get<SetupError>(read).message;
    EXPECT_EQ(std::get<ServoSetup>(read).linkage.lc, 18);
    EXPECT_EQ(std::get<ServoSetup>(read).name, "Elevator servo");

    window.ui.RemoveB->click();
    ASSERT_EQ(analyser->model().surfaces.size(), 8u);
    // The last row was removed, so the one before it takes over: index 7, the surface added with
    // the 32 mm horn.
    EXPECT_EQ(analyser->current_surface(), 7u) << "the neighbour becomes current";
    EXPECT_EQ(analyser->parameters().lg.value, 32);
    EXPECT_EQ(table().rowCount(), 8);
    // One view for each surface. The count is taken right after the click, so the removed view
    // must be gone by then and not wait for the event loop.
    EXPECT_EQ(window.findChildren<ImageBox*>().size(), 8);
}

TEST_F(ModelWindowTest, noSurfaceIsAddedBeyondSixteenNorTheLastRemoved) {
    start();
    ModelProject model;
    model.surfaces = {surface_named("Only", SurfaceRole::other, 1, false)};
    open_through_menu(saved_model("one.vmodel", model));
    ModelWindow& window = model_window();
    EXPECT_FALSE(window.ui.RemoveB->isEnabled());
    // Called directly because a disabled button ignores clicks: the method has to keep the limit
    // by itself. add_surface() below is tested the same way.
    window.remove_surface();
    EXPECT_EQ(analyser->model().surfaces.size(), 1u);
    while (window.ui.AddB->isEnabled() && analyser->model().surfaces.size() < 20) window.ui.AddB->click();
    // The loop gives up at 20 surfaces, so a button that stayed enabled would fail here and not
    // hang the test.
    EXPECT_EQ(analyser->model().surfaces.size(), model_max_surfaces);
    EXPECT_FALSE(window.ui.AddSetupB->isEnabled());
    window.add_surface();
    EXPECT_EQ(analyser->model().surfaces.size(), model_max_surfaces);
    EXPECT_FALSE(check_model(analyser->model())) << *check_model(analyser->model());
    EXPECT_EQ(window.findChildren<ImageBox*>().size(), 16);
}

}  // namespace
}  // namespace varnet::testing
