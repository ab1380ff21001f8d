// SPDX-License-Identifier: GPL-3.0-or-later
// The main window at start and in MANUAL mode, through its real widgets.
#include "analyser_fixture.h"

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

#include <functional>
#include <string>

namespace varnet::testing {
namespace {

using MainWindow = AnalyserFixture;

// What the read-outs must say for a servo angle, from the model on its own state.
struct ExpectedReadouts {
    QString deg, percent, micros, surface, throw_mm, force;
};

ExpectedReadouts expected_at(double servo_angle, const LinkageParameters& params = {}) {
    LinkageState state;
    rest_layout(params, state, nullptr);
    state.servo_angle = servo_angle;
    solve_linkage(params, state, nullptr);
    const std::string sep = QLocale::system().decimalPoint().toStdString();
    auto text = [&](Readout r, double v) { return QString::fromStdString(readout_text(r, v, sep)); };
    const InputSignal input = input_signal(servo_angle);
    return {text(Readout::ac_label, input.degrees),       text(Readout::ac_perc_label, input.percent),
            text(Readout::ac_micro_label, input.micros),  text(Readout::avolet_label, state.surf_angle),
            text(Readout::DebatV, surface_throw(params, state)), text(Readout::Force_label, state.edge_force)};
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
    const Ui::MainWindow& ui = Form1->ui;
    EXPECT_EQ(Form1->windowTitle(), "Varnet signal analyser ");
    for (QWidget* auxiliary : std::initializer_list<QWidget*>{ParmsForm, Servo_assign, All_servos, HelpForm, Geometry, MS_Form, ServoLoad}) {
        EXPECT_FALSE(auxiliary->isVisible()) << auxiliary->windowTitle().toStdString();
    }
    EXPECT_FALSE(monitor_on);
    EXPECT_EQ(ui.MonManB->text(), "MONITOR");
    EXPECT_FALSE(ui.Error_label->isVisible());
    EXPECT_FALSE(ui.Ch_mon_label->isVisible());
    EXPECT_TRUE(ui.SB_servoman->isVisible());
    EXPECT_EQ(ui.Torq_label->text(), "40");
    // The first activation rebuilt the geometry and solved at the centre.
    EXPECT_FALSE(linkage_params.geom_dirty);
    EXPECT_EQ(linkage.servo_angle, 90.0);
    expect_readouts(ui, expected_at(90.0), "start");
    // Drawn: the surface runs green from the hinge to the right; the chart has its grid.
    EXPECT_EQ(view_images.linkage_view.image().pixel(450, 200), clGreen);
    EXPECT_EQ(view_images.chart.image().pixel(125, 20), clBlack);
}

// Every handler that refreshes the main window, with a geometry change pending and the
// scroll bar off centre. The rebuild must come first: one rest layout, which centres the
// bar (its nested refresh finds nothing pending), a new chart, then the solve and the
// drawing, so that read-outs, picture and chart all show the new geometry at the centre.
// Hands everything on to the main window and counts the rest layouts: each one moves the
// scroll bar exactly once.
class RestLayoutCounter : public LinkageHooks {
public:
    explicit RestLayoutCounter(LinkageHooks& window) : window_(window) {}
    int linkage_view_height() const override { return window_.linkage_view_height(); }
    void show_readout(Readout readout, double value) override { window_.show_readout(readout, value); }
    void show_monitored_channel() override { window_.show_monitored_channel(); }
    void show_error_label(bool visible) override { window_.show_error_label(visible); }
    void set_servoman_position(int position) override {
        ++rest_layouts;
        window_.set_servoman_position(position);
    }
    void valid_pose_solved() override { window_.valid_pose_solved(); }

    int rest_layouts = 0;

private:
    LinkageHooks& window_;
};

TEST_F(MainWindow, everyRefreshRebuildsAPendingGeometryBeforeItSolvesAndDraws) {
    struct Case {
        const char* name;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"activation", [] { Form1->on_activated(); }},
        {"scroll bar moved", [] { Form1->ui.SB_servoman->setValue(10); }},
        {"tick", [] { Form1->on_tick(); }},
        {"Redraw", [] { QTest::mouseClick(Form1->ui.RedrawB, Qt::LeftButton); }},
        // The port cannot open, so the switch is undone after its refresh.
        {"MONITOR switch", [] { QTest::mouseClick(Form1->ui.MonManB, Qt::LeftButton); }},
    };
    serial_link.port_name = "/dev/no-such-varnet-port";
    start();
    RestLayoutCounter counter(*Form1);
    linkage_hooks = &counter;
    double servo_arm = linkage_params.lc.value;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Form1->ui.SB_servoman->setValue(20);
        servo_arm += 1.0;
        linkage_params.lc.value = servo_arm;
        linkage_params.geom_dirty = true;
        // A mark in a corner the chart never draws on: only a rebuild paints it over.
        view_images.chart.set_pixel(1, 1, clRed);
        counter.rest_layouts = 0;

        c.run();

        EXPECT_EQ(counter.rest_layouts, 1) << "the nested refresh must not rebuild again";
        EXPECT_FALSE(linkage_params.geom_dirty);
        EXPECT_EQ(Form1->ui.SB_servoman->value(), 0);
        EXPECT_EQ(view_images.chart.image().pixel(1, 1), clWhite);
        EXPECT_EQ(linkage.servo_angle, 90.0);
        expect_readouts(Form1->ui, expected_at(90.0, linkage_params), c.name);
        // The picture was drawn last, from the pose the read-outs show.
        const QImage shown = view_images.linkage_view.image().copy();
        draw_linkage_view();
        EXPECT_EQ(shown, view_images.linkage_view.image());
    }
    linkage_hooks = Form1;
}

