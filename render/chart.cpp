// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/chart.h"

#include "render/view_images.h"

namespace varnet {

namespace {

// The torque scale's 0 % lies this many pixels above the bottom edge, so that 0, 100 and
// 200 % share the grid lines of the surface scale's -100, 0 and +100 %.
constexpr int torque_zero_above_bottom = 25;

// The percent mappings multiply by one_45th as a factor, left to right, in double
// precision. An angle landing exactly on a whole percent therefore gives that percent (45
// degrees gives 100, 67.5 gives 50), where the first version's extended-precision
// arithmetic could come out one unit low; either is an acceptable reading of the same
// travel.

// The input percent is the one the solver's read-outs show, (90 - angle) x 1/45 x 100.
double input_percent(double servo_angle) { return input_signal(servo_angle).percent; }
double surface_percent(double surf_angle) { return -surf_angle * one_45th * 100.0; }
double torque_percent(double torque_ratio) { return torque_ratio * 0.5 * 200.0; }

// Percents are cut toward zero before the origin is added, as the chart has always placed
// them: to whole percents for the markers, to the picture's resolution for the curves.
double chart_x(const ChartState& chart, double x_percent) { return chart.chart_org_x + x_percent; }
double surface_y(const ChartState& chart, double y_percent) {
    return chart.chart_height - chart.chart_org_y - y_percent;
}
double torque_y(const ChartState& chart, double t_percent) {
    return chart.chart_height - torque_zero_above_bottom - t_percent;
}

struct ChartLine {
    int x1, y1, x2, y2;
};

// The axis and the +-100 % input lines, then the surface's 0 and +-100 % lines, which
// are also the torque's 100, 200 and 0 %.
constexpr ChartLine chart_grid[] = {
    {0, -125, 0, 165},      {-100, -125, -100, 165}, {100, -125, 100, 165},
    {-125, 0, 125, 0},      {-125, -100, 125, -100}, {-125, 100, 125, 100},
};

// One device pixel a curve and step: a step of the sweep moves less than a quarter percent,
// so at a finer resolution the curves keep as few gaps as at one pixel a percent.
void plot_curve_points(const ChartState& chart, Canvas& canvas, const CharacteristicPoint& point) {
    const double x = chart_x(chart, canvas.resolved(input_percent(point.servo_angle)));
    canvas.set_pixel(x, surface_y(chart, canvas.resolved(surface_percent(point.surf_angle))), clGreen);
    canvas.set_pixel(x, torque_y(chart, canvas.resolved(torque_percent(point.torque_ratio))), clBlue);
}

}  // namespace

void clear_chart(Canvas& canvas) {
    paint_white(canvas);
    canvas.set_pen_color(clBlack);
}

void draw_chart(ChartState& chart, Canvas& canvas, const std::vector<CharacteristicPoint>& points) {
    chart.first_marker = true;
    chart.chart_height = canvas.height();
    canvas.set_pen_color(clBlack);
    for (const ChartLine& line : chart_grid) draw_chart_line(chart, canvas, line.x1, line.y1, line.x2, line.y2);
    for (const CharacteristicPoint& point : points) {
        if (point.valid) plot_curve_points(chart, canvas, point);
    }
    chart.chart_ready = true;
}

void draw_chart_line(const ChartState& chart, Canvas& canvas, int x1, int y1, int x2, int y2) {
    canvas.move_to(chart_x(chart, x1), surface_y(chart, y1));
    canvas.line_to(chart_x(chart, x2), surface_y(chart, y2));
}

void draw_chart_markers(ChartState& chart, Canvas& canvas, const LinkageState& pose) {
    if (chart.first_marker) {
        chart.first_marker = false;
    } else {
        draw_dot(canvas, clSilver, chart_x(chart, chart.mark_x), surface_y(chart, chart.mark_y));
        draw_dot(canvas, clSilver, chart_x(chart, chart.mark_x), torque_y(chart, chart.mark_torque));
    }
    chart.mark_x = pixel(input_percent(pose.servo_angle));
    chart.mark_y = pixel(surface_percent(pose.surf_angle));
    draw_dot(canvas, clRed, chart_x(chart, chart.mark_x), surface_y(chart, chart.mark_y));
    chart.mark_torque = pixel(torque_percent(pose.torque_ratio));
    draw_dot(canvas, clRed, chart_x(chart, chart.mark_x), torque_y(chart, chart.mark_torque));
}

void draw_chart_markers_if_ready(ChartState& chart, Canvas& canvas, const LinkageState& pose) {
    if (chart.chart_ready) draw_chart_markers(chart, canvas, pose);
}

}  // namespace varnet
