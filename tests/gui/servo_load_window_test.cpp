// SPDX-License-Identifier: GPL-3.0-or-later
// The Servo load window: it follows the main window's servo in MANUAL and MONITOR and
// its geometry at the next refresh, judges a weak and a strong servo, and keeps its
// inputs in the servo setup file.
#include "analyser_fixture.h"
#include "layout_check.h"

#include "model/linkage_parameters.h"
#include "model/linkage_solver.h"
#include "model/servo_load.h"
#include "widgets/file_dialog.h"
#include "platform/number_format.h"
#include "serial/channel_table.h"
#include "serial/serial_link.h"
#include "setup/servo_setup.h"
#include "windows/geometry_window.h"
#include "windows/load_plot.h"
#include "windows/servo_load_window.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <memory>
#include <optional>
#include <variant>

namespace varnet::testing {
namespace {

// Uses the system locale's decimal point, so an expected text matches the window's labels on a
// machine that writes 1,5 as well as on one that writes 1.5.
QString fixed(double value, int decimals) {
    return QString::fromStdString(format_fixed(value, decimals, QLocale::system().decimalPoint().toStdString()));
}

// The torque the air asks of the servo at `servo_angle`, solved apart from the window
// for the analyser's linkage and load inputs.
double needed_at(const Analyser& analyser, double servo_angle) {
    // rest_layout fills the state for these parameters first; only then is the servo turned to the
    // asked angle and the linkage solved from there. The failed solve is an EXPECT because ASSERT
    // macros cannot be used in a function that returns a value.
    const LinkageParameters& params = analyser.parameters();
    LinkageState state;
    rest_layout(params, state);
    state.servo_angle = servo_angle;
    solve_linkage(params, state);
    EXPECT_FALSE(state.linkage_error) << "servo angle " << servo_angle;
    return air_load(analyser.load_inputs(), params, state, linkage_statics(params, state)).servo_torque_needed_ncm;
}

// The fixture has the same name as the window class it tests. Inside this namespace the plain name
// means the fixture, so the window's type must be written with a leading ::.
class ServoLoadWindow : public AnalyserFixture {
protected:
    // Started and opened from the View menu, as a user does.
    void open_window() {
        start();
        // Found by its object name, so a missing item ends in the message below and not in a call
        // through a null pointer.
        auto* item = main_window().findChild<QAction*>("ServoLoad1");
        ASSERT_TRUE(item) << "no Servo load item in the View menu";
        item->trigger();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&load_window()));
    }

    ::ServoLoadWindow& load_window() const { return *windows->servo_load; }
    GeometryWindow& geometry() const { return *windows->geometry; }

    // The window shows the pose of `servo_angle`: its command on the plot and the
    // torque needed there.
    void expect_pose_of(double servo_angle) const {
        // The expected command is worked out from the angle, so callers give only the servo angle.
        // An empty now_percent becomes NAN, which equals nothing, so a plot without a pose fails
        // the check.
        const double percent = input_signal(servo_angle).percent;
        EXPECT_DOUBLE_EQ(load_window().ui.Plot->curves().now_percent.value_or(NAN), percent);
        // Only the start of the label is compared, with the percentage in whole numbers and the
        // torque to one decimal. What follows depends on the pose, such as the note for one beyond
        // the travel.
        const QString expected =
            QString("At %1 %: needs %2 N.cm").arg(fixed(percent, 0), fixed(needed_at(*analyser, servo_angle), 1));
        EXPECT_TRUE(load_window().ui.PoseLabel->text().startsWith(expected))
            << load_window().ui.PoseLabel->text().toStdString() << " instead of " << expected.toStdString();
    }

    // Returns the path exactly as the dialog answers it, so give the name with its .vservo ending;
    // the lambda keeps its own copy of the path because it stays in the services after this
    // function returns.
    QString save_as(const QString& name) {
        const QString path = files.filePath(name);
        services.answer_file = [path](FileDialogKind, const QString&) { return path; };
        main_window().ui.Saveservoas1->trigger();
        return path;
    }

