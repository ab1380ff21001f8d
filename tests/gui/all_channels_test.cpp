// SPDX-License-Identifier: GPL-3.0-or-later
// The All_servos window's bars and percent captions: what the tick writes, where the
// thumb is drawn, captions whole in their columns, and a tick that repaints the two
// controls of the columns alone.
#include "windows/all_channels_window.h"

#include "layout_check.h"

#include "analyser/analyser.h"
#include "widgets/form_print.h"
#include "widgets/forms.h"
#include "widgets/message_box.h"

#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QRadioButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace varnet::testing {
namespace {

// What the window would have shown in message boxes, as "caption: text".
class RecordedMessages final : public MessageSink {
public:
    void show_message(const QString& text, const QString& caption) override { lines << caption + ": " + text; }
    QStringList lines;
};

class AllChannelsWindow : public ::testing::Test {
protected:
    using Banner = ::AllChannelsWindow::Banner;

    static void SetUpTestSuite() { use_form_font(); }

    Analyser analyser;
    RecordedMessages messages;
    FormPrinter printer{messages};
    ::AllChannelsWindow window{analyser, printer};
};

TEST_F(AllChannelsWindow, startsWithCentredBarsAndCaptionsNForChannelsOneToFourAndNAForTheOthers) {
    for (int channel = 1; channel <= channel_count; ++channel) {
        SCOPED_TRACE("channel " + std::to_string(channel));
        EXPECT_EQ(window.percent_text(channel), channel <= 4 ? "N" : "N/A");
        EXPECT_EQ(window.bar_position(channel), 0);
    }
}

TEST_F(AllChannelsWindow, barStopsAtItsEndsWhileTheCaptionShowsTheFullNumber) {
    const struct {
        const char* name;
        int position;
        const char* caption;
        int bar;
    } cases[] = {
        {"lowest a frame gives", -157, "-158", -125},
        {"far below", -100000, "-100000", -125},
        {"top end", -125, "-125", -125},
        {"inside", 37, "37", 37},
        {"bottom end", 125, "125", 125},
        {"highest a frame gives", 148, "148", 125},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        window.show_channel(6, c.position, c.caption);
        EXPECT_EQ(window.bar_position(6), c.bar);
        EXPECT_EQ(window.percent_text(6), c.caption);
    }
    EXPECT_EQ(window.bar_position(5), 0) << "the neighbour stays";
    EXPECT_EQ(window.percent_text(5), "N/A") << "the neighbour stays";
}

// The heading over column `channel`: the label that shows its number.
const QLabel* heading_of(const ::AllChannelsWindow& window, int channel) {
    for (const QLabel* label : window.ui.Headings->findChildren<QLabel*>()) {
        if (label->text() == QString::number(channel)) return label;
    }
    return nullptr;
}

QRadioButton* radio_of(const ::AllChannelsWindow& window, int channel) {
    return window.findChild<QRadioButton*>(QString("RadioButton%1").arg(channel));
}

// Each source's columns and no more, in any order of sources: the heading, the bar,
// the caption and the radio button of each column shown lie one above the other, all
// within the window and left of the reference labels; nothing is cut or covered.
TEST_F(AllChannelsWindow, showsTheColumnsOfEachSourceWholeAndHidesTheOthers) {
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const int cable_width = window.width();
    for (const int count : {16, 12, 14, 16, 14, 12}) {
        SCOPED_TRACE(std::to_string(count) + " channels");
        window.set_channel_count(count);
        EXPECT_EQ(window.width(), cable_width + (count - channel_count) * column_pitch);
        const QRect bars = window.ui.Bars->geometry();
        for (int channel = 1; channel <= max_channels; ++channel) {
            SCOPED_TRACE("column " + std::to_string(channel));
            const QLabel* heading = heading_of(window, channel);
            const QRadioButton* radio = radio_of(window, channel);
            ASSERT_TRUE(heading && radio);
            const bool shown = channel <= count;
            EXPECT_EQ(heading->isVisibleTo(&window), shown);
            EXPECT_EQ(radio->isVisibleTo(&window), shown);
            EXPECT_EQ(window.ui.Bars->rect().contains(window.ui.Bars->bar_rect(channel)), shown);
            EXPECT_EQ(window.ui.Percents->rect().contains(window.ui.Percents->caption_rect(channel)), shown);
            if (!shown) continue;
            const QRect bar = window.ui.Bars->bar_rect(channel).translated(bars.topLeft());
            const QRect over = QRect(heading->mapTo(&window, QPoint()), heading->size());
            const QRect under = QRect(radio->mapTo(&window, QPoint()), radio->size());
            EXPECT_TRUE(bar.left() <= over.left() && over.right() <= bar.right() + 4) << "heading over its bar";
            EXPECT_TRUE(bar.left() <= under.left() && under.right() <= bar.right()) << "radio button under its bar";
        }
        EXPECT_LT(window.ui.Percents->geometry().right(), window.ui.Label7->x()) << "captions clear of L/U";
        EXPECT_LT(bars.right(), window.ui.Label8->x()) << "bars clear of the reference labels";
        EXPECT_LT(window.ui.Label8->geometry().right(), window.width()) << "reference labels inside";
        EXPECT_LT(window.ui.GroupBox1->geometry().right(), window.width());
        const QRect banner = window.ui.NoSignal_label->geometry();
        EXPECT_TRUE(banner.left() <= bars.left() && banner.right() >= bars.right()) << "the banner across all bars";
        const QStringList faults = layout_faults(window);
        EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
    }
}

TEST_F(AllChannelsWindow, anyColumnShownCanBeTheMonitoredChannel) {
    window.set_channel_count(max_channels);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (const int channel : {16, 13, 1, 14}) {
        SCOPED_TRACE("column " + std::to_string(channel));
        QTest::mouseClick(radio_of(window, channel), Qt::LeftButton, {}, QPoint(8, 8));
        EXPECT_EQ(analyser.monitored_channel(), channel);
    }
    analyser.choose_monitored_channel(15);
    window.show_monitored_channel();
    EXPECT_TRUE(radio_of(window, 15)->isChecked());
    EXPECT_FALSE(radio_of(window, 14)->isChecked());
}

TEST_F(AllChannelsWindow, bannerNamesWhyTheBarsAreStale) {
    const struct {
        Banner banner;
        const char* text;
    } cases[] = {
        {Banner::no_signal, "NO SIGNAL"},
        {Banner::paused, "PAUSED"},
        {Banner::ended, "REPLAY ENDED"},
        {Banner::failsafe, "FAILSAFE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        window.show_banner(c.banner);
        EXPECT_TRUE(window.ui.NoSignal_label->isVisibleTo(&window));
        EXPECT_EQ(window.ui.NoSignal_label->text(), c.text);
        window.show_banner(Banner::none);
        EXPECT_FALSE(window.ui.NoSignal_label->isVisibleTo(&window));
    }
}

// `control` as it is drawn on a screen of `scale` device pixels per pixel.
QImage picture_of(QWidget& control, int scale) {
    QImage image(control.size() * scale, QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::black);
    control.render(&image);
    return image;
}

// The device rows of `image` in device column `x` whose colour is not `background`.
std::vector<int> inked_rows(const QImage& image, int x, QRgb background) {
    std::vector<int> rows;
    for (int y = 0; y < image.height(); ++y) {
        if (image.pixel(x, y) != background) rows.push_back(y);
    }
    return rows;
}

// The thumb is 13 pixels long and travels the groove, which stops one pixel short of
// either end of the 150-pixel bar. Looked at beside the groove, where only the thumb
// is drawn, in whole device pixels at either scale.
TEST(ChannelColumns, drawsTheThumbAtTheTopForTheLowestAtTheBottomForTheHighestAndMidwayForZero) {
    constexpr int thumb_length = 13;
    const struct {
        const char* name;
        int position;
        int thumb_top;
    } cases[] = {
        {"lowest", ChannelColumns::lowest, 1},
        {"centre", 0, 75 - thumb_length / 2},
        {"highest", ChannelColumns::highest, 149 - thumb_length},
    };
    ChannelColumns bars;
    bars.resize(column_pitch * (channel_count - 1) + ChannelColumns::bar_width, 150);
    const QRgb background = bars.palette().color(QPalette::Window).rgb();
    for (const int scale : {1, 2}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(QString("%1 at scale %2").arg(c.name).arg(scale).toStdString());
            bars.set_position(3, c.position);
            const QImage image = picture_of(bars, scale);
            const int beside_groove = (bars.bar_rect(3).left() + 7) * scale;
            const std::vector<int> thumb = inked_rows(image, beside_groove, background);
            ASSERT_FALSE(thumb.empty());
            EXPECT_EQ(thumb.front(), c.thumb_top * scale);
            EXPECT_EQ(thumb.back(), (c.thumb_top + thumb_length) * scale - 1);
            EXPECT_EQ(thumb.size(), size_t(thumb_length * scale)) << "a thumb of one piece, no blurred edges";
        }
    }
}

// The bounds of the pixels of `image` within `area` (device pixels) whose colour is not
// `background`; empty where there are none.
QRect ink_in(const QImage& image, const QRect& area, QRgb background) {
    QRect ink;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (image.pixel(x, y) != background) ink |= QRect(x, y, 1, 1);
        }
    }
    return ink;
}

