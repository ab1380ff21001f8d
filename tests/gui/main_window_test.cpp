// SPDX-License-Identifier: GPL-3.0-or-later
// The main window at start and in MANUAL mode, through its real widgets.
#include "analyser_fixture.h"

#include "model/linkage_readings.h"
#include "model/linkage_solver.h"
#include "render/linkage_view.h"
#include "render/view_images.h"
#include "serial/serial_link.h"
#include "windows/all_channels_window.h"
#include "windows/geometry_window.h"
#include "windows/help_window.h"
#include "windows/multi_servo_window.h"
#include "windows/parameters_window.h"
#include "windows/channel_assignment_window.h"
#include "windows/servo_load_window.h"

#include <QAccessible>
#include <QApplication>
#include <QLocale>
#include <QTest>

#include <cmath>
#include <functional>
#include <string>

namespace varnet::testing {
namespace {

using MainWindow = AnalyserFixture;

// What the read-outs must say for a servo angle, from the model on its own state.
struct ExpectedReadouts {
    QString deg, percent, micros, surface, throw_mm, force;
};

// The text a read-out shows for `value`, in the system's decimal separator.
QString shown_text(Reading reading, double value) {
    return QString::fromStdString(reading_text(reading, value, QLocale::system().decimalPoint().toStdString()));
}

ExpectedReadouts expected_at(double servo_angle, const LinkageParameters& params = {}) {
    LinkageState state;
    rest_layout(params, state);
    state.servo_angle = servo_angle;
    solve_linkage(params, state);
    const InputSignal input = input_signal(servo_angle);
    return {shown_text(Reading::input_degrees, input.degrees),
            shown_text(Reading::input_percent, input.percent),
            shown_text(Reading::input_micros, input.micros),
            shown_text(Reading::surface_angle, state.surf_angle),
            shown_text(Reading::surface_throw, surface_throw(params, state)),
            shown_text(Reading::edge_force, state.edge_force)};
}

void expect_readouts(const Ui::MainWindow& ui, const ExpectedReadouts& e, const QString& context) {
    EXPECT_EQ(ui.ac_label->text(), e.deg) << context.toStdString();
    EXPECT_EQ(ui.ac_perc_label->text(), e.percent) << context.toStdString();
    EXPECT_EQ(ui.ac_micro_label->text(), e.micros) << context.toStdString();
    EXPECT_EQ(ui.avolet_label->text(), e.surface) << context.toStdString();
    EXPECT_EQ(ui.DebatV->text(), e.throw_mm) << context.toStdString();
    EXPECT_EQ(ui.Force_label->text(), e.force) << context.toStdString();
}

TEST_F(MainWindow, startsAloneInManualModeWithTheLinkageCentred) {
    start();
    const Ui::MainWindow& ui = main_window().ui;
    EXPECT_EQ(main_window().windowTitle(), "Varnet signal analyser ");
    for (QWidget* auxiliary : std::initializer_list<QWidget*>{
             windows->parameters.get(), windows->channel_assignment.get(), windows->all_channels.get(),
             windows->help.get(), windows->geometry.get(), windows->multi_servo.get(), windows->servo_load.get()}) {
        EXPECT_FALSE(auxiliary->isVisible()) << auxiliary->windowTitle().toStdString();
    }
    EXPECT_FALSE(analyser->monitoring);
    EXPECT_EQ(ui.MonManB->text(), "MONITOR");
    EXPECT_FALSE(ui.Error_label->isVisible());
    EXPECT_FALSE(ui.Ch_mon_label->isVisible());
    EXPECT_TRUE(ui.SB_servoman->isVisible());
    EXPECT_EQ(ui.Torq_label->text(), "40");
    // The first activation rebuilt the geometry and solved at the centre.
    EXPECT_FALSE(analyser->parameters().geom_dirty);
    EXPECT_EQ(analyser->pose.servo_angle, 90.0);
    expect_readouts(ui, expected_at(90.0), "start");
    // Drawn: the surface runs green from the hinge to the right; the chart has its grid.
    EXPECT_EQ(analyser->images.linkage_view.image().pixel(450, 200), clGreen);
    EXPECT_EQ(analyser->images.chart.image().pixel(125, 20), clBlack);
}

// A new analyser holds the start parameters with a rebuild pending; the first refresh
// lays out the rest pose, whose scroll bar, moved back to the centre, solves inside it;
// the window then solves the analyser's own parameters. Figures worked out by hand.
TEST_F(MainWindow, solvesTheAnalysersStartParametersFromTheFirstRefreshOn) {
    EXPECT_EQ(analyser->parameters().lc.value, 20.0);
    EXPECT_EQ(analyser->parameters().lg.value, 30.0);
    EXPECT_TRUE(analyser->parameters().geom_dirty);
    start();
    const Ui::MainWindow& ui = main_window().ui;
    EXPECT_FALSE(analyser->pose.linkage_error);
    EXPECT_NEAR(analyser->pose.surf_angle, 0.0, 1e-4);
    EXPECT_EQ(ui.avolet_label->text(), "0.0");
    // Arm tip (200, 220), horn tip (400, 230): the rod is sqrt(200² + 10²) long.
    EXPECT_NEAR(analyser->pose.rod_length, std::sqrt(40100.0), 1e-6);
    main_window().ui.SB_servoman->setValue(-45);  // 135 degrees
    EXPECT_EQ(ui.avolet_label->text(), "28.4");
}

// Counts the rest layouts the main window announces: each one moves the scroll bar
// exactly once.
class RestLayoutCounter {
public:
    explicit RestLayoutCounter(::MainWindow& window) {
        QObject::connect(&window, &::MainWindow::rest_pose_laid_out, &receiver_, [this] { ++rest_layouts; });
    }

