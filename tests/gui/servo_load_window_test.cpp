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

QString fixed(double value, int decimals) {
    return QString::fromStdString(format_fixed(value, decimals, QLocale::system().decimalPoint().toStdString()));
}

// The torque the air asks of the servo at `servo_angle`, solved apart from the window.
double needed_at(double servo_angle) {
    LinkageState state;
    rest_layout(linkage_params, state, nullptr);
    state.servo_angle = servo_angle;
    solve_linkage(linkage_params, state, nullptr);
    EXPECT_FALSE(state.linkage_error) << "servo angle " << servo_angle;
    return air_load(ServoLoad->inputs(), linkage_params, state, linkage_statics(linkage_params, state))
        .servo_torque_needed_ncm;
}

class ServoLoadWindow : public AnalyserFixture {
protected:
    // Started and opened from the View menu, as a user does.
    void open_window() {
        start();
        QAction* item = nullptr;
        for (QAction* action : Form1->ui.View1->actions()) {
            if (action->text() == "Servo load") item = action;
        }
        ASSERT_TRUE(item) << "no Servo load item in the View menu";
        item->trigger();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(ServoLoad));
    }

    // The window shows the pose of `servo_angle`: its command on the plot and the
    // torque needed there.
    static void expect_pose_of(double servo_angle) {
        const double percent = input_signal(servo_angle).percent;
        EXPECT_DOUBLE_EQ(ServoLoad->ui.Plot->curves().now_percent.value_or(NAN), percent);
        const QString expected =
            QString("At %1 %: needs %2 N.cm").arg(fixed(percent, 0), fixed(needed_at(servo_angle), 1));
        EXPECT_TRUE(ServoLoad->ui.PoseLabel->text().startsWith(expected))
            << ServoLoad->ui.PoseLabel->text().toStdString() << " instead of " << expected.toStdString();
    }

    QString save_as(const QString& name) {
        const QString path = files.filePath(name);
        file_dialog_override = [path](FileDialogKind, const QString&) { return path; };
        Form1->ui.Saveservoas1->trigger();
        return path;
    }

    void load(const QString& path) {
        file_dialog_override = [path](FileDialogKind, const QString&) { return path; };
        Form1->ui.Loadservo1->trigger();
    }

    static void expect_inputs(const AirLoadInputs& seen, const AirLoadInputs& expected) {
        EXPECT_DOUBLE_EQ(seen.speed_kmh, expected.speed_kmh);
        EXPECT_DOUBLE_EQ(seen.span_mm, expected.span_mm);
        EXPECT_DOUBLE_EQ(seen.density, expected.density);
        EXPECT_DOUBLE_EQ(seen.hinge_factor, expected.hinge_factor);
        EXPECT_DOUBLE_EQ(seen.safety_factor, expected.safety_factor);
    }

    QTemporaryDir files;
};

TEST_F(ServoLoadWindow, followsTheManualScrollBarAndTheGeometryAtTheNextRefresh) {
    open_window();
    const struct {
        const char* name;
        int bar;
        std::function<void()> before;
    } cases[] = {
        {"full left", -45, {}},
        {"centre", 0, {}},
        {"right", 30, {}},
        // The refresh that rebuilds a changed geometry puts the servo back at the centre;
        // the bar then moves it on the new geometry.
        {"longer surface", 20, [] { Geometry->ui.SB_lv->setValue(180); Form1->ui.RedrawB->click(); }},
        {"weaker servo", -20, [] { Geometry->ui.SB_torq->setValue(12); Form1->ui.RedrawB->click(); }},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        if (row.before) row.before();
        Form1->ui.SB_servoman->setValue(row.bar);
        expect_pose_of(90.0 - row.bar);
        EXPECT_TRUE(ServoLoad->ui.PeakLabel->text().endsWith(
            QString("the servo has %1 N.cm").arg(fixed(linkage_params.torq.value, 0))))
            << ServoLoad->ui.PeakLabel->text().toStdString();
        EXPECT_DOUBLE_EQ(ServoLoad->ui.Plot->curves().servo_torque, linkage_params.torq.value);
    }
}

TEST_F(ServoLoadWindow, followsTheTransmitterInMonitor) {
    constexpr std::uint8_t channel_one = 60;
    ASSERT_NO_FATAL_FAILURE(
        stream_to_chosen_port({channel_one, 131, 131, 131, 131, 131, 131, 131, 131, 131, 131, 131}));
    open_window();
    QTest::mouseClick(Form1->ui.MonManB, Qt::LeftButton);
    ASSERT_TRUE(monitor_on);

    const double servo_angle = servo_angle_of_channel(channel_one);
    const double percent = input_signal(servo_angle).percent;
    EXPECT_TRUE(QTest::qWaitFor([&] { return ServoLoad->ui.Plot->curves().now_percent == percent; }, 5000))
        << "the window stays at " << ServoLoad->ui.Plot->curves().now_percent.value_or(NAN) << " %";
    expect_pose_of(servo_angle);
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
        Geometry->ui.SB_torq->setValue(row.torque);
        ServoLoad->ui.SpeedBox->setValue(row.speed_kmh);
        const LoadPeak peak = load_peak_over_travel(ServoLoad->inputs(), linkage_params);
        EXPECT_EQ(peak.covered, row.enough) << "the case does not test what it says";
        const QString verdict = ServoLoad->ui.VerdictLabel->text();
        EXPECT_TRUE(verdict.startsWith(QString(row.verdict_start) + fixed(row.torque / peak.servo_torque_needed_ncm, 1) +
                                       " × needed"))
            << verdict.toStdString();
        EXPECT_TRUE(verdict.contains("safety factor " + fixed(1.5, 1))) << verdict.toStdString();
        EXPECT_EQ(ServoLoad->ui.VerdictLabel->palette().color(QPalette::WindowText), row.colour);
        EXPECT_TRUE(ServoLoad->ui.PeakLabel->text().startsWith(
            QString("Peak needed: %1 N.cm at %2 %")
                .arg(fixed(peak.servo_torque_needed_ncm, 1), fixed(peak.command_percent, 0))))
            << ServoLoad->ui.PeakLabel->text().toStdString();
    }
    ASSERT_TRUE(ServoLoad->grab().save(image_path("servo-load-weak-and-strong.png")));
}

