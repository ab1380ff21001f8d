// SPDX-License-Identifier: GPL-3.0-or-later
// The link as the user sees it: the main window's status bar, the All-channels window's
// "NO SIGNAL" banner, and a cable that is unplugged and plugged back in MONITOR mode.
// Real pseudo-terminals stand for the cable; a symbolic link stands for the adapter's
// stable device name, re-pointed as a new adapter appears.
#include "analyser_fixture.h"

#include "serial/sbus_decoder.h"
#include "serial/serial_link.h"
#include "serial/simulated_transmitter.h"
#include "serial/transmitter_frames.h"
#include "tests/serial/pseudo_terminal.h"
#include "windows/all_channels_window.h"

#include <QRegularExpression>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace varnet::testing {
namespace {

// What the status bar says about an open port.
struct ShownLink {
    QString state;  // "live", "no signal", "failsafe"
    QString protocol;
    double frames_per_second = 0;
    double bytes_per_second = 0;
    long long bad_frames = 0;
    // A CRSF receiver's link quality and RSSI, once it reported them.
    std::optional<int> link_quality_percent;
    std::optional<int> rssi_dbm;
    bool live() const { return state == "live"; }
};

class LinkStatus : public AnalyserFixture {
protected:
    void TearDown() override {
        pacer.stop();
        AnalyserFixture::TearDown();
        for (auto& paced : transmitters) paced->stop();
    }

    std::optional<ShownLink> shown_link() const {
        static const QRegularExpression line(
            R"(^(.+)  \|  (live|no signal|failsafe)  \|  (Cable 19200|CRSF|SBUS|iBUS)  \|  (\d+[.,]\d) frames/s  \|  )"
            R"((\d+[.,]\d) bytes/s  \|  (\d+) bad frames(?:  \|  LQ (\d+) %  RSSI (-?\d+) dBm)?$)");
        const QRegularExpressionMatch match = line.match(status_text());
        if (!match.hasMatch()) return std::nullopt;
        const auto number = [&](int field) { return match.captured(field).replace(',', '.').toDouble(); };
        const auto whole = [&](int field) {
            return match.hasCaptured(field) ? std::optional<int>(match.captured(field).toInt()) : std::nullopt;
        };
        return ShownLink{match.captured(2), match.captured(3), number(4), number(5), match.captured(6).toLongLong(),
                         whole(7), whole(8)};
    }

    QString status_text() const { return windows->monitor->link_label->text(); }
    bool shown_live() const { return shown_link() && shown_link()->live(); }

    AllChannelsWindow& all_channels() const { return *windows->all_channels; }
    bool banner_shown() const { return all_channels().ui.NoSignal_label->isVisibleTo(&all_channels()); }

    // The timers of the main window and its controllers besides the tick: none may run
    // with no port open in MANUAL mode, where the program is to use no processor time at
    // all.
    QStringList running_timers() const {
        QStringList running;
        for (const QObject* owner : {static_cast<const QObject*>(&main_window()),
                                     static_cast<const QObject*>(windows->monitor)}) {
            for (const QTimer* timer : owner->findChildren<QTimer*>(QString(), Qt::FindDirectChildrenOnly)) {
                if (timer->isActive()) running << timer->objectName();
            }
        }
        return running;
    }

    void press_mode_button() { QTest::mouseClick(main_window().ui.MonManB, Qt::LeftButton); }

    // A transmitter pacing 12-channel frames (or `values.size()` channels) into a new
    // pseudo-terminal, as the cable does.
    SimulatedTransmitter& transmit(std::vector<std::uint16_t> values, double frames_per_second = 50) {
        transmitters.push_back(
            std::make_unique<SimulatedTransmitter>(TransmitterSettings{frames_per_second, std::move(values), ""}));
        const auto failure = transmitters.back()->start();
        EXPECT_FALSE(failure) << *failure;
        return *transmitters.back();
    }

    // Opens `cable` in MONITOR mode.
    void monitor_cable() {
        analyser->link.port_name = cable.port_path();
        start();
        press_mode_button();
        ASSERT_TRUE(analyser->link.comm_open) << messages.join("\n").toStdString();
    }

