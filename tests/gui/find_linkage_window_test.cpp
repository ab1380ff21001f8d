// SPDX-License-Identifier: GPL-3.0-or-later
// The Find a linkage window, opened from the Geometry window: a search from its fields
// fills the table off the user-interface thread, a row chosen is previewed as the main
// window draws a linkage, and Use puts it into the current setup as a geometry change.
#include "analyser_fixture.h"
#include "../model/aileron_grid.h"

#include "model/linkage_search.h"
#include "model/servo_load.h"
#include "platform/number_format.h"
#include "render/linkage_view.h"
#include "windows/find_linkage_window.h"
#include "windows/geometry_window.h"

#include <QAction>
#include <QLocale>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

namespace varnet::testing {
namespace {

const QString example_setup = VARNET_EXAMPLES_FOLDER "/left-aileron.vservo";

struct Fields {
    bool throws = false;
    double plus = 0;
    double minus = 0;
    double tolerance = 1;
    QString arm_holes;
    QString horn_holes;
    int arm_from = 90, arm_to = 90, horn_from = 90, horn_to = 90;
};

// The fields of the example aileron's search (tests/model/aileron_grid.h).
const Fields aileron{false, -12, 20, 1, "8,10,12,14,16", "10,12,14,16,18,20,22,24", 70, 110, 70, 110};

class FindLinkage : public AnalyserFixture {
protected:
    // The program started, the example setup loaded, and the window opened from the
    // Geometry window as a user does.
    void open_window(bool with_example = true) {
        start();
        if (with_example) {
            services.answer_file = [](FileDialogKind, const QString&) { return example_setup; };
            main_window().ui.Loadservo1->trigger();
            ASSERT_EQ(analyser->parameters().lv.value, 60) << "the example setup did not load";
        }
        main_window().ui.GeomB->click();
        windows->geometry->ui.FindLinkageB->click();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    }

    ::FindLinkageWindow& window() const { return *windows->find_linkage; }

    void fill(const Fields& f) const {
        Ui::FindLinkageWindow& ui = window().ui;
        (f.throws ? ui.ThrowsRadio : ui.AnglesRadio)->setChecked(true);
        ui.PlusBox->setValue(f.plus);
        ui.MinusBox->setValue(f.minus);
        ui.ToleranceBox->setValue(f.tolerance);
        ui.ArmHolesEdit->setText(f.arm_holes);
        ui.HornHolesEdit->setText(f.horn_holes);
        ui.ArmRestFromBox->setValue(f.arm_from);
        ui.ArmRestToBox->setValue(f.arm_to);
        ui.HornRestFromBox->setValue(f.horn_from);
        ui.HornRestToBox->setValue(f.horn_to);
    }

    // Find, as a click, and the wait for the search's end, with a deadline.
    void find_and_wait(int deadline_ms = 10'000) const {
        window().ui.FindButton->click();
        ASSERT_TRUE(QTest::qWaitFor([this] { return !window().searching(); }, deadline_ms))
            << "the search did not end within " << deadline_ms << " ms";
    }

    QString cell(int row, int column) const {
        const QTableWidgetItem* item = window().ui.ResultsTable->item(row, column);
        return item ? item->text() : QString();
    }

    // The current setup with a candidate's holes and rest angles.
    LinkageParameters setup_with(const LinkageCandidate& c) const {
        LinkageParameters params = analyser->parameters();
        params.lc.value = c.lc;
        params.lg.value = c.lg;
        params.abc.value = c.abc;
        params.ag.value = c.ag;
        return params;
    }

