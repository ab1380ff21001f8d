// SPDX-License-Identifier: GPL-3.0-or-later
// The Channel plot window: frames are drawn at their channel's percent, from the reader
// through the plot's queue while the window is shown; hidden channels leave the picture;
// the span choice, the pause and the values under the pointer.
#include "analyser_fixture.h"
#include "layout_check.h"

#include "serial/channel_table.h"
#include "serial/frame_queue.h"
#include "serial/serial_link.h"
#include "serial/transmitter_frames.h"
#include "windows/channel_plot_window.h"

#include <QCheckBox>
#include <QApplication>
#include <QComboBox>
#include <QTest>

#include <algorithm>
#include <deque>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace varnet::testing {
namespace {

// A frame that arrived `seconds` after the first one of the test.
ReceivedFrame frame_at(double seconds, std::array<std::uint8_t, channel_count> channels,
                       std::uint8_t length = channel_count) {
    ReceivedFrame frame;
    frame.arrival = LinkClock::time_point() + std::chrono::duration_cast<LinkClock::duration>(
                                                  std::chrono::duration<double>(seconds));
    frame.length = length;
    std::ranges::copy(channels, frame.channels.begin());
    return frame;
}

std::array<std::uint8_t, channel_count> all_at(std::uint8_t value) {
    std::array<std::uint8_t, channel_count> channels;
    channels.fill(value);
    return channels;
}

// Every channel on a level of its own, so that no line covers another.
std::array<std::uint8_t, channel_count> staircase() {
    std::array<std::uint8_t, channel_count> channels;
    for (int channel = 0; channel < channel_count; ++channel) channels[channel] = std::uint8_t(40 + 15 * channel);
    return channels;
}

// `count` frames `interval` apart from `start`, channel n at `value(frame index, n)`.
template <typename Value>
std::vector<ReceivedFrame> frames(int count, double interval, Value value, double start = 0) {
    std::vector<ReceivedFrame> made;
    for (int index = 0; index < count; ++index) {
        std::array<std::uint8_t, channel_count> channels;
        for (int channel = 0; channel < channel_count; ++channel) channels[channel] = value(index, channel);
        made.push_back(frame_at(start + index * interval, channels));
    }
    return made;
}

// Where `plot` shows time `seconds`, in the plot's coordinates.
double plot_x(const StripChart& plot, double seconds) {
    const QRect area = plot.plot_area();
    return area.left() + (seconds - plot.start_seconds()) / (plot.end_seconds() - plot.start_seconds()) * area.width();
}

// The plot's picture as the screen shows it, read in the plot's own terms: times from
// its time axis, percents from -160 % on the bottom row of the plot area to +160 % on
// the top row.
class Picture {
public:
    explicit Picture(const ::ChannelPlotWindow& window)
        : plot_(window.plot()), image_(window.plot().grab().toImage()), ratio_(image_.devicePixelRatio()) {}

    const QImage& image() const { return image_; }

    // The percents at which `colour` is drawn in the column of `seconds`, lowest first.
    std::vector<double> percents_at(double seconds, const QColor& colour) const {
        const int first = int(std::floor((plot_x(plot_, seconds) + 1e-6) * ratio_));
        std::vector<double> found;
        for (int column = first; column < first + int(ratio_); ++column) {
            for (int row = top(); row <= bottom(); ++row) {
                if (image_.pixel(column, row) == colour.rgb()) found.push_back(percent_of(row));
            }
        }
        std::sort(found.begin(), found.end());
        return found;
    }

    // Where `colour` is drawn highest and lowest in the whole plot, as (seconds, percent).
    struct Extremes {
        QPointF highest;
        QPointF lowest;
    };
    std::optional<Extremes> extremes(const QColor& colour) const {
        std::optional<Extremes> found;
        for (int row = top(); row <= bottom(); ++row) {
            for (int column = left_column(); column < end_column(); ++column) {
                if (image_.pixel(column, row) != colour.rgb()) continue;
                const QPointF here(seconds_of(column), percent_of(row));
                if (!found) found = Extremes{here, here};
                found->lowest = here;
                break;
            }
        }
        return found;
    }
    bool shows(const QColor& colour) const { return extremes(colour).has_value(); }