// Positions of the Geometry window's rest-angle bars and of the manual servo bar.
struct BarPositions {
    int arm;
    int horn;
    int servo;
};

// The first positions, over a few rest angles, where the model finds `wanted` near its
// dead centre.
std::optional<BarPositions> find_pose_near(DeadCentre wanted) {
    for (const int arm : {0, -40, 40}) {
        for (const int horn : {0, -40, 40}) {
            LinkageParameters params = linkage_params;
            params.abc.value = 90 - arm;
            params.ag.value = 90 - horn;
            LinkageState state;
            rest_layout(params, state, nullptr);
            for (int bar = -45; bar <= 45; ++bar) {
                state.servo_angle = 90 - bar;
                solve_linkage(params, state, nullptr);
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
        const std::optional<BarPositions> bars = find_pose_near(row.dead_centre);
        if (!bars) {
            ADD_FAILURE() << "no such pose to show";
            continue;
        }
        Geometry->ui.SB_abc->setValue(bars->arm);
        Geometry->ui.SB_ag->setValue(bars->horn);
        Form1->ui.RedrawB->click();
        Form1->ui.SB_servoman->setValue(bars->servo);
        EXPECT_TRUE(ServoLoad->ui.DeadCentreLabel->text().startsWith(row.text_start))
            << ServoLoad->ui.DeadCentreLabel->text().toStdString();
        EXPECT_EQ(ServoLoad->ui.DeadCentreLabel->palette().color(QPalette::WindowText), row.colour);
        // The window takes the size of its longer texts once the event loop lays it out;
        // the faults below say what stayed wrong when it does not.
        static_cast<void>(QTest::qWaitFor([] { return layout_faults(*ServoLoad).isEmpty(); }, 2000));
        const QStringList faults = layout_faults(*ServoLoad);
        EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
        ASSERT_TRUE(ServoLoad->grab().save(image_path(QString("servo-load-dead-centre-%1.png").arg(row.name))));
    }
}

TEST_F(ServoLoadWindow, keepsItsInputsInTheSetupFile) {
    open_window();
    const QString untouched = save_as("untouched.vservo");
    QFile untouched_file(untouched);
    ASSERT_TRUE(untouched_file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(untouched_file.readAll().contains("\"load\"")) << "a window never used adds nothing to the file";

    AirLoadInputs edited;
    edited.speed_kmh = 85;
    edited.span_mm = 520;
    edited.hinge_factor = 1.25;
    edited.safety_factor = 2;
    ServoLoad->ui.SpeedBox->setValue(edited.speed_kmh);
    EXPECT_TRUE(Form1->setup_changed()) << "an input edited marks the setup changed";
    EXPECT_TRUE(Form1->windowTitle().endsWith("*")) << Form1->windowTitle().toStdString();
    ServoLoad->ui.SpanBox->setValue(edited.span_mm);
    ServoLoad->ui.AtmosphereRadio->click();
    ServoLoad->ui.AltitudeBox->setValue(1500);
    ServoLoad->ui.TemperatureBox->setValue(5);
    EXPECT_NEAR(ServoLoad->inputs().density, standard_atmosphere_density(1500, 5), 0.0005);
    edited.density = ServoLoad->inputs().density;
    ServoLoad->ui.HingeBox->setValue(edited.hinge_factor);
    ServoLoad->ui.SafetyBox->setValue(edited.safety_factor);
    const QString with_load = save_as("with-load.vservo");
    EXPECT_FALSE(Form1->setup_changed());
    const SetupReadResult read = read_setup_file(with_load.toStdString());
    ASSERT_TRUE(std::holds_alternative<ServoSetup>(read)) << std::get<SetupError>(read).message;
    ASSERT_TRUE(std::get<ServoSetup>(read).load);
    expect_inputs(*std::get<ServoSetup>(read).load, edited);

    const struct {
        const char* name;
        QString file;
        AirLoadInputs expected;
    } cases[] = {
        {"a file with a load brings it back", with_load, edited},
        {"a file without a load brings the defaults back", untouched, ::ServoLoadWindow::default_inputs()},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        ServoLoad->ui.SpeedBox->setValue(150);
        ServoLoad->ui.SafetyBox->setValue(3);
        load(row.file);
        expect_inputs(ServoLoad->inputs(), row.expected);
        EXPECT_DOUBLE_EQ(ServoLoad->ui.SpeedBox->value(), row.expected.speed_kmh);
        EXPECT_FALSE(Form1->setup_changed());
    }
}

}  // namespace
}  // namespace varnet::testing
