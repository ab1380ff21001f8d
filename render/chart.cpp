// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/chart.h"

#include "model/linkage_solver.h"
#include "render/view_images.h"

namespace varnet {

ChartState chart;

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
int input_percent(double servo_angle) { return pixel(input_signal(servo_angle).percent); }
int surface_percent(double surf_angle) { return pixel(-surf_angle * one_45th * 100.0); }
int torque_percent(double torque_ratio) { return pixel(torque_ratio * 0.5 * 200.0); }

int chart_x(int x_percent) { return chart.chart_org_x + x_percent; }
int surface_y(int y_percent) { return chart.chart_height - chart.chart_org_y - y_percent; }
int torque_y(int t_percent) { return chart.chart_height - torque_zero_above_bottom - t_percent; }

struct ChartLine {
    int x1, y1, x2, y2;
};

// The axis and the +-100 % input lines, then the surface's 0 and +-100 % lines, which
// are also the torque's 100, 200 and 0 %.
constexpr ChartLine chart_grid[] = {
    {0, -125, 0, 165},      {-100, -125, -100, 165}, {100, -125, 100, 165},
    {-125, 0, 125, 0},      {-125, -100, 125, -100}, {-125, 100, 125, 100},
};

void plot_curve_points(Canvas& canvas, double servo_angle) {
    const int x = chart_x(input_percent(servo_angle));
    canvas.set_pixel(x, surface_y(surface_percent(linkage.surf_angle)), clGreen);
    canvas.set_pixel(x, torque_y(torque_percent(linkage.torque_ratio)), clBlue);
}

}  // namespace

void clear_chart() {
    paint_white(view_images.chart);
    view_images.chart.set_pen_color(clBlack);
}

void build_chart() {
    chart.chart_ready = false;  // the sweep's own solves must not move the markers
    chart.first_marker = true;
    Canvas& canvas = view_images.chart;
    chart.chart_height = canvas.height();

    canvas.set_pen_color(clBlack);
    for (const ChartLine& line : chart_grid) draw_chart_line(line.x1, line.y1, line.x2, line.y2);

    // A step whose solve fails plots nothing and leaves a gap in both curves.
    sweep_servo_travel(linkage_params, linkage, linkage_hooks, [&canvas](double servo_angle) {
        if (!linkage.linkage_error) plot_curve_points(canvas, servo_angle);
    });
    linkage.servo_angle = 90.0;
    chart.chart_ready = true;
}

void draw_chart_line(int x1, int y1, int x2, int y2) {
    Canvas& canvas = view_images.chart;
    canvas.move_to(chart_x(x1), surface_y(y1));
    canvas.line_to(chart_x(x2), surface_y(y2));
}

void draw_chart_markers() {
    Canvas& canvas = view_images.chart;
    if (chart.first_marker) {
        chart.first_marker = false;
    } else {
        draw_dot(canvas, clSilver, chart_x(chart.mark_x), surface_y(chart.mark_y));
        draw_dot(canvas, clSilver, chart_x(chart.mark_x), torque_y(chart.mark_torque));
    }
    chart.mark_x = input_percent(linkage.servo_angle);
    chart.mark_y = surface_percent(linkage.surf_angle);
    draw_dot(canvas, clRed, chart_x(chart.mark_x), surface_y(chart.mark_y));
    chart.mark_torque = torque_percent(linkage.torque_ratio);
    draw_dot(canvas, clRed, chart_x(chart.mark_x), torque_y(chart.mark_torque));
}

void draw_chart_markers_if_ready() {
    if (chart.chart_ready) draw_chart_markers();
}

}  // namespace varnet
