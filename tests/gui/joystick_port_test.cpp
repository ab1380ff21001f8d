// SPDX-License-Identifier: GPL-3.0-or-later
// Joysticks in the desktop program: listed in the COMx menu while plugged in, read in
// MONITOR mode into the All-channels window and the servo, pulled out and plugged back,
// two at once, and the Protocol submenu that has nothing to say for them. SDL's virtual
// joysticks stand for the radios.
#include "analyser_fixture.h"

#include "app/program_settings.h"
#include "app/simulated_radio.h"
#include "joystick/virtual_joystick.h"
#include "serial/serial_link.h"
#include "windows/all_channels_window.h"
#include "windows/channel_plot_window.h"

#include <QActionGroup>
#include <QCheckBox>
#include <QFile>
#include <QMenu>
#include <QRegularExpression>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include <list>
#include <memory>

namespace varnet::testing {
namespace {

// Plugs virtual joysticks in and follows their readings through the program. A test sets axes and
// buttons on a radio, picks it in the COMx menu and presses the mode button; the values then reach
// the link, the channel windows, the servo's pose and the status line. They arrive through the
// event loop, so tests wait with qWaitFor before they compare. The radio has to be plugged in
// before monitor() is called, as that looks for its menu item. An axis at 32767 reads as 100
// percent, at -16384 as -50 and at -32767 as -100.
constexpr std::int16_t full_stick = 32767;

class JoystickPort : public AnalyserFixture {
protected:
    // The base comes first, as it makes the objects used here. Without a frame source no joystick
    // could be read; the reason is fetched only when the assertion fails.
    void SetUp() override {
        AnalyserFixture::SetUp();
        ASSERT_NE(analyser->link.frame_source, nullptr) << *joysticks->failure();
        // Only the joysticks a test plugs in, whatever the machine has.
        services.list_ports = [] { return std::vector<PresentPort>{}; };
    }

    // A radio of 8 axes and 24 buttons, plugged in until the test's end, after the
    // program has let go of it.
    VirtualJoystick& plug_in(const std::string& name) {
        return radios.emplace_back(*joysticks, VirtualJoystickLayout{name, 8, 24, 0x1209, 0x4F54});
    }

    // The COMx items' texts as the menu shows them when it opens.
    QStringList port_items() {
        // Stands for opening the menu, without a popup that would wait for the user. The list is
        // refreshed by it, so a radio plugged in or pulled out since the last call is taken into
        // account.
        emit main_window().ui.COMN1->aboutToShow();
        QStringList texts;
        for (QAction* item : windows->ports->group().actions()) texts << shown_text(*item);
        return texts;
    }

    // Compares the whole text, so "Joystick: Twin radio" doesn't find its "#2" namesake. Returns
    // null when no item matches, which choose() reports together with the items there are.
    QAction* port_item(const QString& text) {
        emit main_window().ui.COMN1->aboutToShow();
        for (QAction* item : windows->ports->group().actions()) {
            if (shown_text(*item) == text) return item;
        }
        return nullptr;
    }

    void choose(const QString& item_text) {
        QAction* item = port_item(item_text);
        ASSERT_NE(item, nullptr) << item_text.toStdString() << " in " << port_items().join(", ").toStdString();
        item->trigger();
    }

    // The same button enters and leaves MONITOR mode, so a second press returns to MANUAL.
    void press_mode_button() { QTest::mouseClick(main_window().ui.MonManB, Qt::LeftButton); }

    // Chooses the joystick and starts MONITOR mode on it, its first reading shown.
    void monitor(const QString& item_text) {
        start();
        choose(item_text);
        // Checked before the button is pressed, so that a wrong choice isn't mistaken for a
        // failure to start. The wait at the end matters too: callers rely on a link that already
        // delivers.
        ASSERT_EQ(analyser->link.port_name, item_text.toStdString());
        press_mode_button();
        ASSERT_TRUE(analyser->monitoring) << messages.join("\n").toStdString();
        ASSERT_TRUE(QTest::qWaitFor([this] { return live(); }, 3000)) << status_text().toStdString();
    }

