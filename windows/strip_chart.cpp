// SPDX-License-Identifier: GPL-3.0-or-later
#include "strip_chart.h"

#include "serial/channel_table.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace varnet;

namespace {

// Room for every value a frame byte can give, -157.8 % to +148.2 %, with the grid on
// the full-travel and half-travel lines.
constexpr double lowest_percent = -160;
constexpr double highest_percent = 160;
constexpr int percent_grid = 50;
constexpr int highest_grid = 150;

// How far down the plot `percent` lies, 0 at the top and 1 at the bottom.
constexpr double share_from_top(double percent) {
    return (highest_percent - percent) / (highest_percent - lowest_percent);
}

constexpr int tick_length = 4;
constexpr QRgb background = qRgb(255, 255, 255);
constexpr QRgb grid_colour = qRgb(224, 224, 224);

// Sixteen colours told apart on the plot's white and on the window's grey. The last
// four are dark enough to read as text and stand as far from the first twelve, by how
// the eye sees colour, as those stand from each other.
const std::array<QColor, max_channels> colours{
    QColor(31, 119, 180), QColor(255, 127, 14), QColor(44, 160, 44),  QColor(214, 39, 40),
    QColor(148, 103, 189), QColor(140, 86, 75), QColor(227, 119, 194), QColor(110, 110, 110),
    QColor(170, 170, 20), QColor(23, 170, 190), QColor(0, 0, 128),    QColor(0, 0, 0),
    QColor(128, 0, 0),    QColor(200, 0, 200), QColor(0, 90, 60),     QColor(160, 0, 90),
};

}  // namespace

StripChart::StripChart(QWidget* parent) : QWidget(parent) {
    shown_.fill(true);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

QColor StripChart::channel_colour(int channel) { return colours[channel - 1]; }

void StripChart::append(std::span<const ReceivedFrame> frames, ChannelScale scale) {
    bool taken = false;
    for (const ReceivedFrame& frame : frames) {
        if (frame.length == 0) continue;
        if (!origin_) origin_ = frame.arrival;
        if (gap_to_leave_out_ && !history_.empty()) {
            origin_ = frame.arrival - std::chrono::duration_cast<LinkClock::duration>(
                                          std::chrono::duration<double>(history_.back().seconds));
        }
        gap_to_leave_out_ = false;
        // Times only go forward, which keeps the history sorted for the searches below
        // and the picture scrolling one way.
        double seconds = std::chrono::duration<double>(frame.arrival - *origin_).count();
        if (!history_.empty()) seconds = std::max(seconds, history_.back().seconds);
        Sample& sample = history_.emplace_back(Sample{seconds, frame.length, {}});
        for (int channel = 0; channel < frame.length; ++channel)
            sample.percent[channel] = static_cast<float>(channel_percent(frame.channels[channel], scale));
        taken = true;
    }
    if (!taken) return;
    const double oldest_kept = history_.back().seconds - kept_seconds;
    while (history_.front().seconds < oldest_kept) history_.pop_front();
    draw_new_frames();
}

void StripChart::clear() {
    history_.clear();
    origin_.reset();
    gap_to_leave_out_ = false;
    redraw_all();
}

void StripChart::leave_out_gap() { gap_to_leave_out_ = true; }

void StripChart::set_span(double seconds) {
    span_ = std::min(seconds, kept_seconds);
    redraw_all();
}

void StripChart::set_channel_shown(int channel, bool shown) {
    shown_[channel - 1] = shown;
    redraw_all();
}

double StripChart::start_seconds() const { return column_start(first_column_); }

double StripChart::seconds_at(const QPoint& position) const {
    return start_seconds() + (position.x() - area_.left()) * span_ / std::max(1, area_.width());
}

const StripChart::Sample* StripChart::frame_at(double seconds) const {
    const auto after = std::upper_bound(history_.begin(), history_.end(), seconds,
                                        [](double until, const Sample& sample) { return until < sample.seconds; });
    return after == history_.begin() ? nullptr : &*std::prev(after);
}

// Column `c` holds the frames from c to c + 1 times the seconds a column covers, counted
// from time 0, so that a column keeps its frames however far the picture has scrolled.
long StripChart::column_of(double seconds) const { return long(std::floor(seconds * picture_.width() / span_)); }

double StripChart::column_start(long column) const {
    return picture_.isNull() ? 0 : double(column) * span_ / picture_.width();
}

int StripChart::row_of(double percent) const {
    const int last_row = picture_.height() - 1;
    return std::clamp(int(std::lround(share_from_top(percent) * last_row)), 0, last_row);
}

// The newest column stays at the right edge once the span is full; until then the
// time axis starts at 0.
long StripChart::first_column_for(long newest_column) const {
    return std::max(0L, newest_column - (picture_.width() - 1));
}

// A time grid of about ten lines whatever the span.
double StripChart::time_step() const { return span_ <= 10 ? 1 : span_ <= 30 ? 5 : 10; }

StripChart::SampleIterator StripChart::first_sample_from(double seconds) const {
    return std::lower_bound(history_.begin(), history_.end(), seconds,
                            [](const Sample& sample, double from) { return sample.seconds < from; });
}

void StripChart::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    lay_out();
}