// The longest captions a frame gives and the initial ones stay within their column's
// room, by the font's measure and as drawn at either scale: no glyph in the gap before
// the next column, none touching the control's top or bottom row where it would be cut.
TEST_F(AllChannelsWindow, longestCaptionsFitTheirColumns) {
    const ChannelCaptions& captions = *window.ui.Percents;
    const QRgb background = captions.palette().color(QPalette::Window).rgb();
    for (const QString& text : QStringList{"-158", "N/A", "148", "-100"}) {
        for (int channel = 1; channel <= channel_count; ++channel) window.show_channel(channel, 0, text);
        EXPECT_LE(QFontMetrics(captions.font()).horizontalAdvance(text), captions.caption_rect(1).width())
            << text.toStdString();
        for (const int scale : {1, 2}) {
            const QImage image = picture_of(*window.ui.Percents, scale);
            for (int channel = 1; channel <= channel_count; ++channel) {
                SCOPED_TRACE(QString("\"%1\" in column %2 at scale %3").arg(text).arg(channel).arg(scale).toStdString());
                const QRect place = captions.caption_rect(channel);
                const QRect column = QRect(place.left() * scale, 0, column_pitch * scale, image.height()) & image.rect();
                const QRect room(place.left() * scale, 1, place.width() * scale, image.height() - 2);
                const QRect ink = ink_in(image, column, background);
                EXPECT_FALSE(ink.isEmpty());
                EXPECT_TRUE(room.contains(ink)) << "ink from column " << ink.left() << " to " << ink.right()
                                                << ", rows " << ink.top() << " to " << ink.bottom();
            }
        }
    }
}

