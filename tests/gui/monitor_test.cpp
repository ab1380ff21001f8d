// SPDX-License-Identifier: GPL-3.0-or-later
// MONITOR mode end to end: a simulated transmitter streams known frames into a real
// pseudo-terminal, the analyser's reader and 100 ms tick show them.
#include "analyser_fixture.h"

#include "render/view_images.h"
#include "serial/serial_link.h"
#include "windows/all_channels_window.h"

#include <QTest>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <memory>

namespace varnet::testing {
namespace {

// Runs the analyser against a simulated transmitter and checks what MONITOR mode shows and how it
// treats the port. Each test settles its port before start(), by streaming bytes into it or by
// naming one that does not exist, and then clicks the mode button. Frames reach the windows
// through the reader and the tick, so checks on received values wait with qWaitFor, which keeps
// Qt's events running meanwhile. Besides the display, the tests cover mode switches, closing the
// program, chart rebuilds, a missing port and a transmitter that stops.
class MonitorMode : public AnalyserFixture {
protected:
    void press_mode_button() { QTest::mouseClick(main_window().ui.MonManB, Qt::LeftButton); }
    AllChannelsWindow& all_channels() const { return *windows->all_channels; }
};

// The settings of the port side of the pseudo-terminal as another program sees them.
termios port_settings(const std::string& path) {
    // Zeroed, so a failed open still returns defined values. The checks are EXPECT because ASSERT
    // needs a function that returns void.
    termios settings{};
    // O_NOCTTY keeps the port from becoming the test's controlling terminal; O_NONBLOCK keeps
    // open() from waiting for a carrier signal.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    EXPECT_GE(fd, 0) << path;
    if (fd >= 0) {
        EXPECT_EQ(tcgetattr(fd, &settings), 0);
        ::close(fd);
    }
    return settings;
}

TEST_F(MonitorMode, showsEveryChannelAndDrivesTheServoFromTheChosenOne) {
    // The first seven bytes are those of channels 1 to 7. 131 is neutral and 83 steps make 100 %,
    // so 214 gives 100 and 48 gives -100.
    stream_to_chosen_port({131, 48, 214, 140, 130, 0, 254, 131, 131, 131, 131, 131});
    start();
    press_mode_button();
    ASSERT_TRUE(analyser->monitoring);
    EXPECT_TRUE(all_channels().isVisible());
    // The button names the mode the next click leads to, not the current one.
    EXPECT_EQ(main_window().ui.MonManB->text(), "MANUAL");
    EXPECT_FALSE(main_window().ui.SB_servoman->isVisible());
    EXPECT_FALSE(main_window().ui.GeomB->isVisible());
    EXPECT_TRUE(main_window().ui.Ch_mon_label->isVisible());

    struct Column {
        int bar;
        const char* label;
    };
    // The bar drops the fraction and stops at 125 either way; the label rounds and goes further.
    // 140 is 9 / 83 = 10.84 %: bar 10, label 11. 0 is -131 / 83 = -157.8 %: bar -125, label -158.
    const Column expected[] = {{0, "0"}, {-100, "-100"}, {100, "100"}, {10, "11"},
                               {-1, "-1"}, {-125, "-158"}, {125, "148"}};
    EXPECT_TRUE(QTest::qWaitFor([&] { return all_channels().percent_text(6) == "-158"; }, 5000))
        << "shows " << all_channels().percent_text(6).toStdString();
    for (int n = 1; n <= 7; ++n) {
        const Column& c = expected[n - 1];
        EXPECT_EQ(all_channels().bar_position(n), c.bar) << "channel " << n;
        EXPECT_EQ(all_channels().percent_text(n), c.label) << "channel " << n;
    }
    EXPECT_EQ(analyser->pose.servo_angle, 90.0);
    EXPECT_EQ(main_window().ui.Ch_mon_label->text(), "1");
    ASSERT_TRUE(main_window().grab().save(image_path("main-window-monitor.png")));
    ASSERT_TRUE(all_channels().grab().save(image_path("all-channels.png")));

    // Clicks near the left edge, because a radio button ignores clicks beside its indicator and
    // text, where the default centre may lie.
    QTest::mouseClick(all_channels().ui.RadioButton5, Qt::LeftButton, {}, QPoint(8, 8));
    EXPECT_EQ(analyser->monitored_channel(), 5);
    EXPECT_TRUE(QTest::qWaitFor([&] { return main_window().ui.Ch_mon_label->text() == "5"; }, 2000))
        << "shows " << main_window().ui.Ch_mon_label->text().toStdString();
    // Channel 5 carries 130, one step below neutral. 83 steps turn the servo 45 degrees, against
    // the sense of the byte, which gives about 90.54.
    EXPECT_DOUBLE_EQ(analyser->pose.servo_angle, 90.0 + 45.0 / 83.0);
}

TEST_F(MonitorMode, portIsOpenedOnceAcrossModeSwitchesAndGivenBackOnClose) {
    stream_to_chosen_port({100});
    const termios before = port_settings(transmitter->port_path());
    start();
    press_mode_button();
    ASSERT_TRUE(analyser->link.comm_open);
    // Kept to compare after two mode switches: the same pointer means that the reader was not
    // replaced.
    const Thread* reader = analyser->link.reader_thread.get();
    ASSERT_NE(reader, nullptr);
    press_mode_button();  // MANUAL: the port stays open, the reader runs on
    EXPECT_FALSE(analyser->monitoring);
    EXPECT_FALSE(all_channels().isVisible());
    EXPECT_FALSE(analyser->channels.frame_wanted);
    EXPECT_TRUE(main_window().ui.SB_servoman->isVisible());
    EXPECT_FALSE(main_window().ui.Ch_mon_label->isVisible());
    press_mode_button();
    EXPECT_TRUE(analyser->monitoring);
    EXPECT_TRUE(all_channels().isVisible());
    EXPECT_EQ(analyser->link.reader_thread.get(), reader);
    // Byte 100 is (100 - 131) / 83 = -37.3 %.
    EXPECT_TRUE(QTest::qWaitFor([&] { return all_channels().percent_text(1) == "-37"; }, 5000))
        << "shows " << all_channels().percent_text(1).toStdString();

    // No events are processed between close() and the checks, so the reader must have ended and
    // the port be released when close() returns.
    main_window().close();
    EXPECT_EQ(analyser->link.reader_thread, nullptr);
    EXPECT_FALSE(analyser->link.comm_handle.is_open());
    const termios after = port_settings(transmitter->port_path());
    EXPECT_EQ(after.c_cflag, before.c_cflag);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(cfgetispeed(&after), cfgetispeed(&before));
}

TEST_F(MonitorMode, geometryChangeRebuildsTheChartOnceNotEveryTick) {
    stream_to_chosen_port({150});
    start();
    press_mode_button();
    ASSERT_TRUE(QTest::qWaitFor([&] { return main_window().ui.avolet_label->text() != "0.0"; }, 5000));
    analyser->set_parameter(&LinkageParameters::lc, 25.0, true);
    // The tick clears the flag when it rebuilds. The mark below has to come after that rebuild, or
    // it would be painted over.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !analyser->parameters().geom_dirty; }, 2000));
    // A mark in a corner the chart never draws on: only a rebuild would paint it over.
    Canvas& chart = analyser->images.chart;
    chart.set_pixel(1, 1, clRed);
    // Called directly, with no event loop running, so exactly three ticks pass before the pixel is
    // read.
    for (int tick = 0; tick < 3; ++tick) windows->monitor->on_tick();
    EXPECT_EQ(chart.image().pixel(1, 1), clRed);
    // The same arm again, announced as a change of geometry.
    analyser->set_parameter(&LinkageParameters::lc, 25.0, true);
    // The value is still 25, so it is the announcement that brings the rebuild, not a difference
    // in the arm.
    windows->monitor->on_tick();
    EXPECT_EQ(chart.image().pixel(1, 1), clWhite);
}

TEST_F(MonitorMode, missingPortIsReportedAndManualModeGoesOn) {
    analyser->link.port_name = "/dev/no-such-varnet-port";
    start();
    press_mode_button();
    // ASSERT, because front() on an empty list is undefined.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.front().contains("/dev/no-such-varnet-port")) << messages.front().toStdString();
    EXPECT_TRUE(messages.front().contains("COMx menu")) << "a missing port sends the user to the port menu";
    EXPECT_FALSE(analyser->monitoring);
    EXPECT_FALSE(analyser->link.comm_open);
    EXPECT_FALSE(all_channels().isVisible());
    EXPECT_FALSE(analyser->channels.frame_wanted);
    EXPECT_FALSE(windows->monitor->tick_timer.isActive());
    EXPECT_EQ(main_window().ui.MonManB->text(), "MONITOR");
    EXPECT_TRUE(main_window().ui.SB_servoman->isVisible());
    EXPECT_FALSE(main_window().ui.Ch_mon_label->isVisible());
}

TEST_F(MonitorMode, transmitterGoneClosesThePortWithoutAMessageAndManualFreesThePortChoice) {
    stream_to_chosen_port({131});
    start();
    press_mode_button();
    ASSERT_TRUE(analyser->monitoring);
    transmitter->stop();  // the far end of the cable goes away
    // Nothing in the test closes the link; the program has to notice the loss by itself while
    // events run.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !analyser->link.comm_open; }, 5000));
    EXPECT_TRUE(messages.isEmpty()) << "the status bar tells, no box: " << messages.join("\n").toStdString();
    const QString link_text = windows->monitor->link_label->text();
    EXPECT_TRUE(link_text.contains("waiting for")) << link_text.toStdString();
    EXPECT_EQ(analyser->link.reader_thread, nullptr);
    EXPECT_FALSE(windows->monitor->tick_timer.isActive());
    EXPECT_TRUE(analyser->monitoring) << "MONITOR mode waits for the cable";

    press_mode_button();
    EXPECT_FALSE(analyser->monitoring);
    EXPECT_FALSE(all_channels().isVisible());
    EXPECT_EQ(main_window().ui.MonManB->text(), "MONITOR");
    // Back in MANUAL, another port can be chosen from the menu without a message.
    main_window().ui.COM31->trigger();
    EXPECT_EQ(analyser->link.port_name, "COM3");
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
}

}  // namespace
}  // namespace varnet::testing