// Room for the percent labels and the axis title turned up along the left edge, the
// time labels and their title below.
void StripChart::lay_out() {
    const QFontMetrics metrics = fontMetrics();
    const int line = metrics.height();
    const int left = line + metrics.horizontalAdvance("-150") + tick_length + 6;
    const int right = metrics.horizontalAdvance("60") / 2 + 8;
    const int top = line / 2 + 2;
    const int bottom = tick_length + 2 * line + 6;
    area_ = QRect(left, top, width() - left - right, height() - top - bottom);
    fit_picture();
}

// The picture has one pixel per device pixel of the plot area, so that it is copied to
// the screen as it is, also on a screen scaled by two.
void StripChart::fit_picture() {
    const qreal ratio = devicePixelRatioF();
    const QSize size(int(std::lround(area_.width() * ratio)), int(std::lround(area_.height() * ratio)));
    if (picture_.size() == size && picture_.devicePixelRatio() == ratio) return;
    picture_ = size.width() < 2 || size.height() < 2 ? QImage() : QImage(size, QImage::Format_RGB32);
    picture_.setDevicePixelRatio(ratio);
    redraw_all();
}

void StripChart::redraw_all() {
    if (picture_.isNull()) return;
    drawn_until_ = history_.empty() ? -1 : column_of(history_.back().seconds);
    first_column_ = first_column_for(drawn_until_);
    draw_columns(first_column_, first_column_ + picture_.width() - 1);
    update();
}

// The column that was newest is drawn again: frames may have joined it since.
void StripChart::draw_new_frames() {
    if (picture_.isNull()) return;
    const long newest = column_of(history_.back().seconds);
    scroll_to(first_column_for(newest));
    draw_columns(std::max(drawn_until_, first_column_), newest);
    drawn_until_ = newest;
    update();
}

// Moves what is drawn left so that `first_column` is at the left edge; the columns that
// come free on the right are left for the caller to draw.
void StripChart::scroll_to(long first_column) {
    const long shift = first_column - first_column_;
    first_column_ = first_column;
    if (shift <= 0 || shift >= picture_.width()) return;
    const std::size_t kept_bytes = std::size_t(picture_.width() - shift) * sizeof(QRgb);
    for (int row = 0; row < picture_.height(); ++row) {
        auto* line = reinterpret_cast<QRgb*>(picture_.scanLine(row));
        std::memmove(line, line + shift, kept_bytes);
    }
}

void StripChart::draw_columns(long from, long to) {
    for (long column = from; column <= to; ++column) draw_background(column);
    const SampleIterator first = first_sample_from(column_start(from));
    for (int channel = 0; channel < max_channels; ++channel) {
        if (shown_[channel]) draw_channel(channel, first);
    }
}

void StripChart::draw_background(long column) {
    const int x = int(column - first_column_);
    if (x < 0 || x >= picture_.width()) return;
    const bool time_line = column_of(std::ceil(column_start(column) / time_step()) * time_step()) == column;
    for (int row = 0; row < picture_.height(); ++row)
        reinterpret_cast<QRgb*>(picture_.scanLine(row))[x] = time_line ? grid_colour : background;
    for (int percent = -highest_grid; percent <= highest_grid; percent += percent_grid)
        reinterpret_cast<QRgb*>(picture_.scanLine(row_of(percent)))[x] = grid_colour;
}