    QString status_text() const { return windows->monitor->link_label->text(); }
    AllChannelsWindow& all_channels() const { return *windows->all_channels; }
    // Asks whether the banner would be seen if its window were, so the result doesn't depend on
    // the window being open.
    bool banner_shown() const { return all_channels().ui.NoSignal_label->isVisibleTo(&all_channels()); }
    // The separators belong to the search: a joystick with "live" in its name doesn't count as one
    // that delivers.
    bool live() const { return status_text().contains("  |  live  |  "); }

    // std::list: a radio never moves while SDL holds it.
    std::list<VirtualJoystick> radios;
};

TEST_F(JoystickPort, aJoystickIsListedWhileItIsPluggedIn) {
    start();
    EXPECT_FALSE(port_items().join(",").contains("Joystick")) << port_items().join(", ").toStdString();
    VirtualJoystick& radio = plug_in("Test radio");
    const QStringList plugged = port_items();
    EXPECT_TRUE(plugged.contains("Joystick: Test radio")) << plugged.join(", ").toStdString();
    // indexOf gives -1 for a missing text, which would pass as "before". The check above rules
    // that out for the joystick.
    EXPECT_LT(plugged.indexOf("Joystick: Test radio"), plugged.indexOf("Simulated transmitter"));
    radio.detach();
    EXPECT_FALSE(port_items().contains("Joystick: Test radio")) << port_items().join(", ").toStdString();
}

TEST_F(JoystickPort, chosenInMonitorItsSticksAndButtonsDriveTheChannelsAndTheServo) {
    VirtualJoystick& radio = plug_in("Test radio");
    // Axes and buttons count from 0, channels from 1: axis 0 is channel 1 and axis 2 is channel 3.
    // Buttons follow the 8 axes, so button 1 is channel 8 + 1 + 1 = 10. They are set before
    // monitoring starts.
    radio.set_axis(0, full_stick);
    radio.set_axis(2, -16384);
    radio.set_button(1, true);
    monitor("Joystick: Test radio");
    EXPECT_TRUE(QTest::qWaitFor([this] { return all_channels().percent_text(1) == "100"; }, 2000))
        << "shows " << all_channels().percent_text(1).toStdString();
    // 8 axes, then the buttons from channel 9 on: 16 channels.
    EXPECT_EQ(all_channels().percent_text(2), "0");
    EXPECT_EQ(all_channels().percent_text(3), "-50");
    // Channel 9 is button 0, which is not pressed: a button reads -100 when released and 100 when
    // held.
    EXPECT_EQ(all_channels().percent_text(9), "-100");
    EXPECT_EQ(all_channels().percent_text(10), "100");
    // Of the 24 buttons only the first 8 find a channel, as 8 axes and 8 buttons fill the 16.
    EXPECT_TRUE(all_channels().findChild<QWidget*>("RadioButton16")->isVisibleTo(&all_channels()));
    EXPECT_TRUE(windows->channel_plot->channel_box(16).isVisibleTo(windows->channel_plot.get()));
    // Full stick turns the servo to 45 degrees and shows 2000; the opposite end, below, gives 135
    // and 1000. The two angles lie 45 to either side of 90.
    EXPECT_EQ(analyser->pose.servo_angle, 45.0);
    EXPECT_EQ(main_window().ui.ac_micro_label->text(), "2000");

    radio.set_axis(0, -full_stick);
    EXPECT_TRUE(QTest::qWaitFor([this] { return analyser->pose.servo_angle == 135.0; }, 2000))
        << "the servo stands at " << analyser->pose.servo_angle;
    EXPECT_EQ(main_window().ui.ac_micro_label->text(), "1000");

    // Polled a hundred times a second, moving or not; neither bytes nor a protocol.
    static const QRegularExpression line(R"(^Joystick: Test radio  \|  live  \|  (\d+) updates/s$)");
    // The rate needs time to settle, hence the wait. Anything from 90 to 110 updates a second is
    // accepted, and the pattern covers the whole line, so an added field fails it.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const QRegularExpressionMatch match = line.match(status_text());
            return match.hasMatch() && std::abs(match.captured(1).toInt() - 100) <= 10;
        },
        3000))
        << status_text().toStdString();
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
}