    // Whether `colour` is drawn on every row from `low` to `high` percent somewhere in
    // the columns from `start` to `end` seconds.
    bool covers(double start, double end, double low, double high, const QColor& colour) const {
        for (int row = top(); row <= bottom(); ++row) {
            const double percent = percent_of(row);
            if (percent < low || percent > high) continue;
            bool found = false;
            for (int column = left_column(); column < end_column() && !found; ++column) {
                const double seconds = seconds_of(column);
                found = seconds >= start && seconds <= end && image_.pixel(column, row) == colour.rgb();
            }
            if (!found) return false;
        }
        return true;
    }

    // How many percent one row of pixels spans.
    double row_percent() const { return 320 / ((bottom() - top()) / ratio_); }

private:
    double span() const { return plot_.end_seconds() - plot_.start_seconds(); }
    int top() const { return int(plot_.plot_area().top() * ratio_); }
    int left_column() const { return int(plot_.plot_area().left() * ratio_); }
    int end_column() const { return int((plot_.plot_area().right() + 1) * ratio_); }
    int bottom() const { return int((plot_.plot_area().bottom() + 1) * ratio_) - 1; }
    double percent_of(int row) const { return 160 - 320.0 * (row - top()) / (bottom() - top()); }
    double seconds_of(int column) const {
        const QRect area = plot_.plot_area();
        return plot_.start_seconds() + (column / ratio_ - area.left()) * span() / area.width();
    }

    const StripChart& plot_;
    QImage image_;
    double ratio_;
};

// `colour` is drawn in the column of `seconds`, and only within two rows of `percent`:
// the stroke of the frames there, joined to its neighbours.
void expect_drawn_at(const Picture& picture, double seconds, double percent, const QColor& colour) {
    const std::vector<double> drawn = picture.percents_at(seconds, colour);
    ASSERT_FALSE(drawn.empty()) << "nothing drawn at " << seconds << " s";
    const double tolerance = 2 * picture.row_percent();
    EXPECT_NEAR(drawn.front(), percent, tolerance) << "at " << seconds << " s";
    EXPECT_NEAR(drawn.back(), percent, tolerance) << "at " << seconds << " s";
}

class ChannelPlotWindow : public AnalyserFixture {
protected:
    void open_window() {
        start();
        plot_window().show_plot();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&plot_window()));
    }

    ::ChannelPlotWindow& plot_window() const { return *windows->channel_plot; }
    // The picture as the screen shows it now.
    Picture shown_picture() const { return Picture(plot_window()); }

    // Only `channel` is drawn from here on.
    void show_only(int channel) const {
        for (int other = 1; other <= max_channels; ++other)
            plot_window().channel_box(other).setChecked(other == channel);
    }

    void feed(const std::vector<ReceivedFrame>& frames) const { plot_window().take_frames(frames); }
    // As the window's timer hands them over at the line's full rate: 100 ms at a time.
    void feed_drain_by_drain(const std::vector<ReceivedFrame>& frames) const {
        constexpr std::size_t one_drain = std::size_t(max_frames_per_second / 10) + 1;
        for (std::size_t from = 0; from < frames.size(); from += one_drain)
            plot_window().take_frames(std::span(frames).subspan(from, std::min(one_drain, frames.size() - from)));
    }

    // The pointer moved over the window as the window system reports it: the widget
    // under it is found as for a real mouse. (Moving the cursor itself, as the widget
    // overload does, reports no motion on the offscreen platform.)
    void move_pointer_to(const QPoint& in_plot) const {
        QTest::mouseMove(plot_window().windowHandle(), plot_window().plot().mapTo(&plot_window(), in_plot));
    }
    // Over the middle of the plot at time `seconds`.
    void point_at(double seconds) const {
        const StripChart& plot = plot_window().plot();
        move_pointer_to(QPoint(int(std::lround(plot_x(plot, seconds))), plot.plot_area().center().y()));
    }
};