    // Writes `run` on the cable every 20 ms, from the test's own event loop, until told
    // otherwise: for streams no transmitter sends.
    void play(std::vector<std::uint8_t> run) {
        pacer.disconnect();
        QObject::connect(&pacer, &QTimer::timeout, [this, run] { cable.write(run); });
        pacer.start(20);
    }

    std::vector<std::unique_ptr<SimulatedTransmitter>> transmitters;
    test::PseudoTerminal cable;
    QTimer pacer;
};

std::vector<std::uint8_t> frame(int channels, std::uint8_t value = 131) {
    std::vector<std::uint8_t> bytes(static_cast<size_t>(channels) + 1, value);
    bytes.front() = 0xFF;
    return bytes;
}

// One frame of a receiver's `protocol`, channel 1 at `value`, the others at the centre.
std::vector<std::uint8_t> receiver_frame(Protocol protocol, std::uint16_t value, std::uint8_t sbus_flags = 0) {
    const std::vector<std::uint16_t> values{value};
    return encode_frame(protocol, values, sbus_flags);
}

std::vector<std::uint8_t> operator+(std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(LinkStatus, statusBarShowsThePortThenTheLiveRatesOfAPacedTransmitter) {
    SimulatedTransmitter& paced = transmit({131, 131, 131, 131, 131, 131, 131, 131, 131, 131, 131, 131});
    analyser->link.port_name = paced.port_path();
    start();
    const QString port = QString::fromStdString(paced.port_path());
    EXPECT_EQ(status_text(), port + "  |  not open  |  Cable 19200");
    EXPECT_TRUE(running_timers().isEmpty()) << running_timers().join(", ").toStdString();

    press_mode_button();
    ASSERT_TRUE(analyser->monitoring);
    // The rates span the last second, so they settle once the first second has passed:
    // the frames sent, of a sync byte and 12 channels each.
    const double sent = paced.frames_per_second();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const auto shown = shown_link();
            return shown && shown->live() && std::abs(shown->frames_per_second - sent) < 0.2 * sent &&
                   std::abs(shown->bytes_per_second / shown->frames_per_second - 13.0) < 0.5;
        },
        5000))
        << status_text().toStdString() << " against " << sent << " frames/s sent";
    EXPECT_TRUE(status_text().startsWith(port + "  |  live")) << status_text().toStdString();
    EXPECT_EQ(shown_link()->bad_frames, 0);
    EXPECT_FALSE(banner_shown());
    EXPECT_EQ(windows->monitor->link_label->parentWidget(), main_window().statusBar());
    EXPECT_TRUE(windows->monitor->link_label->isVisible());

    // In MANUAL mode, with the port open, the status bar goes on following the link.
    press_mode_button();
    ASSERT_FALSE(analyser->monitoring);
    windows->monitor->link_label->clear();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown_live(); }, 2000))
        << status_text().toStdString();
}

TEST_F(LinkStatus, statusBarTellsASteadyShortTransmitterFromBrokenAndSynclessStreams) {
    monitor_cable();
    play(frame(8));
    EXPECT_TRUE(QTest::qWaitFor([this] { return shown_live() && shown_link()->frames_per_second > 20; },
                                5000))
        << "a steady 8-channel transmitter is live: " << status_text().toStdString();
    EXPECT_EQ(shown_link()->bad_frames, 0) << "a steady 8-channel transmitter sends no bad frames";

    // A frame of 3 channels, and one of 24 data bytes: a 12-channel frame whose
    // following sync byte was lost.
    play(frame(8) + frame(3) + frame(12) + std::vector<std::uint8_t>(12, 131));
    EXPECT_TRUE(QTest::qWaitFor([this] { return shown_link() && shown_link()->bad_frames >= 10; }, 5000))
        << "short and overlong runs are bad frames: " << status_text().toStdString();

    // Bytes without sync bytes: the line carries data, yet no frame.
    play(std::vector<std::uint8_t>(13, 131));
    EXPECT_TRUE(QTest::qWaitFor(
        [this] { return shown_link() && !shown_link()->live() && shown_link()->frames_per_second == 0 &&
                    shown_link()->bytes_per_second > 100; },
        5000))
        << "a stream without sync bytes: " << status_text().toStdString();
    EXPECT_TRUE(banner_shown());
}