TEST_F(JoystickPort, pulledOutInMonitorShowsNoSignalAndGoesOnByItselfWhenPluggedBack) {
    VirtualJoystick& radio = plug_in("Test radio");
    radio.set_axis(0, full_stick);
    monitor("Joystick: Test radio");
    ASSERT_TRUE(QTest::qWaitFor([this] { return all_channels().percent_text(1) == "100"; }, 2000));

    radio.detach();
    // Both signs are awaited together, since the link may close before the banner appears.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !analyser->link.comm_open && banner_shown(); }, 2000))
        << status_text().toStdString();
    EXPECT_EQ(all_channels().ui.NoSignal_label->text(), "NO SIGNAL");
    EXPECT_TRUE(status_text().startsWith("Joystick: Test radio  |  no signal  |  ")) << status_text().toStdString();
    EXPECT_EQ(all_channels().percent_text(1), "100") << "the values stay as they were, under the banner";
    EXPECT_TRUE(analyser->monitoring);
    EXPECT_TRUE(windows->monitor->waiting_for_cable());

    // Moved while the radio is out: -50 can then come only from a new reading, not from the 100
    // that stayed on show.
    radio.set_axis(0, -16384);
    radio.attach();
    EXPECT_TRUE(QTest::qWaitFor([this] { return all_channels().percent_text(1) == "-50"; }, 4000))
        << "shows " << all_channels().percent_text(1).toStdString();
    // Awaited apart from the value, as the status line and the banner need not change at the same
    // moment as the percent text.
    EXPECT_TRUE(QTest::qWaitFor([this] { return live() && !banner_shown(); }, 2000)) << status_text().toStdString();
    EXPECT_TRUE(analyser->monitoring);
    EXPECT_TRUE(messages.isEmpty()) << "no message box: " << messages.join("\n").toStdString();
}

TEST_F(JoystickPort, pulledOutInManualIsSaidAtOnceAndNothingIsAwaited) {
    VirtualJoystick& radio = plug_in("Test radio");
    monitor("Joystick: Test radio");
    press_mode_button();
    ASSERT_FALSE(analyser->monitoring);

    radio.detach();
    EXPECT_TRUE(QTest::qWaitFor([this] { return !analyser->link.comm_open; }, 2000));
    EXPECT_EQ(status_text(), "Joystick: Test radio  |  pulled out: plug it in again and press MONITOR");
    // In MONITOR mode the program waits for the radio's return; here the user has to press the
    // button again, as the status text says.
    EXPECT_FALSE(windows->monitor->waiting_for_cable());
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();

    // MONITOR while it is still out says what to do, under the joystick's own caption.
    press_mode_button();
    EXPECT_FALSE(analyser->monitoring);
    // Fatal, because front() on an empty list is undefined.
    ASSERT_EQ(messages.size(), 1);
    // The word stands twice rightly: first as the message's caption, then as the start of the
    // port's name.
    EXPECT_TRUE(messages.front().startsWith("Joystick: Joystick: Test radio is not plugged in. Plug it in"))
        << messages.front().toStdString();

    // So does a recording, with no word of a cable's port.
    services.answer_file = [this](FileDialogKind, const QString&) { return settings_folder.filePath("sticks.csv"); };
    // The file dialog is answered beforehand with a path, so the recording fails for want of the
    // joystick and not of a file name. No file may be left behind.
    main_window().findChild<QAction*>("RecordChannels1")->trigger();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages.back().startsWith("Joystick: Joystick: Test radio is not plugged in. Plug it in"))
        << messages.back().toStdString();
    EXPECT_FALSE(messages.back().contains("cable")) << messages.back().toStdString();
    EXPECT_FALSE(QFile::exists(settings_folder.filePath("sticks.csv")));
}

