// SPDX-License-Identifier: GPL-3.0-or-later
// The Geometry window through its real scroll bars and buttons.
#include "analyser_fixture.h"
#include "window_activation.h"

#include "model/linkage_solver.h"
#include "windows/geometry_window.h"

#include <QTest>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace varnet::testing {
namespace {

using Parameter = LinkageParameter LinkageParameters::*;

// Tests the window through the program's own objects. The fixture bears the window class's name,
// so within this namespace the plain name means the fixture and the window has to be written
// ::GeometryWindow.
class GeometryWindow : public AnalyserFixture {
protected:
    // A fatal assertion ends only this helper: the calling test runs on after a failed opening,
    // and its later checks then fail too.
    void open_geometry() { ASSERT_TRUE(show_active(main_window(), geometry())); }
    void click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    ::GeometryWindow& geometry() const { return *windows->geometry; }
    const LinkageParameters& parameters() const { return analyser->parameters(); }
    // The flag cleared, as after the rebuild it asks for.
    void clear_geometry_change() { static_cast<void>(analyser->take_geometry_change()); }
};

// Ties a scroll bar to its reset button and to the parameter it writes, so that one loop can check
// them all. The widgets belong to the window; the parameter is a member pointer, read as
// parameters().*parameter.
struct Control {
    const char* name;
    QScrollBar* bar;
    QPushButton* reset;
    Parameter parameter;
};

std::vector<Control> controls(const Ui::GeometryWindow& ui) {
    using P = LinkageParameters;
    return {{"lc", ui.SB_lc, ui.B_lc, &P::lc},       {"abc", ui.SB_abc, ui.B_abc, &P::abc},
            {"lg", ui.SB_lg, ui.B_lg, &P::lg},       {"ag", ui.SB_ag, ui.B_ag, &P::ag},
            {"voff", ui.SB_voff, ui.B_voff, &P::voff}, {"hoff", ui.SB_hoff, ui.B_hoff, &P::hoff},
            {"lv", ui.SB_lv, ui.B_lv, &P::lv},       {"torq", ui.SB_torq, ui.B_torq, &P::torq}};
}

// Looks a control up by the text of its name. The name must be one listed in controls(): for any
// other a failure is recorded and the result holds null pointers, which must not be followed.
Control control(const Ui::GeometryWindow& ui, const std::string& name) {
    for (const Control& c : controls(ui))
        if (c.name == name) return c;
    ADD_FAILURE() << "no control " << name;
    return {};
}

TEST_F(GeometryWindow, firstActivationCaptionsEveryResetButtonFromItsBar) {
    // The captions are empty until the first activation writes them, so the values checked below
    // can't come from the form itself.
    for (const Control& c : controls(geometry().ui)) EXPECT_EQ(c.reset->text(), "") << c.name;
    open_geometry();
    EXPECT_FALSE(geometry().isModal());
    const std::map<std::string, QString> expected{{"lc", "20"},  {"abc", "0"},  {"lg", "30"},  {"ag", "0"},
                                                  {"voff", "0"}, {"hoff", "200"}, {"lv", "100"}, {"torq", "40"}};
    for (const Control& c : controls(geometry().ui)) EXPECT_EQ(c.reset->text(), expected.at(c.name)) << c.name;
    // The comparison heeds case: the two tool tips really differ in their first letter.
    EXPECT_EQ(geometry().ui.B_lg->toolTip(), "reset");
    EXPECT_EQ(geometry().ui.B_lc->toolTip(), "Reset");
}

TEST_F(GeometryWindow, barWritesItsParameterCaptionAndGeometryFlag) {
    struct Case {
        const char* name;
        int position;
        double value;
        const char* caption;
    };
    // The two rest angles run against their bars: the value is 90 minus the position and the
    // caption is the value minus 90. So abc at 40 gives 50 and "-40", and ag at -25 gives 115 and
    // "25". The other bars pass their position on unchanged. Each position differs from the one
    // its bar opens at, since a QScrollBar signals only a real change.
    const Case cases[] = {{"abc", 40, 50.0, "-40"}, {"ag", -25, 115.0, "25"}, {"lc", 50, 50.0, "50"},
                          {"lg", 5, 5.0, "5"},      {"lv", 300, 300.0, "300"}, {"voff", -30, -30.0, "-30"},
                          {"hoff", 30, 30.0, "30"}, {"torq", 100, 100.0, "100"}};
    open_geometry();
    for (const Case& c : cases) {
        const Control control_ = control(geometry().ui, c.name);
        // Cleared for each bar, or the flag left by the bar before would hide one that fails to
        // set it.
        clear_geometry_change();
        control_.bar->setValue(c.position);
        EXPECT_EQ((parameters().*control_.parameter).value, c.value) << c.name;
        EXPECT_EQ(control_.reset->text(), c.caption) << c.name;
        EXPECT_TRUE(parameters().geom_dirty) << c.name;
    }
}

// A rest angle must read the same after the window is shown again as right after the
// move of its bar.
TEST_F(GeometryWindow, restAngleReadsTheSameAfterReactivation) {
    open_geometry();
    geometry().ui.SB_abc->setValue(40);
    geometry().ui.SB_ag->setValue(-10);
    EXPECT_EQ(parameters().abc.value, 50.0);
    EXPECT_EQ(geometry().ui.B_abc->text(), "-40");
    EXPECT_EQ(geometry().ui.B_ag->text(), "10");
    // The torque's reset leaves its bar at 100: the next activation shows the bar again,
    // which tells that the captions were written anew.
    geometry().ui.SB_torq->setValue(100);
    click(geometry().ui.B_torq);
    click(geometry().ui.Button7);
    EXPECT_FALSE(geometry().isVisible());
    open_geometry();
    EXPECT_EQ(geometry().ui.B_torq->text(), "100");
    // Position and caption have opposite signs here. A caption rewritten from the bare position
    // would read "40" instead of "-40".
    EXPECT_EQ(geometry().ui.SB_abc->value(), 40);
    EXPECT_EQ(geometry().ui.B_abc->text(), "-40");
    EXPECT_EQ(geometry().ui.B_ag->text(), "10");
}

// Torque is left out because its reset leaves the bar where it is; it has a test of its own below.
TEST_F(GeometryWindow, resetMovesTheBarToTheParametersDefault) {
    struct Case {
        const char* name;
        int moved_to;
        int default_position;
        double default_value;
        const char* caption;
    };
    // lc and lg reset to their defaults, 15 and 10, not to their start values 20 and 30.
    const Case cases[] = {{"abc", -30, 0, 90.0, "0"},  {"ag", 12, 0, 90.0, "0"},      {"lc", 60, 15, 15.0, "15"},
                          {"lg", 60, 10, 10.0, "10"},  {"lv", 250, 100, 100.0, "100"}, {"voff", 40, 0, 0.0, "0"},
                          {"hoff", 400, 200, 200.0, "200"}};
    open_geometry();
    for (const Case& c : cases) {
        const Control control_ = control(geometry().ui, c.name);
        // The bar must first leave its default, as a reset that finds it there changes nothing.
        // The move sets the geometry flag too, hence the clearing after it: the flag checked at
        // the end is the work of the reset alone.
        control_.bar->setValue(c.moved_to);
        clear_geometry_change();
        click(control_.reset);
        EXPECT_EQ(control_.bar->value(), c.default_position) << c.name;
        EXPECT_EQ((parameters().*control_.parameter).value, c.default_value) << c.name;
        EXPECT_EQ(control_.reset->text(), c.caption) << c.name;
        EXPECT_TRUE(parameters().geom_dirty) << c.name;
    }
}

// Even when the parameter was changed meanwhile from elsewhere (the Parameters window).
TEST_F(GeometryWindow, resetOfABarAlreadyAtItsDefaultChangesNothing) {
    open_geometry();
    // Only bars that open at their default can serve: lc and lg open at 20 and 30 but reset to 15
    // and 10, and the torque reset writes its parameter without moving the bar.
    for (const char* name : {"abc", "ag", "lv", "voff", "hoff"}) {
        const Control control_ = control(geometry().ui, name);
        const QString caption = control_.reset->text();
        // 123 is no parameter's default, so a reset that wrote anything would show. The bar stays
        // put, and setting it to the position it already has sends no signal.
        analyser->set_parameter(control_.parameter, 123.0, false);
        clear_geometry_change();
        click(control_.reset);
        EXPECT_EQ((parameters().*control_.parameter).value, 123.0) << name;
        EXPECT_EQ(control_.reset->text(), caption) << name;
        EXPECT_FALSE(parameters().geom_dirty) << name;
    }
}

TEST_F(GeometryWindow, torqueResetLeavesItsBarAndTheGeometryFlag) {
    open_geometry();
    geometry().ui.SB_torq->setValue(100);
    clear_geometry_change();
    click(geometry().ui.B_torq);
    EXPECT_EQ(parameters().torq.value, 40.0);
    EXPECT_EQ(geometry().ui.B_torq->text(), "40");
    EXPECT_EQ(geometry().ui.SB_torq->value(), 100);
    EXPECT_FALSE(parameters().geom_dirty);
    // The bar still stands at 100, so setting 100 again would signal nothing. Moving it to 90
    // shows that it governs the torque again after the reset.
    geometry().ui.SB_torq->setValue(90);
    EXPECT_EQ(parameters().torq.value, 90.0);
    EXPECT_EQ(geometry().ui.B_torq->text(), "90");
}

// In MONITOR mode the next tick rebuilds the rest pose with the new arm.
TEST_F(GeometryWindow, linkageFollowsTheBarsAtTheNextTick) {
    open_geometry();
    geometry().ui.SB_lc->setValue(60);
    ASSERT_TRUE(parameters().geom_dirty);
    // Called directly, so the test needs no timer and knows that exactly one tick has passed.
    windows->monitor->on_tick();
    EXPECT_FALSE(parameters().geom_dirty);
    const LinkageState& pose = analyser->pose;
    // The arm's length is the distance from the servo's axis to the arm's tip. The tolerance
    // allows for rounding in the computed coordinates.
    EXPECT_NEAR(std::hypot(pose.arm_tip_x - pose.servo_x, pose.arm_tip_y - pose.servo_y), 60.0, 1e-9);
}

TEST_F(GeometryWindow, screenshot) {
    open_geometry();
    geometry().ui.SB_abc->setValue(20);
    geometry().ui.SB_lg->setValue(45);
    // save() returns false when the picture can't be written, which fails the test.
    ASSERT_TRUE(geometry().grab().save(image_path("geometry.png")));
}

}  // namespace
}  // namespace varnet::testing