TEST_F(LinkStatus, silenceShowsNoSignalAndTheBannerUntilTheFirstFrameComesBack) {
    monitor_cable();
    EXPECT_TRUE(banner_shown()) << "no frame yet";
    EXPECT_TRUE(QTest::qWaitFor([this] { return shown_link() && !shown_link()->live(); }, 1000))
        << status_text().toStdString();

    play(frame(12, 214));
    ASSERT_TRUE(QTest::qWaitFor([this] { return shown_live(); }, 5000)) << status_text().toStdString();
    EXPECT_FALSE(banner_shown());
    EXPECT_TRUE(QTest::qWaitFor([this] { return all_channels().percent_text(1) == "100"; }, 2000));

    pacer.stop();
    EXPECT_TRUE(QTest::qWaitFor([this] { return shown_link() && !shown_link()->live() && banner_shown(); }, 1500))
        << status_text().toStdString();
    EXPECT_EQ(all_channels().percent_text(1), "100") << "the values stay as they were, under the banner";
    EXPECT_EQ(all_channels().bar_position(1), 100);
    EXPECT_TRUE(main_window().grab().save(image_path("main-window-no-signal.png")));
    EXPECT_TRUE(all_channels().grab().save(image_path("all-channels-no-signal.png")));

    play(frame(12, 48));
    EXPECT_TRUE(QTest::qWaitFor([this] { return shown_live() && !banner_shown(); }, 1000))
        << status_text().toStdString();
}

TEST_F(LinkStatus, cableLostInManualModeShowsAtOnceAndNothingRunsAfterwards) {
    monitor_cable();
    press_mode_button();
    ASSERT_FALSE(analyser->monitoring);

    cable.close_master();
    EXPECT_TRUE(QTest::qWaitFor([this] { return !analyser->link.comm_open; }, 1000));
    EXPECT_EQ(status_text(),
              QString("Cable lost on %1: plug it in again and press MONITOR").arg(QString::fromStdString(cable.port_path())));
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
    EXPECT_TRUE(running_timers().isEmpty()) << running_timers().join(", ").toStdString();
}

// Each protocol chosen in the COMx menu while MONITOR runs on one cable: the port opens
// again decoding it, and the status bar names it with what its receiver reports.
TEST_F(LinkStatus, statusBarNamesTheProtocolAndWhatItsReceiverReports) {
    LinkStatistics statistics;  // antenna 1 active
    statistics.uplink_rssi_1_dbm = -73;
    statistics.uplink_rssi_2_dbm = -95;
    statistics.uplink_quality_percent = 87;
    const struct {
        const char* item;
        const char* caption;
        std::vector<std::uint8_t> run;
        const char* state;
        std::optional<int> link_quality_percent;
        std::optional<int> rssi_dbm;
    } cases[] = {
        {"ProtocolCrsf1", "CRSF", receiver_frame(Protocol::crsf, 992) + encode_link_statistics(statistics), "live",
         87, -73},
        {"ProtocolSbus1", "SBUS", receiver_frame(Protocol::sbus, 992, sbus::failsafe_bit), "failsafe", {}, {}},
        {"ProtocolSbus1", "SBUS", receiver_frame(Protocol::sbus, 992), "live", {}, {}},
        {"ProtocolIbus1", "iBUS", receiver_frame(Protocol::ibus, 1500), "live", {}, {}},
        {"ProtocolCable1", "Cable 19200", frame(12), "live", {}, {}},
    };
    monitor_cable();
    for (const auto& link_case : cases) {
        SCOPED_TRACE(std::string(link_case.caption) + " " + link_case.state);
        play(link_case.run);
        main_window().findChild<QAction*>(link_case.item)->trigger();
        ASSERT_TRUE(analyser->link.comm_open) << messages.join("\n").toStdString();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                const auto shown = shown_link();
                return shown && shown->protocol == link_case.caption && shown->state == link_case.state &&
                       shown->link_quality_percent == link_case.link_quality_percent;
            },
            3000))
            << status_text().toStdString();
        EXPECT_EQ(shown_link()->rssi_dbm, link_case.rssi_dbm);
        EXPECT_EQ(banner_shown(), link_case.state != std::string("live"));
        if (banner_shown()) {
            EXPECT_EQ(all_channels().ui.NoSignal_label->text(), "FAILSAFE");
        }
    }
    EXPECT_TRUE(analyser->monitoring);
}

