// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/chart.h"

#include "render_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <vector>

namespace varnet {
namespace {

using test::colour_name;
using test::Pixel;

constexpr int chart_width = 250;
constexpr int chart_height_px = 300;

// The grid as it must come out: the input axis and the +-100 % lines are columns 125, 25
// and 225 from row 299 up to row 11 (their end pixel, row 10, is left out); the surface's
// 0 and +-100 % lines are rows 175, 275 and 75 across the whole width.
QRgb grid_colour(int x, int y) {
    const bool on_column = (x == 25 || x == 125 || x == 225) && y >= 11 && y <= 299;
    const bool on_row = y == 75 || y == 175 || y == 275;
    return on_column || on_row ? clBlack : clWhite;
}

// Compares the whole chart with `expected` and reports the first few differences.
void expect_chart(const QImage& image, const std::map<Pixel, QRgb>& curves, const char* what) {
    int differences = 0;
    for (int y = 0; y < chart_height_px; ++y) {
        for (int x = 0; x < chart_width; ++x) {
            const auto curve = curves.find({x, y});
            const QRgb expected = curve != curves.end() ? curve->second : grid_colour(x, y);
            if (image.pixel(x, y) == expected) continue;
            if (++differences <= 5) {
                ADD_FAILURE() << what << ": pixel " << Pixel{x, y} << " is " << colour_name(image.pixel(x, y))
                              << ", expected " << colour_name(expected);
            }
        }
    }
    EXPECT_EQ(differences, 0) << what;
}

// Where the model's own sweep puts the curve points, replayed in the sweep's order so
// that later points cover earlier ones as they do on the chart.
std::map<Pixel, QRgb> curve_points_of_the_model_sweep() {
    LinkageParameters params;
    LinkageState state;
    rest_layout(params, state);
    std::map<Pixel, QRgb> points;
    sweep_servo_travel(params, state, [&](double a) {
        if (state.linkage_error) return;
        const int x = 125 + static_cast<int>((90.0 - a) * (1.0 / 45.0) * 100.0);
        points[{x, 175 - static_cast<int>(-state.surf_angle * (1.0 / 45.0) * 100.0)}] = clGreen;
        points[{x, 275 - static_cast<int>(state.torque_ratio * 0.5 * 200.0)}] = clBlue;
    });
    return points;
}

class Chart : public test::RenderTest {
protected:
    const QImage& image() const { return images.chart.image(); }
};

TEST_F(Chart, sweepPlotsTheCurvesWhereTheModelPutsThemAndNoMarkers) {
    rebuild_geometry();
    const std::map<Pixel, QRgb> points = curve_points_of_the_model_sweep();
    ASSERT_GT(points.size(), 300u);
    expect_chart(image(), points, "start geometry");
    // The first step, servo 45 degrees: surface at -27.8 degrees, 61 % up at full input.
    EXPECT_EQ(colour_name(image().pixel(225, 114)), colour_name(clGreen));
    // The running sum keeps the last step just below 135 degrees: -99 %, column 26.
    // Nothing reaches -100 %, so column 25 keeps its grid line alone.
    EXPECT_FALSE(test::pixels_of(image().copy(26, 0, 1, chart_height_px), clGreen).empty());
    EXPECT_TRUE(test::pixels_of(image().copy(25, 0, 1, chart_height_px), clGreen).empty());
    EXPECT_TRUE(chart.chart_ready);
    EXPECT_EQ(state.servo_angle, 90.0);
    EXPECT_EQ(chart.chart_height, chart_height_px);
}

TEST_F(Chart, sweepWhereEveryStepFailsLeavesOnlyTheGrid) {
    rebuild_geometry();
    // No rod this long can join the arm and the horn.
    state.rod_length = 1000.0;
    redraw_chart();
    expect_chart(image(), {}, "every step failing");
    EXPECT_TRUE(chart.chart_ready);
    EXPECT_EQ(state.servo_angle, 90.0);
}

TEST_F(Chart, rebuildErasesTheTrace) {
    rebuild_geometry();
    const QImage fresh = image().copy();
    for (const double angle : {60.0, 90.0, 120.0}) solve_at(angle);
    ASSERT_FALSE(test::pixels_of(image(), clSilver).empty());
    redraw_chart();
    EXPECT_EQ(image(), fresh);
}

TEST_F(Chart, solvesMoveTheMarkersOnlyOnceTheChartIsBuilt) {
    params.geom_dirty = false;
    rest_layout(params, state);
    solve_at(90.0);
    EXPECT_TRUE(test::pixels_of(image(), clRed).empty()) << "before the first build";

    redraw_chart();
    // The position again, as after every rebuild; the sweep has left it at the centre.
    solve_at(state.servo_angle);
    // At the centre the surface is level; the rod's slight tilt makes the torque ratio
    // 1.496, not 1.5: 149 %, row 126.
    std::set<Pixel> expected = test::dot_pixels(125, 175, image());
    expected.merge(test::dot_pixels(125, 126, image()));
    EXPECT_EQ(test::pixels_of(image(), clRed), expected) << "after the build";
}

struct Pose {
    double servo_angle, surf_angle, torque_ratio;
};

struct MarkerCase {
    const char* name;
    std::vector<Pose> poses;
    std::vector<Pixel> red_centres;     // of the last pose's two dots
    std::vector<Pixel> silver_centres;  // of the earlier ones, where red does not cover them
};

std::set<Pixel> dots(const std::vector<Pixel>& centres, const QImage& image) {
    std::set<Pixel> pixels;
    for (const Pixel& c : centres) pixels.merge(test::dot_pixels(c.x, c.y, image));
    return pixels;
}

TEST_F(Chart, markersFollowThePositionAndLeaveASilverTrace) {
    const MarkerCase cases[] = {
        {"first solve after a build: red only", {{90, 0, 1}}, {{125, 175}}, {}},
        {"second solve turns the first silver",
         {{90, 0, 1}, {60, -15, 0.5}},
         {{191, 142}, {191, 225}},
         {{125, 175}}},
        {"the same position twice stays red", {{90, 0, 1}, {90, 0, 1}}, {{125, 175}}, {}},
        {"torque ratio 0 on the bottom grid line", {{90, 0, 0}}, {{125, 175}, {125, 275}}, {}},
        {"torque ratio 2 on the top grid line", {{90, 0, 2}}, {{125, 175}, {125, 75}}, {}},
        {"scroll bar end at 34 degrees: +124 %, clipped at the right", {{34, 0, 1}}, {{249, 175}}, {}},
        {"scroll bar end at 146 degrees: -124 %", {{146, 0, 1}}, {{1, 175}}, {}},
    };
    for (const MarkerCase& c : cases) {
        SetUp();
        rebuild_geometry();
        for (const Pose& pose : c.poses) {
            state.servo_angle = pose.servo_angle;
            state.surf_angle = pose.surf_angle;
            state.torque_ratio = pose.torque_ratio;
            draw_chart_markers(chart, images.chart, state);
        }
        const std::set<Pixel> red = dots(c.red_centres, image());
        std::set<Pixel> silver = dots(c.silver_centres, image());
        std::erase_if(silver, [&red](const Pixel& p) { return red.count(p) > 0; });
        EXPECT_EQ(test::pixels_of(image(), clRed), red) << c.name;
        EXPECT_EQ(test::pixels_of(image(), clSilver), silver) << c.name;
    }
}

// The rows, or with `columns` the columns, of `image` that are black in at least 90 % of
// their pixels: the chart's grid lines, which the curves cross in a few pixels only.
std::vector<int> grid_lines(const QImage& image, bool columns) {
    const int count = columns ? image.width() : image.height();
    const int length = columns ? image.height() : image.width();
    std::vector<int> lines;
    for (int line = 0; line < count; ++line) {
        int black = 0;
        for (int along = 0; along < length; ++along)
            black += (columns ? image.pixel(line, along) : image.pixel(along, line)) == clBlack;
        if (black >= length * 9 / 10) lines.push_back(line);
    }
    return lines;
}

class ChartAtRatioTwo : public Chart {
protected:
    // The chart of the start geometry at ratio 1, then the same at ratio 2.
    void SetUp() override {
        Chart::SetUp();
        rebuild_geometry();
        at_ratio_1 = image().copy();
        Chart::SetUp();
        images.set_main_window_ratio(2.0);
        rebuild_geometry();
    }
    QImage at_ratio_1;
};

TEST_F(ChartAtRatioTwo, hasTwiceThePixelsAndItsGridOnDoubledLinesOneDevicePixelWide) {
    EXPECT_EQ(image().size(), QSize(2 * chart_width, 2 * chart_height_px));
    EXPECT_EQ(image().devicePixelRatio(), 2.0);
    EXPECT_EQ(chart.chart_height, chart_height_px) << "the chart's own measures stay logical";
    EXPECT_EQ(grid_lines(at_ratio_1, false), (std::vector<int>{75, 175, 275}));
    EXPECT_EQ(grid_lines(image(), false), (std::vector<int>{150, 350, 550}));
    EXPECT_EQ(grid_lines(at_ratio_1, true), (std::vector<int>{25, 125, 225}));
    EXPECT_EQ(grid_lines(image(), true), (std::vector<int>{50, 250, 450}));
}

TEST_F(ChartAtRatioTwo, plotsEachCurveWithoutGapsWhereRatioOnePlotsIt) {
    // The first step, servo 45 degrees: the surface's 61.8 % is cut to 61.5 % here, a
    // device row above where the whole 61 % of ratio 1 (row 114) lands.
    EXPECT_EQ(colour_name(image().pixel(450, 227)), colour_name(clGreen));
    for (const QRgb curve : {clGreen, clBlue}) {
        SCOPED_TRACE(colour_name(curve));
        const std::set<Pixel> coarse = test::pixels_of(at_ratio_1, curve);
        const std::set<Pixel> fine = test::pixels_of(image(), curve);
        std::set<int> columns;
        for (const Pixel& p : fine) {
            columns.insert(p.x);
            const bool near_ratio_1 = std::any_of(coarse.begin(), coarse.end(), [&p](const Pixel& q) {
                return std::abs(p.x / 2 - q.x) <= 1 && std::abs(p.y / 2 - q.y) <= 1;
            });
            EXPECT_TRUE(near_ratio_1) << "device pixel " << p << " is far from the curve at ratio 1";
        }
        ASSERT_FALSE(columns.empty());
        EXPECT_EQ(*columns.rbegin() - *columns.begin() + 1, int(columns.size())) << "a column without the curve";
    }
}

}  // namespace
}  // namespace varnet
