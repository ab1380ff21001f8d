// SPDX-License-Identifier: GPL-3.0-or-later
#include "image_box.h"

#include <QPaintEvent>
#include <QPainter>
#include <QWindow>

#include <algorithm>
#include <cstring>

namespace varnet {

namespace {

// Rows bounded together: small enough that a change at each end of the picture does not
// repaint all between, large enough that a slanted line is a few rectangles, not hundreds.
constexpr int band_rows = 16;

// The first and one past the last pixel in which two rows of 32-bit pixels differ, or an
// empty span.
std::pair<int, int> changed_span(const QRgb* before, const QRgb* after, int width) {
    int left = 0;
    while (left < width && before[left] == after[left]) ++left;
    if (left == width) return {0, 0};
    int right = width;
    while (before[right - 1] == after[right - 1]) --right;
    return {left, right};
}

// What differs in the rows top <= y < bottom between the columns of `columns`.
QRect changed_in_band(const QImage& before, const QImage& after, int top, int bottom, const QRect& columns) {
    const int width = columns.width();
    const auto row_bytes = static_cast<size_t>(width) * sizeof(QRgb);
    int left = width;
    int right = 0;
    int first = -1;
    int last = -1;
    for (int y = top; y < bottom; ++y) {
        const auto* const was = reinterpret_cast<const QRgb*>(before.constScanLine(y)) + columns.left();
        const auto* const is = reinterpret_cast<const QRgb*>(after.constScanLine(y)) + columns.left();
        if (std::memcmp(was, is, row_bytes) == 0) continue;
        const auto [from, to] = changed_span(was, is, width);
        left = std::min(left, from);
        right = std::max(right, to);
        if (first < 0) first = y;
        last = y;
    }
    if (first < 0) return {};
    return QRect(QPoint(columns.left() + left, first), QPoint(columns.left() + right - 1, last));
}

// The image's pixels under `area` of the control.
QRectF image_pixels(const QRect& area, qreal ratio) {
    return {QPointF(area.topLeft()) * ratio, QSizeF(area.size()) * ratio};
}

// The control's pixels that show `pixels` of the image.
QRegion control_area(const QRegion& pixels, qreal ratio) {
    QRegion area;
    for (const QRect& rect : pixels) {
        area += QRectF(QPointF(rect.topLeft()) / ratio, QSizeF(rect.size()) / ratio).toAlignedRect();
    }
    return area;
}

}  // namespace

QRegion changed_region(const QImage& before, const QImage& after, std::span<const QRect> within) {
    if (before.size() != after.size() || before.format() != after.format() || after.depth() != 32) {
        return QRegion(after.rect());
    }
    QRegion changed;
    for (const QRect& drawn : within) {
        const QRect area = drawn & after.rect();
        for (int top = area.top(); top <= area.bottom(); top += band_rows) {
            const QRect band = changed_in_band(before, after, top, std::min(top + band_rows, area.bottom() + 1), area);
            if (!band.isEmpty()) changed += band;
        }
    }
    return changed;
}

ImageBox::ImageBox(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

void ImageBox::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The window's handle exists once it is shown; a window moved to a screen of another
    // ratio announces it there.
    if (QWindow* shown_in = window()->windowHandle()) {
        connect(shown_in, &QWindow::screenChanged, this, &ImageBox::check_screen_ratio, Qt::UniqueConnection);
    }
    check_screen_ratio();
}

void ImageBox::check_screen_ratio() {
    if (image_ && image_->devicePixelRatio() != devicePixelRatioF()) emit screenRatioChanged(devicePixelRatioF());
}

void ImageBox::setImage(const QImage* image) {
    image_ = image;
    painted_ = QImage();
    update();
}

void ImageBox::showChanges(std::span<const QRect> drawn) {
    // A hidden control is painted whole when it shows again.
    if (!image_ || !isVisible()) return;
    const QRegion changed = changed_region(painted_, *image_, drawn);
    if (!changed.isEmpty()) update(control_area(changed, image_->devicePixelRatio()));
}

void ImageBox::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    if (!image_) {
        painter.fillRect(rect(), Qt::white);
        return;
    }
    const qreal ratio = image_->devicePixelRatio();
    for (const QRect& area : event->region()) painter.drawImage(QRectF(area), *image_, image_pixels(area, ratio));
    // Keep what the screen now has: a whole copy from a paint of the whole picture, then
    // the rectangles each paint renews, at the image's ratio as the screen got them. Until
    // the first whole paint changed_region sees a difference in size and so repaints
    // everything.
    if (painted_.size() != image_->size() || painted_.format() != image_->format()) {
        const QRect shown = QRect(QPoint(), image_->deviceIndependentSize().toSize()) & rect();
        if ((QRegion(shown) - event->region()).isEmpty()) painted_ = image_->copy();
        return;
    }
    QPainter keep(&painted_);
    keep.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& area : event->region()) keep.drawImage(QRectF(area), *image_, image_pixels(area, ratio));
}

}  // namespace varnet