    void load(const QString& path) {
        services.answer_file = [path](FileDialogKind, const QString&) { return path; };
        main_window().ui.Loadservo1->trigger();
    }

    // Compares to within a few units in the last place, so a value rounded on its way through the
    // file or the window shows up. All five are EXPECTs, so one run reports each input that
    // differs.
    static void expect_inputs(const AirLoadInputs& seen, const AirLoadInputs& expected) {
        EXPECT_DOUBLE_EQ(seen.speed_kmh, expected.speed_kmh);
        EXPECT_DOUBLE_EQ(seen.span_mm, expected.span_mm);
        EXPECT_DOUBLE_EQ(seen.density, expected.density);
        EXPECT_DOUBLE_EQ(seen.hinge_factor, expected.hinge_factor);
        EXPECT_DOUBLE_EQ(seen.safety_factor, expected.safety_factor);
    }

    // Made anew for each test and removed with its contents when the fixture goes.
    QTemporaryDir files;
};

// The rows build on each other: the longer surface of the fourth row is still in place when the
// fifth makes the servo weaker. The expected values are therefore read from the analyser at each
// row, not written in the table.
TEST_F(ServoLoadWindow, followsTheManualScrollBarAndTheGeometryAtTheNextRefresh) {
    open_window();
    const struct {
        const char* name;
        int bar;
        // Runs before the servo bar moves; left empty where the row needs no change of geometry,
        // and an empty function tests as false.
        std::function<void()> before;
    } cases[] = {
        {"full left", -45, {}},
        {"centre", 0, {}},
        {"right", 30, {}},
        // The refresh that rebuilds a changed geometry puts the servo back at the centre;
        // the bar then moves it on the new geometry.
        {"longer surface", 20, [this] { geometry().ui.SB_lv->setValue(180); main_window().ui.RedrawB->click(); }},
        {"weaker servo", -20, [this] { geometry().ui.SB_torq->setValue(12); main_window().ui.RedrawB->click(); }},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        if (row.before) row.before();
        main_window().ui.SB_servoman->setValue(row.bar);
        // The bar counts away from the centre at 90 degrees and against the angle: bar 30 is a
        // servo angle of 60, bar -45 one of 135.
        expect_pose_of(90.0 - row.bar);
        EXPECT_TRUE(load_window().ui.PeakLabel->text().endsWith(
            QString("the servo has %1 N.cm").arg(fixed(analyser->parameters().torq.value, 0))))
            << load_window().ui.PeakLabel->text().toStdString();
        // The servo's own torque is checked in both places that show it, the end of the peak text
        // and the plot. In the last row both must have gone to 12.
        EXPECT_DOUBLE_EQ(load_window().ui.Plot->curves().servo_torque, analyser->parameters().torq.value);
    }
}

TEST_F(ServoLoadWindow, followsTheTransmitterInMonitor) {
    // The first value differs from the eleven others, so a window that followed another channel
    // would show a different command.
    constexpr std::uint8_t channel_one = 60;
    ASSERT_NO_FATAL_FAILURE(
        stream_to_chosen_port({channel_one, 131, 131, 131, 131, 131, 131, 131, 131, 131, 131, 131}));
    open_window();
    // Switches by a click on the mode button, as a user does; the flag is asserted first, since
    // without monitoring the wait below could only run out.
    QTest::mouseClick(main_window().ui.MonManB, Qt::LeftButton);
    ASSERT_TRUE(analyser->monitoring);

    const double servo_angle = servo_angle_of_channel(channel_one, cable_scale);
    const double percent = input_signal(servo_angle).percent;
    // Frames come in through the event loop, so the test waits up to five seconds for the exact
    // command. An empty now_percent compares unequal to a number and simply keeps the wait going.
    EXPECT_TRUE(QTest::qWaitFor([&] { return load_window().ui.Plot->curves().now_percent == percent; }, 5000))
        << "the window stays at " << load_window().ui.Plot->curves().now_percent.value_or(NAN) << " %";
    expect_pose_of(servo_angle);
}