    int rest_layouts = 0;

private:
    QObject receiver_;  // ends the counting with the counter
};

// Every handler that refreshes the main window, with a geometry change pending and the
// scroll bar off centre. The rebuild must come first: one rest layout, which centres the
// bar (its nested refresh finds nothing pending), a new chart, then the solve and the
// drawing, so that read-outs, picture and chart all show the new geometry at the centre.
TEST_F(MainWindow, everyRefreshRebuildsAPendingGeometryBeforeItSolvesAndDraws) {
    struct Case {
        const char* name;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"activation", [this] { main_window().on_activated(); }},
        {"scroll bar moved", [this] { main_window().ui.SB_servoman->setValue(10); }},
        {"tick", [this] { windows->monitor->on_tick(); }},
        {"Redraw", [this] { QTest::mouseClick(main_window().ui.RedrawB, Qt::LeftButton); }},
        // The port cannot open, so the switch is undone after its refresh.
        {"MONITOR switch", [this] { QTest::mouseClick(main_window().ui.MonManB, Qt::LeftButton); }},
    };
    analyser->link.port_name = "/dev/no-such-varnet-port";
    start();
    RestLayoutCounter counter(main_window());
    ViewImages& images = analyser->images;
    double servo_arm = analyser->parameters().lc.value;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        main_window().ui.SB_servoman->setValue(20);
        servo_arm += 1.0;
        analyser->set_parameter(&LinkageParameters::lc, servo_arm, true);
        // A mark in a corner the chart never draws on: only a rebuild paints it over.
        images.chart.set_pixel(1, 1, clRed);
        counter.rest_layouts = 0;

        c.run();

        EXPECT_EQ(counter.rest_layouts, 1) << "the nested refresh must not rebuild again";
        EXPECT_FALSE(analyser->parameters().geom_dirty);
        EXPECT_EQ(main_window().ui.SB_servoman->value(), 0);
        EXPECT_EQ(images.chart.image().pixel(1, 1), clWhite);
        EXPECT_EQ(analyser->pose.servo_angle, 90.0);
        expect_readouts(main_window().ui, expected_at(90.0, analyser->parameters()), c.name);
        // The picture was drawn last, from the pose the read-outs show.
        const QImage shown = images.linkage_view.image().copy();
        draw_linkage_view(images, analyser->parameters(), analyser->pose);
        EXPECT_EQ(shown, images.linkage_view.image());
    }
}