TEST_F(ChannelPlotWindow, framesAreDrawnAtTheirChannelsPercent) {
    open_window();
    const struct {
        const char* name;
        std::uint8_t raw;
        double percent;
    } rows[] = {
        {"lowest byte", 0, -157.83}, {"full travel low", 48, -100.0}, {"centre", 131, 0.0},
        {"just off centre", 140, 10.84}, {"full travel high", 214, 100.0}, {"highest byte", 254, 148.19},
    };
    std::vector<ReceivedFrame> fed;
    for (const auto& row : rows) fed.push_back(frame_at(double(fed.size()), all_at(row.raw)));
    feed(fed);
    ASSERT_EQ(plot_window().plot().frames().size(), std::size(rows));
    for (int channel = 1; channel <= channel_count; ++channel) {
        show_only(channel);
        const Picture picture = shown_picture();
        for (std::size_t index = 0; index < std::size(rows); ++index) {
            SCOPED_TRACE(::testing::Message() << rows[index].name << ", channel " << channel);
            EXPECT_DOUBLE_EQ(plot_window().plot().frames()[index].seconds, double(index));
            expect_drawn_at(picture, double(index), rows[index].percent, StripChart::channel_colour(channel));
        }
    }
}

TEST_F(ChannelPlotWindow, aShortFrameIsDrawnForItsOwnChannelsOnly) {
    open_window();
    feed({frame_at(0, all_at(131)), frame_at(1, all_at(214), 3)});
    for (int channel = 1; channel <= channel_count; ++channel) {
        SCOPED_TRACE(::testing::Message() << "channel " << channel);
        show_only(channel);
        const Picture picture = shown_picture();
        const QColor colour = StripChart::channel_colour(channel);
        expect_drawn_at(picture, 0, 0, colour);
        if (channel <= 3)
            expect_drawn_at(picture, 1, 100, colour);
        else
            EXPECT_TRUE(picture.percents_at(1, colour).empty()) << "drawn where its frame had no value";
    }
}

// Through the link as the reader uses it: the queue sits in the plot slot while the
// window is shown, and the window's own timer draws what the reader pushed.
TEST_F(ChannelPlotWindow, takesTheReadersFramesOnlyWhileShown) {
    open_window();
    FrameQueue* queue = analyser->link.frame_sinks[plot_sink].load();
    ASSERT_NE(queue, nullptr) << "the shown plot does not listen";
    for (const ReceivedFrame& frame : frames(5, 0.1, [](int index, int) { return std::uint8_t(48 + index); }))
        queue->push(frame);
    EXPECT_TRUE(QTest::qWaitFor([this] { return plot_window().plot().frames().size() == 5; }, 2000))
        << plot_window().plot().frames().size() << " frames taken";
    // Every channel has the same values, so the last one drawn is on top.
    const QColor top_line = StripChart::channel_colour(channel_count);
    expect_drawn_at(shown_picture(), 0.4, channel_percent(52, cable_scale), top_line);

    plot_window().hide();
    EXPECT_EQ(analyser->link.frame_sinks[plot_sink].load(), nullptr) << "a hidden plot still listens";
    plot_window().show_plot();
    EXPECT_EQ(analyser->link.frame_sinks[plot_sink].load(), queue);
    EXPECT_TRUE(plot_window().plot().frames().empty()) << "shown again, the plot starts over";
    EXPECT_FALSE(shown_picture().shows(top_line)) << "shown again, the old lines are still drawn";
}

TEST_F(ChannelPlotWindow, followsTheTransmitterInMonitor) {
    constexpr std::uint8_t channel_one = 60;
    ASSERT_NO_FATAL_FAILURE(
        stream_to_chosen_port({channel_one, 131, 131, 131, 131, 131, 131, 131, 131, 131, 131, 200}));
    open_window();
    QTest::mouseClick(main_window().ui.MonManB, Qt::LeftButton);
    ASSERT_TRUE(analyser->monitoring);

    const auto newest_seconds = [this] {
        const auto& taken = plot_window().plot().frames();
        return taken.empty() ? 0.0 : taken.back().seconds;
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return newest_seconds() >= 1.0; }, 5000))
        << "the plot reached " << newest_seconds() << " s";
    const Picture picture = shown_picture();
    for (const auto& [channel, raw] : {std::pair{1, channel_one}, std::pair{12, std::uint8_t(200)}}) {
        SCOPED_TRACE(::testing::Message() << "channel " << channel);
        EXPECT_FLOAT_EQ(plot_window().plot().frames().back().percent[channel - 1], channel_percent(raw, cable_scale));
        expect_drawn_at(picture, newest_seconds(), channel_percent(raw, cable_scale), StripChart::channel_colour(channel));
    }
}

