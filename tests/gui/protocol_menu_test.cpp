// SPDX-License-Identifier: GPL-3.0-or-later
// The protocol chosen in the COMx menu: remembered for each port into the next run, the
// port opened again with it in MONITOR mode, the simulated transmitter sending it, and a
// monitored channel it does not carry. Real pseudo-terminals stand for the receivers.
#include "analyser_fixture.h"

#include "app/program_settings.h"
#include "serial/serial_link.h"
#include "windows/all_channels_window.h"

#include <QActionGroup>
#include <QMenu>
#include <QStatusBar>
#include <QTest>

#include <ostream>
#include <string>
#include <vector>

namespace varnet::testing {
namespace {

// Protocols are chosen through the menu items a person would use, and the result is read from the
// link, the reader's channel table and the windows. The helpers open a menu by emitting its
// signal, so marks and port lists are brought up to date before they are read. One test carries
// the choices into a new analyser with new windows, others change the protocol while MONITOR mode
// runs, and the last switches away from a protocol that carries more channels. Between two runs
// only the settings store passes anything on.
class ProtocolMenu : public AnalyserFixture {
protected:
    void press_mode_button() { QTest::mouseClick(main_window().ui.MonManB, Qt::LeftButton); }

    // The COMx item shown as `caption`, from the menu as it opens.
    QAction* port_item(const QString& caption) {
        // Brings the list up to date before it is searched. The tests ask for the item anew at
        // each use and do not keep it from one opening to the next.
        emit main_window().ui.COMN1->aboutToShow();
        for (QAction* item : main_window().ui.COMN1->actions()) {
            if (shown_text(*item) == caption) return item;
        }
        // Null when no item has that caption.
        return nullptr;
    }

    void choose_protocol(const char* item_name) {
        auto* item = main_window().findChild<QAction*>(item_name);
        // Ends this helper only, not the test that called it; the failure is recorded and the
        // caller goes on with its next line.
        ASSERT_NE(item, nullptr) << item_name;
        item->trigger();
    }

    // The protocol item with the mark, as the submenu shows it.
    QString checked_protocol() {
        auto* menu = main_window().findChild<QMenu*>("Protocol1");
        // The mark is read after the submenu's own opening code has run, as a person would see it.
        emit menu->aboutToShow();
        QAction* checked = windows->ports->protocol_group().checkedAction();
        // With no item marked this gives an empty string, which matches none of the expected
        // names, so the comparison fails instead of crashing.
        return checked ? checked->objectName() : QString();
    }

    // A receiver streaming `values` of `protocol` into a new pseudo-terminal, chosen as
    // the port as a plugged-in adapter would be; it stops with the test.
    void receive_on_chosen_port(Protocol protocol, std::vector<std::uint16_t> values) {
        TransmitterSettings settings;
        settings.protocol = protocol;
        settings.fixed_values = std::move(values);
        // Choosing another protocol closes the port and opens it again, so the transmitter has to
        // live through a moment without a reader.
        settings.outlive_readers = true;
        transmitter = std::make_unique<SimulatedTransmitter>(settings);
        const auto failure = transmitter->start();
        ASSERT_FALSE(failure) << *failure;
        // The path is known only once the transmitter has started. It goes straight into the link,
        // not through the menu, so the tests call this before start().
        analyser->link.port_name = transmitter->port_path();
    }

