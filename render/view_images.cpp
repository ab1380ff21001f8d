// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/view_images.h"

namespace varnet {

// Sets the pixel ratio of the kept canvases and paints their basic white fill and dot; a new ratio
// blanks a backdrop, so backdrop_drawn_for is cleared with it, or the old parameters would still
// vouch for an empty picture.
void ViewImages::set_main_window_ratio(double ratio) {
    for (Canvas* canvas : {&linkage_view, &linkage_backdrop, &chart}) canvas->set_ratio(ratio);
    backdrop_drawn_for.reset();
}

void LinkagePicture::set_ratio(double ratio) {
    view.set_ratio(ratio);
    backdrop.set_ratio(ratio);
    backdrop_drawn_for.reset();
}

void paint_white(Canvas& canvas) {
    canvas.set_pen_color(clWhite);
    canvas.set_brush_color(clWhite);
    canvas.fill_rect(0, 0, canvas.width(), canvas.height());
}

void draw_dot(Canvas& canvas, QRgb colour, double cx, double cy) {
    canvas.set_pen_color(colour);
    canvas.set_brush_color(colour);
    canvas.ellipse(cx - 2, cy - 2, cx + 2, cy + 2);
}

}  // namespace varnet