// The adapter's device name is a symbolic link, as the system's stable names for USB
// adapters are: removed when the adapter goes, made anew when it comes back.
class LostCable : public LinkStatus {
protected:
    void SetUp() override {
        LinkStatus::SetUp();
        ASSERT_TRUE(device_folder.isValid());
        device = std::filesystem::path(device_folder.path().toStdString()) / "ttyUSB0";
        plug_in(transmit({131}));
        analyser->link.port_name = device.string();
        start();
        press_mode_button();
        ASSERT_TRUE(analyser->monitoring);
        ASSERT_TRUE(QTest::qWaitFor([this] { return shown_live(); }, 5000)) << status_text().toStdString();
    }

    void plug_in(const SimulatedTransmitter& cable_end) {
        std::filesystem::create_symlink(cable_end.port_path(), device);
    }
    void unplug() {
        std::filesystem::remove(device);
        transmitters.front()->stop();
    }
    void expect_waiting() {
        EXPECT_TRUE(QTest::qWaitFor([this] { return !analyser->link.comm_open; }, 2000));
        EXPECT_TRUE(status_text().contains(QString("waiting for %1").arg(QString::fromStdString(device.string()))))
            << status_text().toStdString();
        EXPECT_TRUE(messages.isEmpty()) << "no message box: " << messages.join("\n").toStdString();
        EXPECT_TRUE(analyser->monitoring);
        EXPECT_EQ(main_window().ui.MonManB->text(), "MANUAL");
        EXPECT_TRUE(all_channels().isVisible());
        EXPECT_TRUE(banner_shown());
        EXPECT_FALSE(windows->monitor->tick_timer.isActive()) << "no tick while there is nothing to read";
    }

    QTemporaryDir device_folder;
    std::filesystem::path device;
};

TEST_F(LostCable, isAwaitedAndMonitorGoesOnByItselfWhenTheDeviceIsBack) {
    unplug();
    expect_waiting();
    EXPECT_EQ(running_timers(), QStringList{"reconnect_timer"}) << "only the look for the device, once a second";

    plug_in(transmit({214}));
    EXPECT_TRUE(QTest::qWaitFor([this] { return analyser->link.comm_open; }, 3000)) << status_text().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([this] { return all_channels().percent_text(1) == "100"; }, 5000))
        << "shows " << all_channels().percent_text(1).toStdString();
    EXPECT_TRUE(QTest::qWaitFor([this] { return shown_live() && !banner_shown(); }, 2000))
        << status_text().toStdString();
    EXPECT_TRUE(analyser->monitoring);
    EXPECT_TRUE(windows->monitor->tick_timer.isActive());
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
}

TEST_F(LostCable, manualEndsTheWaitAndNothingRunsAfterwards) {
    unplug();
    expect_waiting();
    press_mode_button();
    EXPECT_FALSE(analyser->monitoring);
    EXPECT_FALSE(all_channels().isVisible());
    EXPECT_TRUE(running_timers().isEmpty()) << running_timers().join(", ").toStdString();
    EXPECT_EQ(status_text(), QString::fromStdString(device.string()) + "  |  not open  |  Cable 19200");
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
}

TEST_F(LostCable, anotherPortChosenEndsTheWaitAndMonitorGoesOnWithIt) {
    unplug();
    expect_waiting();
    const SimulatedTransmitter& other = transmit({48});
    const QString other_port = QString::fromStdString(other.port_path());
    services.list_ports = [other_port] { return std::vector<PresentPort>{{other_port, "USB serial"}}; };
    emit main_window().ui.COMN1->aboutToShow();
    QAction* item = nullptr;
    for (QAction* candidate : main_window().ui.COMN1->actions()) {
        if (candidate->text() == other_port + " (USB serial)") item = candidate;
    }
    ASSERT_NE(item, nullptr);
    item->trigger();
    EXPECT_EQ(analyser->link.port_name, other.port_path());
    EXPECT_TRUE(analyser->link.comm_open) << messages.join("\n").toStdString();
    EXPECT_TRUE(analyser->monitoring);
    EXPECT_TRUE(QTest::qWaitFor([this] { return all_channels().percent_text(1) == "-100"; }, 5000))
        << "shows " << all_channels().percent_text(1).toStdString();
    EXPECT_TRUE(status_text().startsWith(other_port)) << status_text().toStdString();
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
}

}  // namespace
}  // namespace varnet::testing