TEST_F(MainWindow, closingWithoutMonitorTouchesNoPort) {
    const SerialLink& link = analyser->link;
    analyser->link.port_name = "/dev/this-port-must-not-be-opened";
    start();
    main_window().close();
    EXPECT_FALSE(link.comm_open);
    EXPECT_FALSE(link.comm_handle.is_open());
    EXPECT_EQ(link.reader_thread, nullptr);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(MainWindow, scrollBarDrivesTheServo) {
    start();
    struct Case {
        int position;
        double servo_angle;
    };
    for (const Case& c : {Case{-56, 146.0}, Case{56, 34.0}, Case{0, 90.0}, Case{20, 70.0}}) {
        main_window().ui.SB_servoman->setValue(c.position);
        const QString context = QString("position %1").arg(c.position);
        EXPECT_EQ(analyser->pose.servo_angle, c.servo_angle) << context.toStdString();
        expect_readouts(main_window().ui, expected_at(c.servo_angle), context);
    }
}

TEST_F(MainWindow, centreButtonMovesOnlyAnOffCentreBar) {
    start();
    main_window().ui.SB_servoman->setValue(20);
    QTest::mouseClick(main_window().ui.PercentB, Qt::LeftButton);
    EXPECT_EQ(main_window().ui.SB_servoman->value(), 0);
    EXPECT_EQ(analyser->pose.servo_angle, 90.0);
    expect_readouts(main_window().ui, expected_at(90.0), "centred");

    // Already centred: nothing runs, so a servo angle set behind its back stays.
    analyser->pose.servo_angle = 12.5;
    QTest::mouseClick(main_window().ui.PercentB, Qt::LeftButton);
    EXPECT_EQ(analyser->pose.servo_angle, 12.5);
}

TEST_F(MainWindow, redrawErasesTheTraceAndShowsTheBarsPosition) {
    start();
    main_window().ui.SB_servoman->setValue(-30);
    main_window().ui.SB_servoman->setValue(30);  // leaves a silver marker at -30
    const QImage& chart_image = analyser->images.chart.image();
    auto silver_pixels = [&] {
        int n = 0;
        for (int y = 0; y < chart_image.height(); ++y)
            for (int x = 0; x < chart_image.width(); ++x) n += chart_image.pixel(x, y) == clSilver;
        return n;
    };
    ASSERT_GT(silver_pixels(), 0);
    QTest::mouseClick(main_window().ui.RedrawB, Qt::LeftButton);
    EXPECT_EQ(silver_pixels(), 0);
    EXPECT_EQ(analyser->pose.servo_angle, 60.0);
    expect_readouts(main_window().ui, expected_at(60.0), "after redraw");
}

int pixels_in_column(const QImage& image, int x, QRgb colour) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) count += image.pixel(x, y) == colour;
    return count;
}

// The pictures are drawn at the ratio of the screen the window shows on, from its first
// showing, and again at another ratio when the window moves to a screen that has it.
TEST_F(MainWindow, picturesFollowTheRatioOfTheirScreen) {
    start();
    main_window().ui.SB_servoman->setValue(10);
    const ExpectedReadouts at_80 = expected_at(80.0);
    const double screen = main_window().devicePixelRatioF();
    const ViewImages& images = analyser->images;
    for (const double ratio : {screen, screen == 1.0 ? 2.0 : 1.0}) {
        SCOPED_TRACE(::testing::Message() << "ratio " << ratio);
        if (ratio != screen) emit main_window().ui.Image2->screenRatioChanged(ratio);
        EXPECT_EQ(images.linkage_view.image().size(), QSize(580, 400) * ratio);
        EXPECT_EQ(images.chart.image().size(), QSize(250, 300) * ratio);
        // Drawn at that ratio: the ruler's upper line, the chart's input axis, the markers.
        EXPECT_EQ(images.linkage_view.image().pixel(QPoint(350, 380) * ratio), clBlack);
        EXPECT_EQ(images.chart.image().pixel(QPoint(125, 20) * ratio), clBlack);
        EXPECT_GT(pixels_in_column(images.chart.image(), int(147 * ratio), clRed), 0) << "markers at +22 %";
        EXPECT_EQ(analyser->pose.servo_angle, 80.0) << "the servo stays where the bar put it";
        expect_readouts(main_window().ui, at_80, "after the change of ratio");
    }
}

