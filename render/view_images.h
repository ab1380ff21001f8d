// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pictures the main window and the multi-servo window show. They are drawn here and
// keep their content between drawings; a window repaints from them.

#include "widgets/canvas.h"

#include <array>
#include <optional>

namespace varnet {

// A new set is white, without a backdrop, the sketch hidden.
struct ViewImages {
    Canvas linkage_view{580, 400};  // the main window's side view of the linkage
    // The side view's parts that stay while the servo moves (ruler, grid, hinge, servo
    // shaft), and the parameters they were drawn for: a tick draws the moving linkage
    // alone over them.
    Canvas linkage_backdrop{580, 400};
    std::optional<std::array<double, 4>> backdrop_drawn_for;
    Canvas chart{250, 300};         // the main window's characteristic chart
    Canvas multi_servo{330, 280};   // the multi-servo window's sketch
    // Set by the desktop program as it shows and hides the multi-servo window: the sketch
    // is drawn only while somebody can see it.
    bool multi_servo_visible = false;

    // The main window's pictures white at `ratio` device pixels a logical pixel, until
    // they are drawn again; the backdrop too.
    void set_main_window_ratio(double ratio);
};

// A side view of a linkage with its fixed parts apart, as the main window's is: one per
// surface of a model, in the Model window, drawn at `scale` of the main window's size.
struct LinkagePicture {
    LinkagePicture(double ratio, double scale) : view(580, 400, ratio, scale), backdrop(580, 400, ratio, scale) {}
    Canvas view;
    Canvas backdrop;
    std::optional<std::array<double, 4>> backdrop_drawn_for;

    // White at another screen ratio, until drawn again; the backdrop too.
    void set_ratio(double ratio);
};

// Pen and brush white, the whole image filled: the start of every full repaint.
void paint_white(Canvas& canvas);

// A dot marks a point: an ellipse of one colour in the box (cx - 2, cy - 2) to
// (cx + 2, cy + 2), each corner truncated on its own by the canvas.
void draw_dot(Canvas& canvas, QRgb colour, double cx, double cy);

}  // namespace varnet
