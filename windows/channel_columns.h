// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The All-channels window's vertical track bars, up to sixteen, as one control. The
// display tick moves them all ten times a second: as one widget that repaints only the
// bars that moved, a tick costs one paint instead of one per bar, each with its own
// painter set-up, background and style.

#include "serial/channel_table.h"

#include <QColor>
#include <QRect>
#include <QWidget>

#include <array>
#include <vector>

namespace varnet {

// The controls of one channel line up this many pixels to the right of the channel
// before: headings, bars, radio buttons and percent captions.
inline constexpr int column_pitch = 32;

class ChannelColumns final : public QWidget {
    Q_OBJECT
public:
    // A vertical track bar's range, its minimum at the top.
    static constexpr int lowest = -125;
    static constexpr int highest = 125;
    static constexpr int bar_width = 25;

    explicit ChannelColumns(QWidget* parent = nullptr);

    // Moves the bar of `channel` (1..16). A position beyond the range stops at its end,
    // as a track bar's does; the same position again paints nothing.
    void set_position(int channel, int position);
    int position(int channel) const { return positions_[static_cast<size_t>(channel - 1)]; }

    // A band of colour over all the bars, in this control's coordinates: the window's
    // reference lines cross the bars, and drawing their stretch here lets a moving bar
    // repaint this control alone rather than the lines as well.
    void add_crossing_line(const QRect& band, const QColor& colour);

    // Where the bar of `channel` is drawn, in this control's coordinates.
    QRect bar_rect(int channel) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct CrossingLine {
        QRect band;
        QColor colour;
    };
    std::array<int, max_channels> positions_{};
    std::vector<CrossingLine> crossing_lines_;
};

}  // namespace varnet

// Form descriptions name the control without our namespace.
using varnet::ChannelColumns;