TEST_F(ChannelPlotWindow, aHiddenChannelLeavesThePictureAndTheValues) {
    open_window();
    feed(frames(20, 0.25, [](int, int channel) { return staircase()[channel]; }));
    const QColor third = StripChart::channel_colour(3);
    ASSERT_TRUE(shown_picture().shows(third)) << "channel 3 is not drawn to begin with";

    plot_window().channel_box(3).click();
    EXPECT_FALSE(plot_window().plot().channel_shown(3));
    EXPECT_FALSE(shown_picture().shows(third)) << "a hidden channel is still drawn";
    EXPECT_TRUE(shown_picture().shows(StripChart::channel_colour(4))) << "its neighbour went too";
    point_at(2);
    const QString values = plot_window().ui.ValuesLabel->text();
    EXPECT_FALSE(values.contains(" 3: ")) << values.toStdString();
    EXPECT_TRUE(values.contains(" 4: ")) << values.toStdString();

    feed(frames(4, 0.25, [](int, int channel) { return staircase()[channel]; }, 5));
    plot_window().channel_box(3).click();
    EXPECT_TRUE(plot_window().plot().channel_shown(3));
    expect_drawn_at(shown_picture(), 5.75, channel_percent(staircase()[2], cable_scale), third);
}

TEST_F(ChannelPlotWindow, theSpanChoiceShowsOnlyItsLastSeconds) {
    open_window();
    // 70 s at ten frames a second, every channel swinging the same way.
    feed(frames(700, 0.1, [](int index, int) { return std::uint8_t(48 + index % 100); }));
    constexpr double newest = 69.9;
    const QColor top_line = StripChart::channel_colour(channel_count);
    const struct {
        const char* name;
        int index;
        double seconds;
    } rows[] = {{"10 s", 0, 10}, {"60 s", 2, 60}, {"30 s", 1, 30}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        plot_window().ui.SpanBox->setCurrentIndex(row.index);
        const StripChart& plot = plot_window().plot();
        // The picture moves by whole pixel columns.
        const double column = row.seconds / plot.plot_area().width();
        EXPECT_NEAR(plot.start_seconds(), newest - row.seconds, column);
        EXPECT_NEAR(plot.end_seconds(), newest, column);
        const Picture picture = shown_picture();
        EXPECT_FALSE(picture.percents_at(plot.start_seconds(), top_line).empty())
            << "the oldest second of the span is missing";
        expect_drawn_at(picture, newest, channel_percent(48 + 699 % 100, cable_scale), top_line);
    }
}