// The manual bar reaches 124 %, past the travel the peak is taken over: the line for
// the pose then says why it may need more than the peak.
TEST_F(ServoLoadWindow, aPoseBeyondTheTravelSaysThePeakLeavesItOut) {
    open_window();
    load_window().ui.SpeedBox->setValue(150);
    // Full travel is 45 on the bar, so 56 gives 56 / 45, about 124 %. The row at -45 stands
    // exactly on the limit and must not carry the note.
    for (const int bar : {-56, -45, 30, 56}) {
        SCOPED_TRACE("bar at " + std::to_string(bar));
        main_window().ui.SB_servoman->setValue(bar);
        const QString pose = load_window().ui.PoseLabel->text();
        EXPECT_EQ(pose.contains("beyond ±100 %, the travel the peak is taken over"), std::abs(bar) > 45)
            << pose.toStdString();
    }
}

// Temperatures come to a tenth of a degree, as the weather gives them.
TEST_F(ServoLoadWindow, theAtmosphereTakesATenthOfADegree) {
    open_window();
    // The atmosphere is chosen before its boxes are filled, so that the density comes from
    // altitude and temperature.
    load_window().ui.AtmosphereRadio->click();
    load_window().ui.AltitudeBox->setValue(800);
    load_window().ui.TemperatureBox->setValue(8.5);
    EXPECT_DOUBLE_EQ(load_window().ui.TemperatureBox->value(), 8.5);
    // The tolerance is half a step in the third decimal. The next check proves it fine enough:
    // half a degree moves the density by more than 0.001, so a box that cut 8.5 to 8 would fail
    // here.
    EXPECT_NEAR(analyser->load_inputs().density, standard_atmosphere_density(800, 8.5), 0.0005);
    EXPECT_GT(std::abs(standard_atmosphere_density(800, 8.5) - standard_atmosphere_density(800, 8)), 0.001)
        << "the case cannot tell 8.5 from 8";
}

TEST_F(ServoLoadWindow, tellsAWeakServoFromAStrongOne) {
    open_window();
    const struct {
        const char* name;
        int torque;
        double speed_kmh;
        bool enough;
        const char* verdict_start;
        QColor colour;
    } cases[] = {
        {"9 g servo in a fast dive", 5, 250, false, "too weak: ", QColor(200, 0, 0)},
        {"standard servo at a slow glide", 100, 40, true, "enough: ", QColor(0, 128, 0)},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // No redraw is clicked in this test. The torque goes in before the speed, so whatever the
        // speed edit works out again already has the new servo.
        geometry().ui.SB_torq->setValue(row.torque);
        load_window().ui.SpeedBox->setValue(row.speed_kmh);
        // Taken only after both inputs of the row are set, because it reads the analyser's present
        // values.
        const LoadPeak peak = load_peak_over_travel(analyser->load_inputs(), analyser->parameters());
        // Guards the table itself: if the model changed so that a row no longer was weak or
        // strong, this would say so before the texts are blamed.
        EXPECT_EQ(peak.covered, row.enough) << "the case does not test what it says";
        const QString verdict = load_window().ui.VerdictLabel->text();
        // The ratio is what the servo has over what the peak needs. A servo of 5 N.cm against a
        // peak of 10 would read 0.5 × needed.
        EXPECT_TRUE(verdict.startsWith(QString(row.verdict_start) + fixed(row.torque / peak.servo_torque_needed_ncm, 1) +
                                       " × needed"))
            << verdict.toStdString();
        // The test never touches the safety box, so 1.5 is the factor the window starts with.
        EXPECT_TRUE(verdict.contains("safety factor " + fixed(1.5, 1))) << verdict.toStdString();
        EXPECT_EQ(load_window().ui.VerdictLabel->palette().color(QPalette::WindowText), row.colour);
        EXPECT_TRUE(load_window().ui.PeakLabel->text().startsWith(
            QString("Peak needed: %1 N.cm at %2 %")
                .arg(fixed(peak.servo_torque_needed_ncm, 1), fixed(peak.command_percent, 0))))
            << load_window().ui.PeakLabel->text().toStdString();
    }
    // A longer text grows the window once its layout has run.
    static_cast<void>(QTest::qWaitFor([this] { return layout_faults(load_window()).isEmpty(); }, 2000));
    // The wait's result is dropped on purpose: if the time ran out, this second look gives the
    // faults by name for the message.
    const QStringList faults = layout_faults(load_window());
    EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
    ASSERT_TRUE(load_window().grab().save(image_path("servo-load-weak-and-strong.png")));
}