TEST_F(JoystickPort, twoJoysticksOfOneNameAreTwoItemsEachReadingItsOwn) {
    plug_in("Twin radio").set_axis(0, full_stick);
    plug_in("Twin radio").set_axis(0, -full_stick);
    start();
    const QStringList items = port_items();
    EXPECT_TRUE(items.contains("Joystick: Twin radio")) << items.join(", ").toStdString();
    EXPECT_TRUE(items.contains("Joystick: Twin radio #2")) << items.join(", ").toStdString();
    monitor("Joystick: Twin radio #2");
    // The twins stand at opposite ends. Reading the first instead of the second would show 100.
    EXPECT_TRUE(QTest::qWaitFor([this] { return all_channels().percent_text(1) == "-100"; }, 2000))
        << "shows " << all_channels().percent_text(1).toStdString();
    EXPECT_TRUE(status_text().startsWith("Joystick: Twin radio #2  |  live")) << status_text().toStdString();
}

TEST_F(JoystickPort, theProtocolMenuHasNothingToChooseForAJoystick) {
    plug_in("Test radio");
    start();
    const auto protocol_items = [this] { return windows->ports->protocol_group().actions(); };
    const auto checked_protocol = [this] {
        // The tick is refreshed when the menu opens, so the signal goes out before it is read. No
        // ticked item gives an empty name.
        emit main_window().findChild<QMenu*>("Protocol1")->aboutToShow();
        QAction* checked = windows->ports->protocol_group().checkedAction();
        return checked ? checked->objectName() : QString();
    };
    choose("COM 2");
    // Gives COM 2 a protocol of its own, so that the return to it at the end shows whether the
    // choice outlived the joystick.
    main_window().findChild<QAction*>("ProtocolSbus1")->trigger();

    choose("Joystick: Test radio");
    EXPECT_EQ(checked_protocol(), "");
    for (const QAction* item : protocol_items()) EXPECT_FALSE(item->isEnabled()) << item->objectName().toStdString();
    EXPECT_EQ(analyser->link.protocol, Protocol::joystick);
    EXPECT_EQ(status_text(), "Joystick: Test radio  |  not open");
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, "varnet", "varnet-analyser");
    EXPECT_EQ(store.value("port").toString(), "Joystick: Test radio");
    // Only the keys are searched. The joystick's name is rightly stored as the value of "port",
    // but no key may be made for it.
    EXPECT_FALSE(store.allKeys().join(",").contains("Joystick")) << "no protocol remembered for it";

    // A serial port chosen for the first time starts at the cable, never in the joystick's format.
    choose("COM 3");
    EXPECT_EQ(checked_protocol(), "ProtocolCable1");
    for (const QAction* item : protocol_items()) EXPECT_TRUE(item->isEnabled()) << item->objectName().toStdString();
    choose("COM 2");
    EXPECT_EQ(checked_protocol(), "ProtocolSbus1");
    EXPECT_EQ(analyser->link.protocol, Protocol::sbus);
}

TEST_F(JoystickPort, aRememberedJoystickIsChosenAtStartOnlyWhilePluggedIn) {
    VirtualJoystick& radio = plug_in("Test radio");
    remember_port("Joystick: Test radio");
    // Asks the function directly, without starting the program. The stored name stays after the
    // radio is pulled out, yet nothing is returned for it.
    EXPECT_EQ(remembered_port(analyser->link.frame_source), "Joystick: Test radio");
    radio.detach();
    EXPECT_EQ(remembered_port(analyser->link.frame_source), std::nullopt);
}

TEST_F(JoystickPort, theSimulatedRadioMovesItsSticks) {
    auto plugged = SimulatedRadio::plug_in(*joysticks);
    // The result holds either the radio or the text of a failure. The text is fetched only when
    // the assertion fails; otherwise std::get would throw.
    ASSERT_TRUE(std::holds_alternative<std::unique_ptr<SimulatedRadio>>(plugged)) << std::get<std::string>(plugged);
    const auto radio = std::move(std::get<std::unique_ptr<SimulatedRadio>>(plugged));
    EXPECT_EQ(radio->port(), "Joystick: Simulated radio");
    monitor("Joystick: Simulated radio");
    const QString first = all_channels().percent_text(1);
    // The stick's position at a given moment isn't known, so any change from the first text will
    // do.
    EXPECT_TRUE(QTest::qWaitFor([&] { return all_channels().percent_text(1) != first; }, 2000))
        << "channel 1 stays at " << first.toStdString();
}

}  // namespace
}  // namespace varnet::testing
