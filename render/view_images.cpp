// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/view_images.h"

namespace varnet {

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
