// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <span>

namespace varnet {

namespace {

// Enough for every line of a view drawn on each tick; beyond it, the rectangles merge.
constexpr size_t most_rects = 64;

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

void Canvas::Rects::add(const QRect& rect) {
    // The static lines of a view come back in the same place on every drawing.
    if (std::find(rects_.begin(), rects_.end(), rect) != rects_.end()) return;
    if (rects_.size() == most_rects) {
        QRect all = rect;
        for (const QRect& r : rects_) all |= r;
        rects_.assign(1, all);
        return;
    }
    rects_.push_back(rect);
}

Canvas::Canvas(int width, int height, double ratio, double scale) : width_(width), height_(height), scale_(scale) {
    set_ratio(ratio);
}

void Canvas::set_ratio(double ratio) {
    ratio_ = ratio * scale_;
    image_ = QImage(int(std::ceil(width_ * ratio_)), int(std::ceil(height_ * ratio_)), QImage::Format_RGB32);
    image_.setDevicePixelRatio(ratio);
    image_.fill(clWhite);
    // Whatever was drawn or restored before is gone; a canvas restored from this one sees
    // a new revision.
    drawn_.clear();
    drawn_.add(image_.rect());
    base_ = Base{};
    since_base_.clear();
    ++revision_;
}

void Canvas::fill_rect(double x1, double y1, double x2, double y2) {
    const QRect area = QRect(QPoint(device(x1), device(y1)), QPoint(device(x2) - 1, device(y2) - 1)) & image_.rect();
    if (area.isEmpty()) return;
    const Pixels target = pixels();
    if (area != image_.rect()) {
        fill_clipped(target, area);
        note_drawn(area);
        return;
    }
    // The views clear their whole picture on every display tick: on a picture of one
    // colour, only what was drawn since needs it again.
    renew({nullptr, 0, brush_}, target);
}

void Canvas::restore(const Canvas& base) { renew({&base, base.revision_, clWhite}, pixels()); }

void Canvas::renew(const Base& base, const Pixels& target) {
    const QRect whole = image_.rect();
    const std::span<const QRect> areas = base_ == base ? std::span(since_base_.list()) : std::span(&whole, 1);
    for (const QRect& area : areas) {
        if (base.canvas) {
            copy_from(*base.canvas, area);
        } else {
            fill_clipped(target, area);
        }
        drawn_.add(area);
    }
    base_ = base;
    since_base_.clear();
    ++revision_;
}

void Canvas::copy_from(const Canvas& base, const QRect& wanted) {
    const QRect area = wanted & base.image_.rect();
    const auto row_bytes = static_cast<size_t>(area.width()) * sizeof(QRgb);
    for (int y = area.top(); y <= area.bottom(); ++y) {
        std::memcpy(image_.scanLine(y) + area.left() * sizeof(QRgb),
                    base.image_.constScanLine(y) + area.left() * sizeof(QRgb), row_bytes);
    }
}

Canvas::Pixels Canvas::pixels() {
    return {reinterpret_cast<QRgb*>(image_.bits()), image_.bytesPerLine() / qsizetype(sizeof(QRgb)), image_.width(),
            image_.height()};
}

void Canvas::fill_clipped(const Pixels& target, const QRect& area) {
    // Row by row rather than through QPainter, whose set-up cost more than the fill itself.
    // A copy the compiler knows no pixel write can change, so the fill vectorises.
    const QRgb colour = brush_;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        QRgb* const row = target.row(y);
        std::fill(row + area.left(), row + area.right() + 1, colour);
    }
}

void Canvas::note_drawn(const QRect& rect) {
    const QRect inside = rect & image_.rect();
    if (inside.isEmpty()) return;
    drawn_.add(inside);
    since_base_.add(inside);
    ++revision_;
}

std::vector<QRect> Canvas::take_drawn_area() { return drawn_.take(); }

void Canvas::take_drawn_area(std::vector<QRect>& area) {
    area.clear();
    drawn_.swap(area);
}

void Canvas::move_to(double x, double y) {
    pen_x_ = device(x);
    pen_y_ = device(y);
}

void Canvas::line_to(double to_x, double to_y) {
    const int x = device(to_x);
    const int y = device(to_y);
    // Bresenham's walk, stopping before the end pixel: a path of joined lines thus lights
    // each joint once, with the colour of the line that leaves it.
    const int dx = std::abs(x - pen_x_);
    const int dy = -std::abs(y - pen_y_);
    const int step_x = pen_x_ < x ? 1 : -1;
    const int step_y = pen_y_ < y ? 1 : -1;
    note_drawn(QRect(QPoint(std::min(pen_x_, x), std::min(pen_y_, y)), QPoint(std::max(pen_x_, x), std::max(pen_y_, y))));
    const Pixels target = pixels();
    int err = dx + dy;
    while (pen_x_ != x || pen_y_ != y) {
        target.put(pen_x_, pen_y_, pen_);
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

void Canvas::ellipse(double left_x, double top_y, double right_x, double bottom_y) {
    const int x1 = device(left_x);
    const int y1 = device(top_y);
    const int x2 = device(right_x);
    const int y2 = device(bottom_y);
    const int w = x2 - x1;
    const int h = y2 - y1;
    const int left = std::max(x1, 0);
    const int top = std::max(y1, 0);
    const int right = std::min(x2, image_.width());
    const int bottom = std::min(y2, image_.height());
    note_drawn(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)));
    const Pixels target = pixels();
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            if (!inside_ellipse(x, y, x1, y1, w, h)) continue;
            const bool on_rim = !inside_ellipse(x - 1, y, x1, y1, w, h) || !inside_ellipse(x + 1, y, x1, y1, w, h) ||
                                !inside_ellipse(x, y - 1, x1, y1, w, h) || !inside_ellipse(x, y + 1, x1, y1, w, h);
            target.put(x, y, on_rim ? pen_ : brush_);
        }
    }
}

void Canvas::set_pixel(double x, double y, QRgb colour) {
    const int column = device(x);
    const int row = device(y);
    note_drawn(QRect(column, row, 1, 1));
    pixels().put(column, row, colour);
}

}  // namespace varnet
