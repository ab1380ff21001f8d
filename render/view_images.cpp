// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/view_images.h"

#include "render/chart.h"

namespace varnet {

ViewImages view_images;

void reset_view_state() {
    chart = ChartState{};
    // Painted over rather than replaced: the windows show these images in place.
    paint_white(view_images.linkage_view);
    paint_white(view_images.linkage_backdrop);
    view_images.backdrop_drawn_for.reset();
    paint_white(view_images.chart);
    paint_white(view_images.multi_servo);
    view_images.multi_servo_visible = false;
}

void paint_white(Canvas& canvas) {
    canvas.set_pen_color(clWhite);
    canvas.set_brush_color(clWhite);
    canvas.fill_rect(0, 0, canvas.width(), canvas.height());
}

void draw_dot(Canvas& canvas, QRgb colour, double cx, double cy) {
    canvas.set_pen_color(colour);
    canvas.set_brush_color(colour);
    canvas.ellipse(pixel(cx - 2), pixel(cy - 2), pixel(cx + 2), pixel(cy + 2));
}

}  // namespace varnet
