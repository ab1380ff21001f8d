// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace varnet {

namespace {

// Far outside any image the program draws, yet small enough that a line walked pixel by
// pixel towards it stays cheap and its arithmetic stays within int.
constexpr double far_pixel = 1'000'000.0;

// Whether the pixel (x, y) of a box x1 <= x < x1 + w, y1 <= y < y1 + h has its centre
// inside the box's inscribed ellipse. Offsets are doubled so that centres are integers.
bool inside_ellipse(int x, int y, int x1, int y1, int w, int h) {
    const double dx = 2.0 * (x - x1) + 1.0 - w;
    const double dy = 2.0 * (y - y1) + 1.0 - h;
    const double ww = double(w) * w;
    const double hh = double(h) * h;
    return dx * dx * hh + dy * dy * ww <= ww * hh;
}

}  // namespace

int pixel(double coordinate) {
    if (std::isnan(coordinate)) return 0;
    return static_cast<int>(std::clamp(coordinate, -far_pixel, far_pixel));
}

Canvas::Canvas(int width, int height) : image_(width, height, QImage::Format_RGB32) {
    image_.fill(clWhite);
}

void Canvas::fill_rect(int x1, int y1, int x2, int y2) {
    // Row by row rather than through QPainter: the views clear their whole picture on
    // every display tick, and a painter's set-up cost more than the fill itself.
    const int left = std::max(x1, 0);
    const int right = std::min(x2, width());
    if (left >= right) return;
    // A copy the compiler knows no pixel write can change, so the fill vectorises.
    const QRgb colour = brush_;
    for (int y = std::max(y1, 0); y < std::min(y2, height()); ++y) {
        QRgb* const row = reinterpret_cast<QRgb*>(image_.scanLine(y));
        std::fill(row + left, row + right, colour);
    }
}

void Canvas::move_to(int x, int y) {
    pen_x_ = x;
    pen_y_ = y;
}

void Canvas::line_to(int x, int y) {
    // Bresenham's walk, stopping before the end pixel: a path of joined lines thus lights
    // each joint once, with the colour of the line that leaves it.
    const int dx = std::abs(x - pen_x_);
    const int dy = -std::abs(y - pen_y_);
    const int step_x = pen_x_ < x ? 1 : -1;
    const int step_y = pen_y_ < y ? 1 : -1;
    int err = dx + dy;
    while (pen_x_ != x || pen_y_ != y) {
        set_pixel(pen_x_, pen_y_, pen_);
        const int twice_err = 2 * err;
        if (twice_err >= dy) {
            err += dy;
            pen_x_ += step_x;
        }
        if (twice_err <= dx) {
            err += dx;
            pen_y_ += step_y;
        }
    }
}

void Canvas::ellipse(int x1, int y1, int x2, int y2) {
    const int w = x2 - x1;
    const int h = y2 - y1;
    const int left = std::max(x1, 0);
    const int top = std::max(y1, 0);
    const int right = std::min(x2, width());
    const int bottom = std::min(y2, height());
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            if (!inside_ellipse(x, y, x1, y1, w, h)) continue;
            const bool on_rim = !inside_ellipse(x - 1, y, x1, y1, w, h) || !inside_ellipse(x + 1, y, x1, y1, w, h) ||
                                !inside_ellipse(x, y - 1, x1, y1, w, h) || !inside_ellipse(x, y + 1, x1, y1, w, h);
            set_pixel(x, y, on_rim ? pen_ : brush_);
        }
    }
}

void Canvas::set_pixel(int x, int y, QRgb colour) {
    if (x < 0 || y < 0 || x >= width() || y >= height()) return;
    reinterpret_cast<QRgb*>(image_.scanLine(y))[x] = colour;
}

}  // namespace varnet