    static QString fixed(double value, int decimals) {
        return QString::fromStdString(format_fixed(value, decimals, QLocale::system().decimalPoint().toStdString()));
    }
};

// With the built-in setup's servo on the hinge line and equal arm and horn, the linkage
// is a parallelogram: worked out by hand, 45 degrees each way, a gearing of 1. A throw of
// 70.71 mm on its 100 mm surface is the same 45 degrees: asin(0.7071).
TEST_F(FindLinkage, findsTheParallelogramFromAnglesAndFromThrows) {
    open_window(false);
    AirLoadInputs no_air = analyser->load_inputs();
    no_air.speed_kmh = 0;
    analyser->set_load_inputs(no_air);
    const struct {
        const char* name;
        Fields fields;
    } cases[] = {
        {"angles", {false, -45, 45, 0.1, "20,25", "20,30"}},
        {"throws", {true, -70.71, 70.71, 0.1, "20,25", "20,30"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fill(c.fields);
        find_and_wait();
        ASSERT_EQ(window().ui.ResultsTable->rowCount(), 1) << window().ui.StatusLabel->text().toStdString();
        const QStringList row{cell(0, 0), cell(0, 1), cell(0, 2), cell(0, 3), cell(0, 4), cell(0, 5), cell(0, 6)};
        EXPECT_EQ(row, QStringList({"20", "20", "90", "90", fixed(-45, 2), fixed(45, 2), fixed(1, 3)}));
        // No airspeed in the Servo load window: no margin to give.
        EXPECT_EQ(cell(0, 7).toStdString(), "—");
    }
}

// The parallelogram asked for its own angles the other way round misses by 90 degrees at
// each end: the window says to swap them rather than to widen the ranges.
TEST_F(FindLinkage, saysWhenTheClosestMovesTheSurfaceTheOtherWayRound) {
    open_window(false);
    fill({false, 45, -45, 1, "20", "20"});
    find_and_wait();
    EXPECT_EQ(window().ui.ResultsTable->rowCount(), 0);
    const std::string said = window().ui.StatusLabel->text().toStdString();
    EXPECT_NE(said.find("misses by " + fixed(90, 1).toStdString() + "°: it moves the surface the other way round"),
              std::string::npos)
        << said;
}

TEST_F(FindLinkage, listsTheSearchsBestAndUsesTheChosenOneInTheCurrentSetup) {
    open_window();
    fill(aileron);
    find_and_wait();
    EXPECT_EQ(window().ui.SearchProgress->value(), 100);

    LinkageSearchRequest request = test::aileron_grid();
    request.airframe = analyser->parameters();
    request.best_count = 20;
    const auto expected = std::get<LinkageSearchResult>(search_linkages(request)).fits;
    ASSERT_EQ(window().candidates(), expected);
    ASSERT_EQ(window().ui.ResultsTable->rowCount(), 20);
    EXPECT_EQ(cell(0, 6), fixed(expected[0].max_gearing, 3));

    const QString caption_before = main_window().windowTitle();
    EXPECT_FALSE(caption_before.endsWith("*")) << caption_before.toStdString();
    EXPECT_FALSE(window().ui.UseButton->isEnabled());
    window().ui.ResultsTable->selectRow(2);
    ASSERT_TRUE(window().ui.UseButton->isEnabled());
    window().ui.UseButton->click();

    const LinkageCandidate& used = expected[2];
    const LinkageParameters& p = analyser->parameters();
    EXPECT_EQ(p.lc.value, used.lc);
    EXPECT_EQ(p.lg.value, used.lg);
    EXPECT_EQ(p.abc.value, used.abc);
    EXPECT_EQ(p.ag.value, used.ag);
    EXPECT_EQ(p.lv.value, 60) << "the airframe stays the setup's";
    EXPECT_TRUE(p.geom_dirty);
    EXPECT_TRUE(main_window().windowTitle().endsWith("*")) << main_window().windowTitle().toStdString();
    // The Geometry window's bars follow, as after a setup loaded.
    EXPECT_EQ(windows->geometry->ui.SB_lc->value(), int(used.lc));
    EXPECT_EQ(windows->geometry->ui.SB_abc->value(), 90 - used.abc);
}

TEST_F(FindLinkage, previewsTheChosenRowAsTheLinkageViewDrawsIt) {
    open_window();
    fill(aileron);
    find_and_wait();
    window().ui.ResultsTable->selectRow(0);
    const LinkageParameters params = setup_with(window().candidates().front());
    LinkageState pose;
    rest_layout(params, pose);
    pose.servo_angle = 90;
    ASSERT_EQ(solve_linkage(params, pose), SolveStatus::ok);
    ViewImages drawn;
    drawn.set_main_window_ratio(window().ui.PreviewImage->devicePixelRatioF());
    draw_linkage_view(drawn, params, pose);
    const QImage* shown = window().ui.PreviewImage->image();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->devicePixelRatio(), window().ui.PreviewImage->devicePixelRatioF());
    EXPECT_EQ(*shown, drawn.linkage_view.image());
    // The rod of the candidate, in green, where its rest pose puts its middle (within a
    // pixel: the line's own rounding).
    const double ratio = shown->devicePixelRatio();
    const QPoint middle(int((pose.arm_tip_x + pose.horn_tip_x) / 2 * ratio),
                        int((400 - (pose.arm_tip_y + pose.horn_tip_y) / 2) * ratio));
    bool green = false;
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) green |= shown->pixel(middle + QPoint(dx, dy)) == clGreen;
    }
    EXPECT_TRUE(green) << "no rod at " << middle.x() << "," << middle.y();
}

TEST_F(FindLinkage, givesTheTorqueMarginWhereTheServoLoadIsSet) {
    open_window();
    AirLoadInputs inputs = analyser->load_inputs();
    inputs.speed_kmh = 80;
    inputs.span_mm = 450;
    analyser->set_load_inputs(inputs);
    fill(aileron);
    find_and_wait();
    ASSERT_GT(window().ui.ResultsTable->rowCount(), 0);
    const LinkageParameters first = setup_with(window().candidates().front());
    const double needed = load_peak_over_travel(inputs, first).servo_torque_needed_ncm;
    EXPECT_EQ(cell(0, 7).toStdString(), (fixed(22 / needed, 1) + " ×").toStdString());
}

TEST_F(FindLinkage, saysWhatIsWrongWithAFieldInWordsAndSearchesNothing) {
    open_window();
    const struct {
        const char* name;
        Fields fields;
        QString said;
    } cases[] = {
        {"an empty value", {false, -12, 20, 1, "8,,10", "12"}, "arm holes: '8,,10' has an empty value"},
        {"no horn holes", {false, -12, 20, 1, "8", " "}, "horn holes: type the holes in mm, separated by commas"},
        {"not a number", {false, -12, 20, 1, "8", "12,x"}, "horn holes: 'x' in '12,x' is not a number"},
        {"rest angles reversed", {false, -12, 20, 1, "8", "12", 100, 80, 90, 90},
         "the servo arm's rest angles run from above their end"},
        // The example's surface is 60 mm long.
        {"a throw beyond the surface", {true, -70, 20, 1, "8", "12"},
         "throws: 70.0 mm is more than the surface's length of 60.0 mm"},
        // A hole the setup could not then be saved with.
        {"a hole beyond the setup's range", {false, -12, 20, 1, "8,200", "12"},
         "servo arm length (linkage.lc) must be 3 to 120 mm; the setup has 200"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        window().ui.ResultsTable->setRowCount(0);
        fill(c.fields);
        window().ui.FindButton->click();
        EXPECT_FALSE(window().searching());
        EXPECT_EQ(window().ui.StatusLabel->text().toStdString(), c.said.toStdString());
        EXPECT_EQ(window().ui.ResultsTable->rowCount(), 0);
    }
}

TEST_F(FindLinkage, stopAndClosingEndALongSearchEarly) {
    open_window();
    // 150 holes each and 47 rest angles each: close to fifty million candidates, many
    // seconds of searching.
    QStringList holes;
    for (int i = 0; i < 150; ++i) holes << QString::number(5 + i * 0.1);
    const Fields wide{false, -12, 20, 1, holes.join(","), holes.join(","), 60, 106, 60, 106};
    const struct {
        const char* name;
        std::function<void()> end;
    } cases[] = {
        {"Stop", [this] { window().ui.StopButton->click(); }},
        {"closing the window", [this] { window().ui.CloseButton->click(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!window().isVisible()) windows->geometry->ui.FindLinkageB->click();
        fill(wide);
        window().ui.FindButton->click();
        ASSERT_TRUE(window().searching());
        EXPECT_FALSE(window().ui.FindButton->isEnabled());
        // The window answers while the search runs: the progress bar moves.
        EXPECT_TRUE(QTest::qWaitFor([this] { return window().ui.SearchProgress->value() > 0; }, 10'000));
        c.end();
        EXPECT_TRUE(QTest::qWaitFor([this] { return !window().searching(); }, 5'000)) << "the search did not stop";
        EXPECT_LT(window().ui.SearchProgress->value(), 100);
        const QString status = window().ui.StatusLabel->text();
        EXPECT_TRUE(status.startsWith("Stopped")) << status.toStdString();
        EXPECT_TRUE(window().ui.FindButton->isEnabled());
    }
}

TEST_F(FindLinkage, theViewMenuOpensItToo) {
    start();
    auto* item = main_window().findChild<QAction*>("FindLinkage1");
    ASSERT_TRUE(item);
    EXPECT_EQ(shown_text(*item), "Find a linkage…");
    EXPECT_NE(item->text().indexOf('&'), -1) << "no access key";
    item->trigger();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window()));
}

}  // namespace
}  // namespace varnet::testing