// Positions of the Geometry window's rest-angle bars and of the manual servo bar.
struct BarPositions {
    // These are bar positions, not angles: each is 90 minus the angle it sets, arm for abc, horn
    // for ag and servo for the servo angle.
    int arm;
    int horn;
    int servo;
};

// The first positions, over a few rest angles, where the model finds `wanted` near its
// dead centre, from the linkage `start`.
std::optional<BarPositions> find_pose_near(const LinkageParameters& start, DeadCentre wanted) {
    // Zero comes first in both loops, so upright rest angles are preferred. At most 9 pairs of
    // rest angles with 91 servo positions each are tried.
    for (const int arm : {0, -40, 40}) {
        for (const int horn : {0, -40, 40}) {
            // A fresh copy for each pair. Both rest angles are overwritten, so it does not matter
            // that an earlier row of the test left others in the analyser; an arm bar of -40, for
            // example, gives abc 130.
            LinkageParameters params = start;
            params.abc.value = 90 - arm;
            params.ag.value = 90 - horn;
            LinkageState state;
            rest_layout(params, state);
            for (int bar = -45; bar <= 45; ++bar) {
                state.servo_angle = 90 - bar;
                solve_linkage(params, state);
                // A pose the linkage cannot reach is passed over before its statics are asked for.
                // When `none` is wanted, the first solved pose away from both dead centres is
                // taken.
                if (!state.linkage_error && linkage_statics(params, state).dead_centre == wanted)
                    return BarPositions{arm, horn, bar};
            }
        }
    }
    return std::nullopt;
}

TEST_F(ServoLoadWindow, warnsOfTheDeadCentreOfThePoseNow) {
    open_window();
    const struct {
        const char* name;
        DeadCentre dead_centre;
        const char* text_start;
        QColor colour;
    } cases[] = {
        {"horn", DeadCentre::horn, "The horn is near its dead centre", QColor(200, 0, 0)},
        {"arm", DeadCentre::arm, "The servo arm is near its dead centre", QColor(170, 90, 0)},
        {"none", DeadCentre::none, "No joint near its dead centre", QPalette().color(QPalette::WindowText)},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const std::optional<BarPositions> bars = find_pose_near(analyser->parameters(), row.dead_centre);
        if (!bars) {
            // Records the failure and goes on, so the remaining dead centres are still tested.
            ADD_FAILURE() << "no such pose to show";
            continue;
        }
        // The order matters: the rest angles first, then the redraw that rebuilds the geometry and
        // centres the servo, and the servo bar last, or the redraw would undo the pose.
        geometry().ui.SB_abc->setValue(bars->arm);
        geometry().ui.SB_ag->setValue(bars->horn);
        main_window().ui.RedrawB->click();
        main_window().ui.SB_servoman->setValue(bars->servo);
        EXPECT_TRUE(load_window().ui.DeadCentreLabel->text().startsWith(row.text_start))
            << load_window().ui.DeadCentreLabel->text().toStdString();
        // For `none` the expected colour is the application's ordinary text colour, so a warning
        // colour left over from the row before would fail.
        EXPECT_EQ(load_window().ui.DeadCentreLabel->palette().color(QPalette::WindowText), row.colour);
        // The window takes the size of its longer texts once the event loop lays it out;
        // the faults below say what stayed wrong when it does not.
        static_cast<void>(QTest::qWaitFor([this] { return layout_faults(load_window()).isEmpty(); }, 2000));
        const QStringList faults = layout_faults(load_window());
        EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
        // The row's name goes into the image's file name, so names in the table must be unique and
        // fit for a file.
        ASSERT_TRUE(load_window().grab().save(image_path(QString("servo-load-dead-centre-%1.png").arg(row.name))));
    }
}