// A minute at the line's full rate is many frames to a pixel column; a stick flicked
// for a single frame must still reach its full height, whether the columns were drawn
// as the frames came, one drain at a time, or all at once after a change of span.
TEST_F(ChannelPlotWindow, aOneFrameFlickShowsWhenAMinuteIsOnTheScreen) {
    open_window();
    plot_window().ui.SpanBox->setCurrentIndex(2);
    show_only(1);
    constexpr int minute = int(max_frames_per_second * 60);
    feed_drain_by_drain(frames(minute, 1 / max_frames_per_second, [](int index, int) {
        return std::uint8_t(index == minute / 3 ? 254 : index == 2 * minute / 3 ? 0 : 131);
    }));

    const struct {
        const char* name;
        std::function<void()> draw;
    } rows[] = {
        {"as the frames came", [] {}},
        {"all at once", [this] {
             plot_window().ui.SpanBox->setCurrentIndex(1);
             plot_window().ui.SpanBox->setCurrentIndex(2);
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        row.draw();
        const Picture picture = shown_picture();
        const auto drawn = picture.extremes(StripChart::channel_colour(1));
        ASSERT_TRUE(drawn);
        EXPECT_NEAR(drawn->highest.y(), 148.19, picture.row_percent());
        EXPECT_NEAR(drawn->lowest.y(), -157.83, picture.row_percent());
        EXPECT_LT(drawn->highest.x(), drawn->lowest.x()) << "the flicks are out of order";
    }
}

// A full swing from one frame to the next leaves no gap in the line, whether the two
// frames lie columns apart or in neighbouring columns.
TEST_F(ChannelPlotWindow, aSwingBetweenTwoFramesIsDrawnWhole) {
    open_window();
    show_only(1);
    const struct {
        const char* name;
        int span_index;
        double columns_apart;
    } rows[] = {{"columns apart", 0, 6.5}, {"neighbouring columns", 2, 1.02}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        plot_window().ui.SpanBox->setCurrentIndex(row.span_index);
        plot_window().plot().clear();
        const double span = plot_window().ui.SpanBox->currentData().toDouble();
        const double interval = row.columns_apart * span / plot_window().plot().plot_area().width();
        feed(frames(4, interval, [](int index, int) { return std::uint8_t(index < 2 ? 48 : 214); }));
        EXPECT_TRUE(shown_picture().covers(interval, 2 * interval, -100, 100, StripChart::channel_colour(1)));
    }
}

// Following the line one drain at a time, scrolling as it goes, gives the same picture
// as drawing the whole span at once.
TEST_F(ChannelPlotWindow, drawingDrainByDrainGivesThePictureDrawnAtOnce) {
    open_window();
    // Four sticks swinging at their own paces, the others held.
    feed_drain_by_drain(frames(int(25 * max_frames_per_second), 1 / max_frames_per_second, [](int index, int channel) {
        return std::uint8_t(channel < 4 ? 131 + 100 * std::sin(index * 0.01 * (channel + 1)) : 40 + 15 * channel);
    }));
    const Picture drain_by_drain = shown_picture();
    ASSERT_GT(plot_window().plot().start_seconds(), 10) << "the picture has not scrolled";

    plot_window().ui.SpanBox->setCurrentIndex(1);
    plot_window().ui.SpanBox->setCurrentIndex(0);
    EXPECT_TRUE(shown_picture().image() == drain_by_drain.image());
}

TEST_F(ChannelPlotWindow, pauseFreezesThePlotAndResumeKeepsItsHistory) {
    open_window();
    feed(frames(10, 1, [](int index, int) { return std::uint8_t(60 + 10 * index); }));
    const Picture before = shown_picture();

    plot_window().ui.PauseB->click();
    EXPECT_EQ(plot_window().ui.PauseB->text(), "Resume");
    EXPECT_EQ(analyser->link.frame_sinks[plot_sink].load(), nullptr) << "a paused plot still listens";
    feed(frames(5, 1, [](int, int) { return std::uint8_t(0); }, 10));
    EXPECT_TRUE(shown_picture().image() == before.image()) << "a paused plot still draws";
    EXPECT_DOUBLE_EQ(plot_window().plot().end_seconds(), 10);

    point_at(4.5);
    const QString values = plot_window().ui.ValuesLabel->text();
    EXPECT_TRUE(values.startsWith("At 4")) << values.toStdString();
    EXPECT_TRUE(values.contains(" 1: -37 %")) << "frame 4 is channel value 100: " << values.toStdString();

    plot_window().ui.PauseB->click();
    EXPECT_EQ(plot_window().ui.PauseB->text(), "Pause");
    EXPECT_NE(analyser->link.frame_sinks[plot_sink].load(), nullptr);
    feed({frame_at(20, all_at(214))});
    const std::deque<StripChart::Sample>& kept = plot_window().plot().frames();
    ASSERT_EQ(kept.size(), 11u) << "resumed, the plot keeps what it had";
    EXPECT_DOUBLE_EQ(kept.back().seconds, 9) << "the ten seconds paused are left out of the time axis";
    const Picture after = shown_picture();
    const auto drawn = after.extremes(StripChart::channel_colour(channel_count));
    ASSERT_TRUE(drawn);
    EXPECT_NEAR(drawn->highest.y(), 100, after.row_percent()) << "the frame after the pause is drawn";
    EXPECT_NEAR(drawn->lowest.y(), -85, after.row_percent()) << "the line from before the pause is kept";
}

TEST(StripChartColours, everyChannelHasAColourOfItsOwnThatStandsOutOnThePlot) {
    for (int channel = 1; channel <= max_channels; ++channel) {
        SCOPED_TRACE(::testing::Message() << "channel " << channel);
        const QColor colour = StripChart::channel_colour(channel);
        EXPECT_LT(colour.lightness(), 200) << "pale on the white plot";
        for (int other = 1; other < channel; ++other) EXPECT_NE(colour, StripChart::channel_colour(other)) << other;
    }
}

// A frame of `count` channels, channel n (1..count) at 40 + 12 (n - 1): a level of its
// own for each, so that no line covers another.
ReceivedFrame staircase_of(int count, double seconds) {
    ReceivedFrame frame = frame_at(seconds, all_at(0), std::uint8_t(count));
    for (int channel = 0; channel < count; ++channel) frame.channels[channel] = std::uint16_t(40 + 12 * channel);
    return frame;
}

// Each source's boxes and no more; each channel it carries drawn at its level in its
// colour and read under the pointer, the rest neither; the boxes fit the window.
TEST_F(ChannelPlotWindow, offersAndDrawsTheChannelsOfEachSource) {
    open_window();
    for (const int count : {16, 12, 14}) {
        SCOPED_TRACE(::testing::Message() << count << " channels");
        plot_window().set_channel_count(count);
        plot_window().plot().clear();
        feed({staircase_of(count, 0), staircase_of(count, 1)});
        const QString values = plot_window().values_at(0.5);
        for (int channel = 1; channel <= max_channels; ++channel) {
            SCOPED_TRACE(::testing::Message() << "channel " << channel);
            const bool carried = channel <= count;
            EXPECT_EQ(plot_window().channel_box(channel).isVisibleTo(&plot_window()), carried);
            const double percent = channel_percent(40 + 12 * (channel - 1), cable_scale);
            const QString read = QString("  %1: %2 %").arg(channel).arg(std::lround(percent));
            EXPECT_EQ(values.contains(read), carried) << values.toStdString();
            show_only(channel);
            const Picture picture = shown_picture();
            if (carried)
                expect_drawn_at(picture, 0.5, percent, StripChart::channel_colour(channel));
            else
                EXPECT_FALSE(picture.shows(StripChart::channel_colour(channel)));
        }
        for (int channel = 1; channel <= max_channels; ++channel) plot_window().channel_box(channel).setChecked(true);
        const QStringList faults = layout_faults(plot_window());
        EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
    }
}

TEST_F(ChannelPlotWindow, thePointerReadsEveryShownChannelAtItsTime) {
    open_window();
    // Frame k arrives at k seconds with channel n at 48 + 10 k + n.
    feed(frames(8, 1, [](int index, int channel) { return std::uint8_t(48 + 10 * index + channel); }));
    const struct {
        const char* name;
        double seconds;
        int frame;
    } rows[] = {{"between two frames", 3.5, 3}, {"just after the first", 0.4, 0}, {"after the newest", 9.5, 7}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        point_at(row.seconds);
        const QString values = plot_window().ui.ValuesLabel->text();
        EXPECT_TRUE(values.startsWith(QString("At %1").arg(int(row.seconds)))) << values.toStdString();
        for (int channel = 1; channel <= channel_count; ++channel) {
            const double percent = (48 + 10 * row.frame + channel - 1 - 131) * 100.0 / 83;
            const QString expected = QString(" %1: %2 %").arg(channel).arg(std::lround(percent));
            EXPECT_TRUE(values.contains(expected)) << expected.toStdString() << " not in " << values.toStdString();
        }
    }
    static_cast<void>(QTest::qWaitFor([this] { return layout_faults(plot_window()).isEmpty(); }, 2000));
    const QStringList faults = layout_faults(plot_window());
    EXPECT_TRUE(faults.isEmpty()) << "the values are cut: " << faults.join("\n").toStdString();
    ASSERT_TRUE(plot_window().grab().save(image_path("channel-plot-values.png")));

    // Values left standing would pass for those of a place the pointer no longer shows.
    const QString hint = "Point at the plot to read the channels at that time.";
    move_pointer_to(QPoint(2, 2));
    EXPECT_EQ(plot_window().ui.ValuesLabel->text(), hint) << "outside the plot area";
    point_at(3.5);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(plot_window().ui.Plot, &leave);
    EXPECT_EQ(plot_window().ui.ValuesLabel->text(), hint) << "the pointer gone from the plot";
}

}  // namespace
}  // namespace varnet::testing
