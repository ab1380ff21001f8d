// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Channel plot's picture: the channels, up to sixteen, in percent against time as a
// scrolling strip chart, each pixel column a vertical stroke from the lowest to the
// highest value of the frames that fall in it, joined to the column before.
//
// The lines are kept in an image between drawings. New frames shift the image left by
// the whole columns their time covers and draw only the new columns, so following the
// line costs a few strokes per channel whatever the span; the whole picture is drawn
// again only when the span, the channels shown or the size change.

#include "serial/link_health.h"

#include <QImage>
#include <QWidget>

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>

class StripChart : public QWidget {
    Q_OBJECT
public:
    // A frame as the chart keeps it.
    struct Sample {
        double seconds;  // on the time axis, from the first frame since the chart was cleared
        std::uint8_t length;
        std::array<float, varnet::max_channels> percent;  // of full travel, per channel
    };

    explicit StripChart(QWidget* parent = nullptr);

    // Adds frames as the reader handed them over, oldest first, their values on `scale`,
    // and draws what they add. Frames older than the longest span before the newest are
    // forgotten.
    void append(std::span<const varnet::ReceivedFrame> frames, varnet::ChannelScale scale);
    // Forgets every frame: the next one starts the time axis at 0 again.
    void clear();
    // The next frame goes on where the last one stands on the time axis: the time
    // between them, while nobody listened, is left out instead of scrolling the
    // history away.
    void leave_out_gap();

    // The seconds shown, at most the longest span.
    void set_span(double seconds);
    void set_channel_shown(int channel, bool shown);
    bool channel_shown(int channel) const { return shown_[channel - 1]; }

    // The time axis: where it starts and ends now.
    double start_seconds() const;
    double end_seconds() const { return start_seconds() + span_; }
    // Where the lines are drawn, in this widget's coordinates.
    QRect plot_area() const { return area_; }
    // The time under a point of the plot area.
    double seconds_at(const QPoint& position) const;
    // The newest frame at or before `seconds`, none before the first one kept.
    const Sample* frame_at(double seconds) const;

    // The channels' colours, channel 1 first.
    static QColor channel_colour(int channel);
    // The longest span, also how much the chart keeps.
    static constexpr double kept_seconds = 60;
    // The frames kept, oldest first.
    const std::deque<Sample>& frames() const { return history_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    using SampleIterator = std::deque<Sample>::const_iterator;

    // A place in the picture: a column counted from time 0, and a row.
    struct Place {
        long column;
        int row;
    };

    void lay_out();
    void fit_picture();
    void redraw_all();
    void draw_new_frames();
    void scroll_to(long first_column);
    void draw_columns(long from, long to);
    void draw_background(long column);
    void draw_channel(int channel, SampleIterator first);
    void draw_run(long column, int row1, int row2, QRgb colour);
    std::optional<Place> pen_position_before(int channel, SampleIterator first) const;
    SampleIterator first_sample_from(double seconds) const;
    long column_of(double seconds) const;
    double column_start(long column) const;
    int row_of(double percent) const;
    long first_column_for(long newest_column) const;
    double time_step() const;
    void paint_axes(QPainter& painter) const;

    std::deque<Sample> history_;
    std::optional<varnet::LinkClock::time_point> origin_;
    bool gap_to_leave_out_ = false;
    double span_ = 10;
    std::array<bool, varnet::max_channels> shown_;
    QRect area_;
    // The lines, one pixel a column in device pixels; `first_column_` is its left edge
    // and `drawn_until_` the newest column drawn, counted in columns from time 0.
    QImage picture_;
    long first_column_ = 0;
    long drawn_until_ = -1;
};