TEST_F(MainWindow, closingWithoutMonitorTouchesNoPort) {
    serial_link.port_name = "/dev/this-port-must-not-be-opened";
    start();
    Form1->close();
    EXPECT_FALSE(serial_link.comm_open);
    EXPECT_FALSE(serial_link.comm_handle.is_open());
    EXPECT_EQ(serial_link.reader_thread, nullptr);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(MainWindow, scrollBarDrivesTheServo) {
    start();
    struct Case {
        int position;
        double servo_angle;
    };
    for (const Case& c : {Case{-56, 146.0}, Case{56, 34.0}, Case{0, 90.0}, Case{20, 70.0}}) {
        Form1->ui.SB_servoman->setValue(c.position);
        const QString context = QString("position %1").arg(c.position);
        EXPECT_EQ(linkage.servo_angle, c.servo_angle) << context.toStdString();
        expect_readouts(Form1->ui, expected_at(c.servo_angle), context);
    }
}

TEST_F(MainWindow, centreButtonMovesOnlyAnOffCentreBar) {
    start();
    Form1->ui.SB_servoman->setValue(20);
    QTest::mouseClick(Form1->ui.PercentB, Qt::LeftButton);
    EXPECT_EQ(Form1->ui.SB_servoman->value(), 0);
    EXPECT_EQ(linkage.servo_angle, 90.0);
    expect_readouts(Form1->ui, expected_at(90.0), "centred");

    // Already centred: nothing runs, so a servo angle set behind its back stays.
    linkage.servo_angle = 12.5;
    QTest::mouseClick(Form1->ui.PercentB, Qt::LeftButton);
    EXPECT_EQ(linkage.servo_angle, 12.5);
}

TEST_F(MainWindow, redrawErasesTheTraceAndShowsTheBarsPosition) {
    start();
    Form1->ui.SB_servoman->setValue(-30);
    Form1->ui.SB_servoman->setValue(30);  // leaves a silver marker at -30
    const QImage& chart_image = view_images.chart.image();
    auto silver_pixels = [&] {
        int n = 0;
        for (int y = 0; y < chart_image.height(); ++y)
            for (int x = 0; x < chart_image.width(); ++x) n += chart_image.pixel(x, y) == clSilver;
        return n;
    };
    ASSERT_GT(silver_pixels(), 0);
    QTest::mouseClick(Form1->ui.RedrawB, Qt::LeftButton);
    EXPECT_EQ(silver_pixels(), 0);
    EXPECT_EQ(linkage.servo_angle, 60.0);
    expect_readouts(Form1->ui, expected_at(60.0), "after redraw");
}

TEST_F(MainWindow, multiServoItemTogglesTheWindowAndItsSketch) {
    start();
    Form1->ui.Multiservo1->trigger();
    EXPECT_TRUE(Form1->ui.Multiservo1->isChecked());
    EXPECT_TRUE(MS_Form->isVisible());
    Form1->ui.SB_servoman->setValue(5);  // the next drawing includes the sketch
    EXPECT_EQ(view_images.multi_servo.image().pixel(57, 100), clBlack);

    // Closing the window by its frame takes the mark away too.
    MS_Form->close();
    EXPECT_FALSE(Form1->ui.Multiservo1->isChecked());
    Form1->ui.Multiservo1->trigger();
    EXPECT_TRUE(MS_Form->isVisible());
    Form1->ui.Multiservo1->trigger();
    EXPECT_FALSE(MS_Form->isVisible());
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
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form1));
    PaintCounter counter(*Form1);
    counter.painted_by([] { Form1->ui.ac_label->update(); }, *Form1->ui.ac_label);  // what start left to paint
    const struct {
        Readout readout;
        double value;
        ReadoutLabel* control;
    } cases[] = {
        {Readout::ac_label, -45, Form1->ui.ac_label},
        {Readout::ac_perc_label, -100, Form1->ui.ac_perc_label},
        {Readout::ac_micro_label, 2000, Form1->ui.ac_micro_label},
        {Readout::avolet_label, -27.8, Form1->ui.avolet_label},
        {Readout::DebatV, 47.6, Form1->ui.DebatV},
        {Readout::Force_label, 7.5, Form1->ui.Force_label},
        {Readout::Torq_label, 57, Form1->ui.Torq_label},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control->objectName().toStdString());
        const auto show = [&c] { Form1->show_readout(c.readout, c.value); };
        const QString before = c.control->text();
        EXPECT_EQ(counter.painted_by(show, *c.control), c.control->objectName().toStdString());
        EXPECT_NE(c.control->text(), before);
        // Another read-out's paint tells that the window has painted what was pending.
        ReadoutLabel* other = c.control == Form1->ui.ac_label ? Form1->ui.DebatV : Form1->ui.ac_label;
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
    Form1->show_readout(Readout::DebatV, 47.6);
    for (ReadoutLabel* control : Form1->findChildren<ReadoutLabel*>()) {
        SCOPED_TRACE(control->objectName().toStdString());
        QAccessibleInterface* readout = QAccessible::queryAccessibleInterface(control);
        ASSERT_NE(readout, nullptr);
        EXPECT_EQ(readout->role(), QAccessible::StaticText);
        EXPECT_EQ(readout->text(QAccessible::Name), control->text());
        EXPECT_FALSE(control->text().isEmpty());
    }
    const QString tip = Form1->ui.DebatV->toolTip();
    EXPECT_EQ(QAccessible::queryAccessibleInterface(Form1->ui.DebatV)->text(QAccessible::Description), tip);
}

TEST_F(MainWindow, screenshotInManualMode) {
    start();
    Form1->ui.SB_servoman->setValue(-20);
    ASSERT_TRUE(Form1->grab().save(image_path("main-window-manual.png")));
}

}  // namespace
}  // namespace varnet::testing
