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

// Fills only what lies within `area`: a tick repaints a few rows of each bar, and Qt's
// painter clips a fill to a region of several rectangles row by row over its whole
// height, however little of it is inside.
void fill_within(QPainter& painter, const QRect& area, const QRect& fill, const QColor& colour) {
    const QRect inside = fill & area;
    if (!inside.isEmpty()) painter.fillRect(inside, colour);
}

// A rectangle in `colour` with its four corner pixels left out, which reads as rounded.
void fill_cut_corners(QPainter& painter, const QRect& area, const QRect& fill, const QColor& colour) {
    fill_within(painter, area, fill.adjusted(1, 0, -1, 0), colour);
    fill_within(painter, area, fill.adjusted(0, 1, 0, -1), colour);
}

// The palette's colours as a plain track bar takes them: the groove above the thumb in
// the highlight colour, the rest and the outlines in shades of the window's colour.
BarColours bar_colours(const QPalette& palette) {
    const QColor window = palette.color(QPalette::Window);
    const QColor highlight = palette.color(QPalette::Highlight);
    return {window.darker(140), window.darker(110), highlight.darker(140), highlight.lighter(115),
            palette.color(QPalette::Light)};
}

QRect groove_rect(const QRect& bar) {
    return QRect(bar.left() + groove_left, bar.top() + 1, groove_width, bar.height() - 2);
}

QRect thumb_rect(const QRect& bar, int position) {
    const QRect groove = groove_rect(bar);
    const int travel = groove.height() - thumb_length;
    const int thumb_top = groove.top() + QStyle::sliderPositionFromValue(ChannelColumns::lowest, ChannelColumns::highest,
                                                                    position, travel);
    return QRect(bar.left() + thumb_left, thumb_top, thumb_width, thumb_length);
}

// Whole-pixel fills only, so that the bar stays crisp at any device pixel ratio, and no
// style drawing, which costs far more than these few rectangles. Only what lies within
// `area` is drawn.
void draw_bar(QPainter& painter, const QRect& area, const QRect& bar, int position, const BarColours& colours) {
    const QRect groove = groove_rect(bar);
    const QRect thumb = thumb_rect(bar, position);
    QRect filled = groove;
    filled.setBottom(thumb.center().y());

    fill_cut_corners(painter, area, groove, colours.outline);
    fill_within(painter, area, groove.adjusted(1, 1, -1, -1), colours.groove);
    fill_cut_corners(painter, area, filled, colours.filled_outline);
    fill_within(painter, area, filled.adjusted(1, 1, -1, 0), colours.filled);
    fill_cut_corners(painter, area, thumb, colours.outline);
    fill_within(painter, area, thumb.adjusted(1, 1, -1, -1), colours.thumb);
}

}  // namespace

ChannelColumns::ChannelColumns(QWidget* parent) : QWidget(parent) {
    // Every pixel is ours, so a moving bar never makes the window beneath paint too.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ChannelColumns::set_position(int channel, int position) {
    int& shown = positions_[static_cast<size_t>(channel - 1)];
    const int clamped = std::clamp(position, lowest, highest);
    if (clamped == shown) return;
    // Only the rows between the old thumb and the new one change, the groove's filled
    // part ending at the thumb's middle.
    const QRect bar = bar_rect(channel);
    const QRect moved = thumb_rect(bar, shown) | thumb_rect(bar, clamped);
    shown = clamped;
    update(QRect(bar.left(), moved.top(), bar.width(), moved.height()));
}

void ChannelColumns::add_crossing_line(const QRect& band, const QColor& colour) {
    crossing_lines_.push_back({band, colour});
    update(band);
}

QRect ChannelColumns::bar_rect(int channel) const {
    return QRect(column_pitch * (channel - 1), 0, bar_width, height());
}

void ChannelColumns::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const BarColours colours = bar_colours(palette());
    for (const QRect& area : event->region()) {
        painter.fillRect(area, palette().window());
        for (int channel = 1; channel <= max_channels; ++channel) {
            const QRect bar = bar_rect(channel);
            if (bar.intersects(area)) draw_bar(painter, area, bar, position(channel), colours);
        }
        for (const CrossingLine& line : crossing_lines_) fill_within(painter, area, line.band, line.colour);
    }
}

}  // namespace varnet