// Each column the channel has frames in gets one stroke from its lowest to its highest
// value, so that a flick of a single frame shows at full height however many frames
// share the column. The stroke reaches back to where the line left the column before,
// through any columns without a frame, so that the line stays whole.
void StripChart::draw_channel(int channel, SampleIterator first) {
    const QRgb colour = channel_colour(channel + 1).rgb();
    std::optional<Place> pen = pen_position_before(channel, first);
    std::optional<long> column;
    int lowest = 0;
    int highest = 0;
    int first_row = 0;
    int last_row = 0;
    const auto stroke = [&] {
        if (pen) {
            const Place from = *pen;
            const double rows_a_column = double(first_row - from.row) / double(*column - from.column);
            for (long between = from.column + 1; between < *column; ++between) {
                const int row = from.row + int(std::lround(rows_a_column * double(between - from.column)));
                draw_run(between, pen->row, row, colour);
                pen = Place{between, row};
            }
            lowest = std::min(lowest, pen->row);
            highest = std::max(highest, pen->row);
        }
        draw_run(*column, lowest, highest, colour);
        pen = Place{*column, last_row};
    };
    for (auto sample = first; sample != history_.end(); ++sample) {
        if (channel >= sample->length) continue;
        const int row = row_of(sample->percent[channel]);
        const long here = column_of(sample->seconds);
        if (here != column) {
            if (column) stroke();
            column = here;
            lowest = highest = first_row = row;
        }
        lowest = std::min(lowest, row);
        highest = std::max(highest, row);
        last_row = row;
    }
    if (column) stroke();
}

void StripChart::draw_run(long column, int row1, int row2, QRgb colour) {
    const int x = int(column - first_column_);
    if (x < 0 || x >= picture_.width()) return;
    for (int row = std::min(row1, row2); row <= std::max(row1, row2); ++row)
        reinterpret_cast<QRgb*>(picture_.scanLine(row))[x] = colour;
}

// Where the channel's line was before `first`: its last frame, looked for no further
// back than the first one left of the picture, from which the line comes in.
std::optional<StripChart::Place> StripChart::pen_position_before(int channel, SampleIterator first) const {
    for (auto sample = first; sample != history_.begin();) {
        --sample;
        const long column = column_of(sample->seconds);
        if (channel < sample->length) return Place{column, row_of(sample->percent[channel])};
        if (column < first_column_) break;
    }
    return std::nullopt;
}

void StripChart::paintEvent(QPaintEvent*) {
    fit_picture();
    QPainter painter(this);
    if (!picture_.isNull()) painter.drawImage(area_.topLeft(), picture_);
    paint_axes(painter);
}

void StripChart::paint_axes(QPainter& painter) const {
    const QFontMetrics metrics = fontMetrics();
    const int line = metrics.height();
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(area_.adjusted(-1, -1, 0, 0));
    painter.setPen(palette().color(QPalette::Text));
    for (int percent = -highest_grid; percent <= highest_grid; percent += percent_grid) {
        const int y = area_.top() + int(std::lround(share_from_top(percent) * (area_.height() - 1)));
        const QString text = QString::number(percent);
        painter.drawLine(area_.left() - 1 - tick_length, y, area_.left() - 2, y);
        painter.drawText(area_.left() - tick_length - 4 - metrics.horizontalAdvance(text), y + metrics.ascent() / 2 - 1,
                         text);
    }
    const double step = time_step();
    const double start = start_seconds();
    for (double seconds = std::ceil(start / step) * step; seconds <= end_seconds() + 1e-9; seconds += step) {
        const int x = area_.left() + int(std::lround((seconds - start) / span_ * area_.width()));
        const QString text = QString::number(seconds, 'f', 0);
        painter.drawLine(x, area_.bottom() + 1, x, area_.bottom() + tick_length);
        painter.drawText(x - metrics.horizontalAdvance(text) / 2, area_.bottom() + tick_length + line, text);
    }
    QFont title_font = font();
    title_font.setBold(true);
    painter.setFont(title_font);
    const QFontMetrics title_metrics(title_font);
    const QString time_title = tr("Time (s)");
    painter.drawText(area_.center().x() - title_metrics.horizontalAdvance(time_title) / 2,
                     area_.bottom() + tick_length + 2 * line + 2, time_title);
    const QString percent_title = tr("Channel (%)");
    painter.save();
    painter.translate(title_metrics.ascent(), area_.center().y() + title_metrics.horizontalAdvance(percent_title) / 2);
    painter.rotate(-90);
    painter.drawText(0, 0, percent_title);
    painter.restore();
}