    AllChannelsWindow& all_channels() const { return *windows->all_channels; }
};

TEST_F(ProtocolMenu, eachPortKeepsItsProtocolIntoTheNextRun) {
    const QString adapter = "/dev/ttyVARNET-receiver";
    // No such device exists; the replaced listing alone puts it in the menu, beside the numbered
    // COM ports.
    services.list_ports = [adapter] { return std::vector<PresentPort>{{adapter, ""}}; };
    // The caption and the stored name differ for the numbered ports ("COM 3" and "COM3") but are
    // the same for the adapter, which goes by its path.
    const struct {
        QString item;
        std::string port;
        const char* protocol_item;
        Protocol protocol;
    } cases[] = {
        {"COM 3", "COM3", "ProtocolSbus1", Protocol::sbus},
        {"COM 2", "COM2", "ProtocolIbus1", Protocol::ibus},
        {adapter, adapter.toStdString(), "ProtocolCrsf1", Protocol::crsf},
        {"COM 5", "COM5", "ProtocolCable1", Protocol::cable},
    };
    start();
    // Every choice is made before the first one is checked. The loop ends on COM 5 with the cable,
    // so choosing COM 3 again has to bring SBUS back and cannot pass on what was left over.
    for (const auto& port_case : cases) {
        port_item(port_case.item)->trigger();
        choose_protocol(port_case.protocol_item);
    }
    for (const auto& port_case : cases) {
        SCOPED_TRACE(port_case.port + " chosen again");
        port_item(port_case.item)->trigger();
        EXPECT_EQ(analyser->link.protocol, port_case.protocol);
        EXPECT_EQ(checked_protocol(), port_case.protocol_item);
    }
    for (const auto& port_case : cases) {
        SCOPED_TRACE(port_case.port + " in the next run");
        main_window().close();
        // The windows go before the analyser they work on, and the new port name is set before the
        // new windows are made: that is when the port's protocol is looked up, as start() is not
        // called here.
        windows.reset();
        analyser = std::make_unique<Analyser>();
        analyser->link.port_name = port_case.port;  // as the remembered port or --port leaves it
        make_windows();
        EXPECT_EQ(analyser->link.protocol, port_case.protocol);
        EXPECT_EQ(checked_protocol(), port_case.protocol_item);
    }
}

// A receiver's stream read first as the cable, then with its own protocol chosen while
// MONITOR runs: full travel either way and the centre on every channel the protocol
// carries, as many columns as those, and the servo following channel 1.
struct TravelCase {
    // Also the last part of the test's name, so it has to differ between the cases.
    const char* protocol_item;
    Protocol protocol;
    // Raw values as the receiver sends them, for +100 %, 0 % and -100 %. Either end is equally far
    // from the centre: 800 steps for CRSF and SBUS, 500 for iBUS.
    std::uint16_t full, centre, opposite;
};

// GoogleTest finds this through the type's namespace and prints the item's name in failures;
// without it the parameter would appear as raw bytes.
void PrintTo(const TravelCase& travel, std::ostream* out) { *out << travel.protocol_item; }

class ProtocolTravel : public ProtocolMenu, public ::testing::WithParamInterface<TravelCase> {};

TEST_P(ProtocolTravel, choosingItInMonitorOpensThePortAgainAndShowsTheTravel) {
    const TravelCase& travel = GetParam();
    const int channels = traits_of(travel.protocol).channels;
    // Channel 1 gets full travel, channels 3 and the last the opposite end, and the rest the
    // centre. The last one shows that the whole frame is decoded and not just its start.
    std::vector<std::uint16_t> values(static_cast<size_t>(channels), travel.centre);
    values.front() = travel.full;
    values[2] = travel.opposite;
    values.back() = travel.opposite;
    receive_on_chosen_port(travel.protocol, values);
    start();
    press_mode_button();
    ASSERT_TRUE(analyser->link.comm_open) << messages.join("\n").toStdString();
    choose_protocol(travel.protocol_item);
    ASSERT_TRUE(analyser->link.comm_open) << messages.join("\n").toStdString();
    EXPECT_TRUE(analyser->monitoring);
    EXPECT_EQ(analyser->channels.protocol, travel.protocol) << "the reader decodes the protocol chosen";
    // One wait is enough: the values are fixed, so once channel 3 reads -100 the other channels
    // have come in the same frames and are checked at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return all_channels().percent_text(3) == "-100"; }, 5000))
        << "shows " << all_channels().percent_text(3).toStdString();
    EXPECT_EQ(all_channels().percent_text(1), "100");
    EXPECT_EQ(all_channels().percent_text(2), "0");
    EXPECT_EQ(all_channels().bar_position(1), 100);
    EXPECT_EQ(all_channels().percent_text(channels), "-100");
    const auto radio = [this](int channel) {
        return all_channels().findChild<QWidget*>(QString("RadioButton%1").arg(channel));
    };
    EXPECT_TRUE(radio(channels)->isVisibleTo(&all_channels()));
    // With the full number of channels there is no next button, and the lookup would give null.
    // isVisibleTo asks about the button within its window, whether or not that window is on the
    // screen.
    if (channels < max_channels) {
        EXPECT_FALSE(radio(channels + 1)->isVisibleTo(&all_channels()));
    }
    // Compared exactly, so the servo must come to rest on the end of its travel and not merely
    // near it. Full travel on channel 1 turns it below 90 degrees, hence the minus.
    EXPECT_TRUE(QTest::qWaitFor([&] { return analyser->pose.servo_angle == 90.0 - servo_half_travel_degrees; }, 2000))
        << "the servo stands at " << analyser->pose.servo_angle;
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Receivers, ProtocolTravel,
                         ::testing::Values(TravelCase{"ProtocolCrsf1", Protocol::crsf, 1792, 992, 192},
                                           TravelCase{"ProtocolSbus1", Protocol::sbus, 1792, 992, 192},
                                           TravelCase{"ProtocolIbus1", Protocol::ibus, 2000, 1500, 1000}),
                         [](const ::testing::TestParamInfo<TravelCase>& test) {
                             // GoogleTest takes only letters, digits and underscores in such
                             // names, which the object names of the menu items satisfy.
                             return std::string(test.param.protocol_item);
                         });

TEST_F(ProtocolMenu, theSimulatedTransmitterStartsAgainSendingTheProtocolChosen) {
    start();
    port_item(simulated_transmitter_name)->trigger();
    press_mode_button();
    ASSERT_TRUE(analyser->link.comm_open) << messages.join("\n").toStdString();

    // Chosen while the port is open in MONITOR mode, so the transmitter, the port name and the
    // reader all have to change over before the trigger returns; the next checks do not wait.
    choose_protocol("ProtocolCrsf1");
    EXPECT_EQ(analyser->simulated_cable.protocol(), Protocol::crsf);
    // Its new device may reuse the old one's number: the reader's protocol tells.
    EXPECT_EQ(analyser->link.port_name, analyser->simulated_cable.port());
    ASSERT_TRUE(analyser->link.comm_open) << messages.join("\n").toStdString();
    EXPECT_EQ(analyser->channels.protocol, Protocol::crsf);
    QLabel* link_label = windows->monitor->link_label;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return link_label->text().startsWith("Simulated transmitter  |  live  |  CRSF  |"); }, 5000))
        << link_label->text().toStdString();
    // The mark follows the transmitter itself, not the path of the device it had when it was
    // chosen.
    EXPECT_TRUE(port_item(simulated_transmitter_name)->isChecked());
    EXPECT_EQ(remembered_protocol(analyser->link.port_name), std::nullopt) << "its device is new at every run";
}

