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

class MonitorMode : public AnalyserFixture {
protected:
    void press_mode_button() { QTest::mouseClick(Form1->ui.MonManB, Qt::LeftButton); }
};

// The settings of the port side of the pseudo-terminal as another program sees them.
termios port_settings(const std::string& path) {
    termios settings{};
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    EXPECT_GE(fd, 0) << path;
    if (fd >= 0) {
        EXPECT_EQ(tcgetattr(fd, &settings), 0);
        ::close(fd);
    }
    return settings;
}

TEST_F(MonitorMode, showsEveryChannelAndDrivesTheServoFromTheChosenOne) {
    stream_to_chosen_port({131, 48, 214, 140, 130, 0, 254, 131, 131, 131, 131, 131});
    start();
    press_mode_button();
    ASSERT_TRUE(monitor_on);
    EXPECT_TRUE(All_servos->isVisible());
    EXPECT_EQ(Form1->ui.MonManB->text(), "MANUAL");
    EXPECT_FALSE(Form1->ui.SB_servoman->isVisible());
    EXPECT_FALSE(Form1->ui.GeomB->isVisible());
    EXPECT_TRUE(Form1->ui.Ch_mon_label->isVisible());

    struct Column {
        int bar;
        const char* label;
    };
    const Column expected[] = {{0, "0"}, {-100, "-100"}, {100, "100"}, {10, "11"},
                               {-1, "-1"}, {-125, "-158"}, {125, "148"}};
    EXPECT_TRUE(QTest::qWaitFor([&] { return All_servos->percent_text(6) == "-158"; }, 5000))
        << "shows " << All_servos->percent_text(6).toStdString();
    for (int n = 1; n <= 7; ++n) {
        const Column& c = expected[n - 1];
        EXPECT_EQ(All_servos->bar_position(n), c.bar) << "channel " << n;
        EXPECT_EQ(All_servos->percent_text(n), c.label) << "channel " << n;
    }
    EXPECT_EQ(linkage.servo_angle, 90.0);
    EXPECT_EQ(Form1->ui.Ch_mon_label->text(), "1");
    ASSERT_TRUE(Form1->grab().save(image_path("main-window-monitor.png")));
    ASSERT_TRUE(All_servos->grab().save(image_path("all-channels.png")));

    QTest::mouseClick(All_servos->ui.RadioButton5, Qt::LeftButton, {}, QPoint(8, 8));
    EXPECT_EQ(channel_table.mon_channel, 5);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Form1->ui.Ch_mon_label->text() == "5"; }, 2000))
        << "shows " << Form1->ui.Ch_mon_label->text().toStdString();
    EXPECT_DOUBLE_EQ(linkage.servo_angle, 90.0 + 45.0 / 83.0);
}

TEST_F(MonitorMode, portIsOpenedOnceAcrossModeSwitchesAndGivenBackOnClose) {
    stream_to_chosen_port({100});
    const termios before = port_settings(transmitter->port_path());
    start();
    press_mode_button();
    ASSERT_TRUE(serial_link.comm_open);
    const ReaderThread* reader = serial_link.reader_thread.get();
    ASSERT_NE(reader, nullptr);
    press_mode_button();  // MANUAL: the port stays open, the reader runs on
    EXPECT_FALSE(monitor_on);
    EXPECT_FALSE(All_servos->isVisible());
    EXPECT_FALSE(channel_table.frame_wanted);
    EXPECT_TRUE(Form1->ui.SB_servoman->isVisible());
    EXPECT_FALSE(Form1->ui.Ch_mon_label->isVisible());
    press_mode_button();
    EXPECT_TRUE(monitor_on);
    EXPECT_TRUE(All_servos->isVisible());
    EXPECT_EQ(serial_link.reader_thread.get(), reader);
    EXPECT_TRUE(QTest::qWaitFor([&] { return All_servos->percent_text(1) == "-37"; }, 5000))
        << "shows " << All_servos->percent_text(1).toStdString();

    Form1->close();
    EXPECT_EQ(serial_link.reader_thread, nullptr);
    EXPECT_FALSE(serial_link.comm_handle.is_open());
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
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form1->ui.avolet_label->text() != "0.0"; }, 5000));
    linkage_params.lc.value = 25.0;
    linkage_params.geom_dirty = true;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !linkage_params.geom_dirty; }, 2000));
    // A mark in a corner the chart never draws on: only a rebuild would paint it over.
    view_images.chart.set_pixel(1, 1, clRed);
    for (int tick = 0; tick < 3; ++tick) Form1->on_tick();
    EXPECT_EQ(view_images.chart.image().pixel(1, 1), clRed);
    linkage_params.geom_dirty = true;
    Form1->on_tick();
    EXPECT_EQ(view_images.chart.image().pixel(1, 1), clWhite);
}

TEST_F(MonitorMode, missingPortIsReportedAndManualModeGoesOn) {
    serial_link.port_name = "/dev/no-such-varnet-port";
    start();
    press_mode_button();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.front().contains("/dev/no-such-varnet-port")) << messages.front().toStdString();
    EXPECT_TRUE(messages.front().contains("COMx menu")) << "a missing port sends the user to the port menu";
    EXPECT_FALSE(monitor_on);
    EXPECT_FALSE(serial_link.comm_open);
    EXPECT_FALSE(All_servos->isVisible());
    EXPECT_FALSE(channel_table.frame_wanted);
    EXPECT_FALSE(Form1->tick_timer.isActive());
    EXPECT_EQ(Form1->ui.MonManB->text(), "MONITOR");
    EXPECT_TRUE(Form1->ui.SB_servoman->isVisible());
    EXPECT_FALSE(Form1->ui.Ch_mon_label->isVisible());
}

TEST_F(MonitorMode, transmitterGoneClosesThePortWithoutAMessageAndManualFreesThePortChoice) {
    stream_to_chosen_port({131});
    start();
    press_mode_button();
    ASSERT_TRUE(monitor_on);
    transmitter->stop();  // the far end of the cable goes away
    ASSERT_TRUE(QTest::qWaitFor([&] { return !serial_link.comm_open; }, 5000));
    EXPECT_TRUE(messages.isEmpty()) << "the status bar tells, no box: " << messages.join("\n").toStdString();
    EXPECT_TRUE(Form1->link_label->text().contains("waiting for")) << Form1->link_label->text().toStdString();
    EXPECT_EQ(serial_link.reader_thread, nullptr);
    EXPECT_FALSE(Form1->tick_timer.isActive());
    EXPECT_TRUE(monitor_on) << "MONITOR mode waits for the cable";

    press_mode_button();
    EXPECT_FALSE(monitor_on);
    EXPECT_FALSE(All_servos->isVisible());
    EXPECT_EQ(Form1->ui.MonManB->text(), "MONITOR");
    Form1->ui.COM31->trigger();
    EXPECT_EQ(serial_link.port_name, "COM3");
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
}

}  // namespace
}  // namespace varnet::testing
