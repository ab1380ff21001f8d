// SPDX-License-Identifier: GPL-3.0-or-later
#include "channel_columns.h"

#include <QPaintEvent>
#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace varnet {

namespace {

// The parts of a bar, in pixels from the bar's left edge and top, as a plain vertical
// track bar lays them out: the groove in the middle, one pixel short of either end, and
// a thumb wider than the groove that travels its whole length.
constexpr int groove_left = 10;
constexpr int groove_width = 5;
constexpr int thumb_left = 5;
constexpr int thumb_width = 15;
constexpr int thumb_length = 13;

struct BarColours {
    QColor outline;
    QColor groove;
    QColor filled_outline;
    QColor filled;
    QColor thumb;
};

// A rectangle in `colour` with its four corner pixels left out, which reads as rounded.
void fill_cut_corners(QPainter& painter, const QRect& area, const QColor& colour) {
    painter.fillRect(area.adjusted(1, 0, -1, 0), colour);
    painter.fillRect(area.adjusted(0, 1, 0, -1), colour);
}

// The palette's colours as a plain track bar takes them: the groove above the thumb in
// the highlight colour, the rest and the outlines in shades of the window's colour.
BarColours bar_colours(const QPalette& palette) {
    const QColor window = palette.color(QPalette::Window);
    const QColor highlight = palette.color(QPalette::Highlight);
    return {window.darker(140), window.darker(110), highlight.darker(140), highlight.lighter(115),
            palette.color(QPalette::Light)};
}

// Whole-pixel fills only, so that the bar stays crisp at any device pixel ratio, and no
// style drawing, which costs far more than these few rectangles.
void draw_bar(QPainter& painter, const QRect& bar, int position, const BarColours& colours) {
    const QRect groove(bar.left() + groove_left, bar.top() + 1, groove_width, bar.height() - 2);
    const int travel = groove.height() - thumb_length;
    const int thumb_top = groove.top() + QStyle::sliderPositionFromValue(ChannelColumns::lowest, ChannelColumns::highest,
                                                                    position, travel);
    const QRect thumb(bar.left() + thumb_left, thumb_top, thumb_width, thumb_length);
    QRect filled = groove;
    filled.setBottom(thumb.center().y());

    fill_cut_corners(painter, groove, colours.outline);
    painter.fillRect(groove.adjusted(1, 1, -1, -1), colours.groove);
    fill_cut_corners(painter, filled, colours.filled_outline);
    painter.fillRect(filled.adjusted(1, 1, -1, 0), colours.filled);
    fill_cut_corners(painter, thumb, colours.outline);
    painter.fillRect(thumb.adjusted(1, 1, -1, -1), colours.thumb);
}

}  // namespace

void update_as_one(QWidget& control, QRect& pending, const QRect& area) {
    pending |= area;
    control.update(pending);
}

ChannelColumns::ChannelColumns(QWidget* parent) : QWidget(parent) {
    // Every pixel is ours, so a moving bar never makes the window beneath paint too.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ChannelColumns::set_position(int channel, int position) {
    int& shown = positions_[static_cast<size_t>(channel - 1)];
    const int clamped = std::clamp(position, lowest, highest);
    if (clamped == shown) return;
    shown = clamped;
    update_as_one(*this, changed_, bar_rect(channel));
}

void ChannelColumns::add_crossing_line(const QRect& band, const QColor& colour) {
    crossing_lines_.push_back({band, colour});
    update(band);
}

QRect ChannelColumns::bar_rect(int channel) const {
    return QRect(column_pitch * (channel - 1), 0, bar_width, height());
}

void ChannelColumns::paintEvent(QPaintEvent* event) {
    changed_ = QRect();
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().window());
    const BarColours colours = bar_colours(palette());
    for (int channel = 1; channel <= channel_count; ++channel) {
        const QRect bar = bar_rect(channel);
        if (event->region().intersects(bar)) draw_bar(painter, bar, position(channel), colours);
    }
    for (const CrossingLine& line : crossing_lines_) painter.fillRect(line.band, line.colour);
}

}  // namespace varnet