TEST_F(ServoLoadWindow, keepsItsInputsInTheSetupFile) {
    open_window();
    // Saved before any input is touched, because the last row below needs a file that has no load
    // in it.
    const QString untouched = save_as("untouched.vservo");
    QFile untouched_file(untouched);
    ASSERT_TRUE(untouched_file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(untouched_file.readAll().contains("\"load\"")) << "a window never used adds nothing to the file";

    AirLoadInputs edited;
    edited.speed_kmh = 85;
    edited.span_mm = 520;
    edited.hinge_factor = 1.25;
    edited.safety_factor = 2;
    load_window().ui.SpeedBox->setValue(edited.speed_kmh);
    EXPECT_TRUE(windows->setup->setup_changed()) << "an input edited marks the setup changed";
    EXPECT_TRUE(main_window().windowTitle().endsWith("*")) << main_window().windowTitle().toStdString();
    load_window().ui.SpanBox->setValue(edited.span_mm);
    load_window().ui.AtmosphereRadio->click();
    load_window().ui.AltitudeBox->setValue(1500);
    load_window().ui.TemperatureBox->setValue(5);
    EXPECT_NEAR(analyser->load_inputs().density, standard_atmosphere_density(1500, 5), 0.0005);
    // Taken from the analyser and not from the formula: the file is compared far more strictly
    // than the 0.0005 allowed above.
    edited.density = analyser->load_inputs().density;
    load_window().ui.HingeBox->setValue(edited.hinge_factor);
    load_window().ui.SafetyBox->setValue(edited.safety_factor);
    const QString with_load = save_as("with-load.vservo");
    EXPECT_FALSE(windows->setup->setup_changed());
    // Reads the file with the setup reader directly, so the check does not lean on the window that
    // wrote it.
    const SetupReadResult read = read_setup_file(with_load.toStdString());
    // The message is evaluated only when the assertion fails, and then the variant does hold the
    // error.
    ASSERT_TRUE(std::holds_alternative<ServoSetup>(read)) << std::get<SetupError>(read).message;
    ASSERT_TRUE(std::get<ServoSetup>(read).load);
    expect_inputs(*std::get<ServoSetup>(read).load, edited);

    const struct {
        const char* name;
        QString file;
        AirLoadInputs expected;
    } cases[] = {
        {"a file with a load brings it back", with_load, edited},
        {"a file without a load brings the defaults back", untouched, Analyser::default_load_inputs()},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // Moves speed and safety factor away from what either row expects, so the values checked
        // afterwards can only have come from the load.
        load_window().ui.SpeedBox->setValue(150);
        load_window().ui.SafetyBox->setValue(3);
        load(row.file);
        expect_inputs(analyser->load_inputs(), row.expected);
        EXPECT_DOUBLE_EQ(load_window().ui.SpeedBox->value(), row.expected.speed_kmh);
        // Loading fills the same boxes a user edits, yet it must not count as an edit.
        EXPECT_FALSE(windows->setup->setup_changed());
    }
}

}  // namespace
}  // namespace varnet::testing
