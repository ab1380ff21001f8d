// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/linkage_view.h"

#include <array>

namespace varnet {

namespace {

constexpr double ruler_tick_length = 6.0;

void draw_line(Canvas& canvas, double x1, double y1, double x2, double y2) {
    canvas.move_to(x1, y1);
    canvas.line_to(x2, y2);
}

// Ten centimetres at the drawing scale, for a screen of `resolution` dots per inch.
void draw_ruler(Canvas& canvas, const LinkageParameters& p) {
    const double step = 10.0 * p.resolution.value / mm_per_inch * p.scale.value;
    const double x_end = 10.0 * step + ruler_x;
    const double lower_y = ruler_y + ruler_tick_length;
    canvas.set_pen_color(clBlack);
    draw_line(canvas, ruler_x, ruler_y, x_end, ruler_y);
    draw_line(canvas, ruler_x, lower_y, x_end, lower_y);
    for (int i = 0; i <= 10; ++i) {
        const double x = i * step + ruler_x;
        draw_line(canvas, x, ruler_y, x, lower_y);
    }
}

void draw_grid(Canvas& canvas) {
    canvas.set_pen_color(clSilver);
    for (int k = -1; k <= 1; ++k) {
        const double y = hinge_y + 100.0 * k;
        draw_line(canvas, hinge_x - 350.0, y, hinge_x + 150.0, y);
    }
    for (int k = -3; k <= 1; ++k) {
        const double x = hinge_x + 100.0 * k;
        draw_line(canvas, x, hinge_y - 150.0, x, hinge_y + 150.0);
    }
}

// Arm, rod and horn as one pen path, then the surface from the hinge. Model y points up.
void draw_mechanism(Canvas& canvas, const LinkageState& s) {
    const double height = canvas.height();
    canvas.set_pen_color(s.linkage_error ? clRed : clBlack);
    canvas.move_to(s.servo_x, height - s.servo_y);
    canvas.line_to(s.arm_tip_x, height - s.arm_tip_y);
    // White on white: in the error state the rod vanishes and cuts the grid it crosses.
    canvas.set_pen_color(s.linkage_error ? clWhite : clGreen);
    canvas.line_to(s.horn_tip_x, height - s.horn_tip_y);
    canvas.set_pen_color(clBlack);
    canvas.line_to(hinge_x, height - hinge_y);
    canvas.set_pen_color(clGreen);
    canvas.move_to(hinge_x, height - hinge_y);
    canvas.line_to(s.surf_tip_x, height - s.surf_tip_y);
}

// The servos of the multi-servo sketch, as circles around these centres.
struct SketchCircle {
    int cx, cy;
};
constexpr SketchCircle sketch_circles[] = {{60, 100}, {270, 100}, {120, 220}, {210, 220}, {165, 220}};
constexpr int sketch_radius = 3;

// The fixed parts, drawn again only when a parameter they depend on changed.
void draw_backdrop_for(Canvas& backdrop, std::optional<std::array<double, 4>>& backdrop_drawn_for,
                       const LinkageParameters& p) {
    const std::array<double, 4> drawn_for{p.scale.value, p.resolution.value, p.hoff.value, p.voff.value};
    if (backdrop_drawn_for == drawn_for) return;
    paint_white(backdrop);
    draw_ruler(backdrop, p);
    draw_grid(backdrop);
    draw_dot(backdrop, clRed, hinge_x, hinge_y);
    // A positive voff places the servo shaft below the hinge line.
    draw_dot(backdrop, clBlue, hinge_x - p.hoff.value, hinge_y + p.voff.value);
    backdrop_drawn_for = drawn_for;
}

}  // namespace

void draw_linkage(Canvas& view, Canvas& backdrop, std::optional<std::array<double, 4>>& drawn_for,
                  const LinkageParameters& params, const LinkageState& pose) {
    draw_backdrop_for(backdrop, drawn_for, params);
    view.restore(backdrop);
    draw_mechanism(view, pose);
}

void draw_linkage(LinkagePicture& picture, const LinkageParameters& params, const LinkageState& pose) {
    draw_linkage(picture.view, picture.backdrop, picture.backdrop_drawn_for, params, pose);
}

void draw_linkage_view(ViewImages& images, const LinkageParameters& params, const LinkageState& pose) {
    draw_linkage(images.linkage_view, images.linkage_backdrop, images.backdrop_drawn_for, params, pose);

    // A hidden window keeps the last sketch it received.
    if (images.multi_servo_visible) draw_multi_servo_sketch(images.multi_servo);
}

void draw_multi_servo_sketch(Canvas& canvas) {
    paint_white(canvas);
    canvas.set_pen_color(clBlack);
    canvas.set_brush_color(clWhite);
    for (const SketchCircle& c : sketch_circles) {
        canvas.ellipse(c.cx - sketch_radius, c.cy - sketch_radius, c.cx + sketch_radius, c.cy + sketch_radius);
    }
}

}  // namespace varnet