TEST_F(MainWindow, multiServoItemTogglesTheWindowAndItsSketch) {
    start();
    main_window().ui.Multiservo1->trigger();
    EXPECT_TRUE(main_window().ui.Multiservo1->isChecked());
    EXPECT_TRUE(windows->multi_servo->isVisible());
    main_window().ui.SB_servoman->setValue(5);  // the next drawing includes the sketch
    EXPECT_EQ(analyser->images.multi_servo.image().pixel(57, 100), clBlack);

    // Closing the window by its frame takes the mark away too.
    windows->multi_servo->close();
    EXPECT_FALSE(main_window().ui.Multiservo1->isChecked());
    main_window().ui.Multiservo1->trigger();
    EXPECT_TRUE(windows->multi_servo->isVisible());
    main_window().ui.Multiservo1->trigger();
    EXPECT_FALSE(windows->multi_servo->isVisible());
}

// Counts the paint events of a window and of every control on it.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget& window) {
        window.installEventFilter(this);
        for (QWidget* control : window.findChildren<QWidget*>()) control->installEventFilter(this);
    }

    // The names of what paints once `action` has run, until `awaited` has painted: the
    // window paints all its pending changes in one pass, so whatever else `action` made
    // dirty is among them.
    std::string painted_by(const std::function<void()>& action, const QWidget& awaited) {
        painted_.clear();
        action();
        EXPECT_TRUE(QTest::qWaitFor([&] { return painted_.contains(awaited.objectName()); }))
            << awaited.objectName().toStdString() << " never painted";
        return painted_.join(", ").toStdString();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) painted_ << watched->objectName();
        return false;
    }

private:
    QStringList painted_;
};

// A tick rewrites every read-out: each new text repaints its own control and nothing
// around it, and the same text again repaints nothing.
TEST_F(MainWindow, aNewReadoutTextRepaintsThatReadoutAlone) {
    start();
    ::MainWindow& window = main_window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    PaintCounter counter(window);
    counter.painted_by([&window] { window.ui.ac_label->update(); }, *window.ui.ac_label);  // what start left to paint
    const struct {
        Reading reading;
        double value;
        ReadoutLabel* control;
    } cases[] = {
        {Reading::input_degrees, -45, window.ui.ac_label},
        {Reading::input_percent, -100, window.ui.ac_perc_label},
        {Reading::input_micros, 2000, window.ui.ac_micro_label},
        {Reading::surface_angle, -27.8, window.ui.avolet_label},
        {Reading::surface_throw, 47.6, window.ui.DebatV},
        {Reading::edge_force, 7.5, window.ui.Force_label},
        {Reading::servo_torque, 57, window.ui.Torq_label},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control->objectName().toStdString());
        // As the window shows a reading: its text on the window's read-out for it.
        const auto show = [&window, &c] { window.readout_label(c.reading)->setText(shown_text(c.reading, c.value)); };
        const QString before = c.control->text();
        EXPECT_EQ(counter.painted_by(show, *c.control), c.control->objectName().toStdString());
        EXPECT_NE(c.control->text(), before);
        // Another read-out's paint tells that the window has painted what was pending.
        ReadoutLabel* other = c.control == window.ui.ac_label ? window.ui.DebatV : window.ui.ac_label;
        const auto show_again_beside_other = [&] {
            show();
            other->update();
        };
        EXPECT_EQ(counter.painted_by(show_again_beside_other, *other), other->objectName().toStdString());
    }
}

// Screen readers ask the read-outs what they show, as they asked the labels before.
TEST_F(MainWindow, readoutsTellAccessibilityToolsWhatTheyShow) {
    start();
    main_window().readout_label(Reading::surface_throw)->setText(shown_text(Reading::surface_throw, 47.6));
    for (ReadoutLabel* control : main_window().findChildren<ReadoutLabel*>()) {
        SCOPED_TRACE(control->objectName().toStdString());
        QAccessibleInterface* readout = QAccessible::queryAccessibleInterface(control);
        ASSERT_NE(readout, nullptr);
        EXPECT_EQ(readout->role(), QAccessible::StaticText);
        EXPECT_EQ(readout->text(QAccessible::Name), control->text());
        EXPECT_FALSE(control->text().isEmpty());
    }
    const QString tip = main_window().ui.DebatV->toolTip();
    EXPECT_EQ(QAccessible::queryAccessibleInterface(main_window().ui.DebatV)->text(QAccessible::Description), tip);
}

TEST_F(MainWindow, screenshotInManualMode) {
    start();
    main_window().ui.SB_servoman->setValue(-20);
    ASSERT_TRUE(main_window().grab().save(image_path("main-window-manual.png")));
}

}  // namespace
}  // namespace varnet::testing