TEST_F(ProtocolMenu, aMonitoredChannelTheProtocolLacksFallsBackToChannelOne) {
    // Both outcomes are covered. iBUS carries channel 14 but not 16, and the cable stops at 12, so
    // 13 is the first it lacks; SBUS carries 16 and leaves the choice alone.
    const struct {
        int channel;
        const char* protocol_item;
        int monitored;
    } cases[] = {
        {16, "ProtocolIbus1", 1}, {14, "ProtocolIbus1", 14}, {13, "ProtocolCable1", 1}, {16, "ProtocolSbus1", 16},
    };
    start();
    for (const auto& channel_case : cases) {
        SCOPED_TRACE(std::to_string(channel_case.channel) + " to " + channel_case.protocol_item);
        // CRSF carries 16 channels, so each row starts where its channel can be chosen, whatever
        // protocol the row before ended on.
        choose_protocol("ProtocolCrsf1");
        // Takes away what the row before or the change to CRSF may have said, so the text read
        // below comes from this row's own steps.
        main_window().statusBar()->clearMessage();
        analyser->choose_monitored_channel(channel_case.channel);
        choose_protocol(channel_case.protocol_item);
        EXPECT_EQ(analyser->monitored_channel(), channel_case.monitored);
        const QString said = main_window().statusBar()->currentMessage();
        if (channel_case.monitored == channel_case.channel) {
            EXPECT_EQ(said, "");
        } else {
            EXPECT_TRUE(said.contains(QString("no channel %1").arg(channel_case.channel)) && said.contains("channel 1"))
                << said.toStdString();
        }
    }
}

}  // namespace
}  // namespace varnet::testing