// Counts the paint events of every widget it watches.
class PaintCounter : public QObject {
public:
    void watch(QWidget& window) {
        window.installEventFilter(this);
        for (QWidget* child : window.findChildren<QWidget*>()) child->installEventFilter(this);
    }
    int paints_of(const QWidget* widget) const { return paints_.value(widget); }
    // "name x count" for every widget painted, to compare with what should have been.
    std::string painted() const {
        QStringList lines;
        for (auto [widget, count] : paints_.asKeyValueRange())
            lines << QString("%1 x%2").arg(widget->objectName()).arg(count);
        lines.sort();
        return lines.join(", ").toStdString();
    }
    void clear() { paints_.clear(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints_[watched];
        return false;
    }

private:
    QHash<const QObject*, int> paints_;
};

// Every repaint the window has asked for so far is done once `sentinel`, updated now,
// has painted: the backing store paints all that is pending in one pass.
void finish_painting(QWidget& sentinel, const PaintCounter& counter) {
    sentinel.update();
    EXPECT_TRUE(QTest::qWaitFor([&] { return counter.paints_of(&sentinel) > 0; }, 2000));
}

TEST_F(AllChannelsWindow, aTickRepaintsTheBarsAndCaptionsAloneAndNothingWhenNothingChanged) {
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    PaintCounter counter;
    counter.watch(window);
    finish_painting(*window.ui.Label20, counter);
    counter.clear();

    const auto tick = [this] {
        for (int channel = 1; channel <= channel_count; ++channel)
            window.show_channel(channel, 20 * channel - 130, QString::number(20 * channel - 130));
    };
    tick();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return counter.paints_of(window.ui.Bars) > 0 && counter.paints_of(window.ui.Percents) > 0; }, 2000));
    EXPECT_EQ(counter.painted(), "Bars x1, Percents x1");

    counter.clear();
    tick();
    finish_painting(*window.ui.Label20, counter);
    EXPECT_EQ(counter.paints_of(window.ui.Bars), 0);
    EXPECT_EQ(counter.paints_of(window.ui.Percents), 0);
}

// A tick repaints only the rows each thumb left and reached: after many such ticks the
// screen must hold what a drawing of the whole window with the same values shows.
TEST_F(AllChannelsWindow, barsRepaintedInPartsLookAsIfDrawnWhole) {
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    PaintCounter counter;
    counter.watch(window);
    // Small steps, a jump from end to end, beyond the ends and back, a bar that stays.
    const int positions[] = {0, 3, 10, -125, 125, 200, 124, -300, -124, -124, 60};
    for (int step = 0; step < std::ssize(positions); ++step) {
        counter.clear();
        for (int channel = 1; channel <= channel_count; ++channel) {
            const int position = channel == 12 ? 0 : positions[(step + channel) % std::ssize(positions)];
            window.show_channel(channel, position, QString::number(position));
        }
        finish_painting(*window.ui.Label20, counter);
    }
    const QImage on_screen = window.screen()->grabWindow(window.winId()).toImage();
    const QImage whole = window.grab().toImage();
    if (on_screen.size() != whole.size()) GTEST_SKIP() << "this screen grabs windows in logical pixels only";
    EXPECT_EQ(on_screen.convertToFormat(QImage::Format_RGB32), whole.convertToFormat(QImage::Format_RGB32));
}

}  // namespace
}  // namespace varnet::testing
