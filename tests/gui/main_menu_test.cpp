// SPDX-License-Identifier: GPL-3.0-or-later
// The main menu's commands and the Geometry button.
#include "analyser_fixture.h"

#include "serial/serial_link.h"
#include "windows/all_channels_window.h"
#include "windows/geometry_window.h"
#include "windows/help_window.h"
#include "windows/parameters_window.h"
#include "windows/channel_assignment_window.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

namespace varnet::testing {
namespace {

class MainMenu : public AnalyserFixture {
protected:
    // The COMx menu's items as the user sees them when it opens.
    QList<QAction*> open_port_menu() {
        emit main_window().ui.COMN1->aboutToShow();
        return main_window().ui.COMN1->actions();
    }
    QAction* port_menu_item(const QString& caption) {
        for (QAction* item : open_port_menu()) {
            if (item->text() == caption) return item;
        }
        return nullptr;
    }
    QStringList checked_ports() {
        QStringList checked;
        for (QAction* item : open_port_menu()) {
            if (item->isChecked()) checked << item->text();
        }
        return checked;
    }
    // Runs `command`, which shows a window modally, and tells which window was modal.
    QWidget* modal_window_of(const std::function<void()>& command) {
        QWidget* seen = nullptr;
        QTimer::singleShot(0, [&] {
            seen = QApplication::activeModalWidget();
            if (seen) seen->close();
        });
        command();
        return seen;
    }
};

TEST_F(MainMenu, classicPortItemsFormOneRadioGroup) {
    start();
    EXPECT_EQ(checked_ports(), QStringList{"COM 1"});
    main_window().ui.COM61->trigger();
    main_window().ui.COM21->trigger();
    EXPECT_EQ(checked_ports(), QStringList{"COM 2"});
    EXPECT_EQ(analyser->link.port_name, "COM2");
    main_window().ui.COM21->trigger();  // the same port again changes nothing
    EXPECT_EQ(checked_ports(), QStringList{"COM 2"});
    EXPECT_EQ(analyser->link.port_name, "COM2");
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(MainMenu, portMenuOffersTheCommandLineDeviceAndTheSimulatedTransmitter) {
    analyser->link.port_name = "/dev/ttyVARNET-test";  // as --port leaves it
    start();
    EXPECT_EQ(checked_ports(), QStringList{"/dev/ttyVARNET-test"});

    QAction* simulated = port_menu_item("Simulated transmitter");
    ASSERT_NE(simulated, nullptr);
    simulated->trigger();
    ASSERT_FALSE(analyser->simulated_cable.port().empty());
    EXPECT_EQ(analyser->link.port_name, analyser->simulated_cable.port());
    EXPECT_EQ(checked_ports(), QStringList{"Simulated transmitter"});

    // The chosen simulation really feeds MONITOR mode.
    QTest::mouseClick(main_window().ui.MonManB, Qt::LeftButton);
    ASSERT_TRUE(analyser->link.comm_open) << messages.join("\n").toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return analyser->channels.frames_completed > 0; }, 5000));
}

TEST_F(MainMenu, portMenuListsThePortsPresentEachTimeItOpensAndKeepsTheChoice) {
    std::vector<PresentPort> present{{"/dev/ttyS0", ""}};
    services.list_ports = [&present] { return present; };
    start();
    main_window().ui.COM21->trigger();
    EXPECT_EQ(port_menu_item("/dev/ttyUSB0 (FT232R USB UART)"), nullptr);

    present.push_back({"/dev/ttyUSB0", "FT232R USB UART"});  // an adapter plugged in
    EXPECT_NE(port_menu_item("/dev/ttyS0"), nullptr);
    EXPECT_EQ(checked_ports(), QStringList{"COM 2"});
    // Each opening lists the ports anew: the item is taken from the last one.
    QAction* adapter = port_menu_item("/dev/ttyUSB0 (FT232R USB UART)");
    ASSERT_NE(adapter, nullptr);
    adapter->trigger();
    EXPECT_EQ(analyser->link.port_name, "/dev/ttyUSB0");
    present.pop_back();  // and pulled out again: the choice stays, and stays listed
    EXPECT_EQ(checked_ports(), QStringList{"/dev/ttyUSB0"});
}

TEST_F(MainMenu, portCannotChangeOnceOpened) {
    std::string port_in_use;
    ASSERT_FALSE(analyser->simulated_cable.start());
    analyser->link.port_name = port_in_use = analyser->simulated_cable.port();
    start();
    QTest::mouseClick(main_window().ui.MonManB, Qt::LeftButton);
    ASSERT_TRUE(analyser->link.comm_open);
    for (bool back_in_manual : {false, true}) {
        if (back_in_manual) QTest::mouseClick(main_window().ui.MonManB, Qt::LeftButton);
        messages.clear();
        main_window().ui.COM31->trigger();
        EXPECT_EQ(messages, QStringList{"Select COM at begin: Comm open"}) << back_in_manual;
        EXPECT_EQ(analyser->link.port_name, port_in_use);
        EXPECT_EQ(checked_ports(), QStringList{"Simulated transmitter"}) << back_in_manual;
    }
}

TEST_F(MainMenu, placeholdersAnswerToBeDevelopped) {
    start();
    for (QAction* item : {main_window().ui.F1, main_window().ui.E1}) {
        messages.clear();
        item->trigger();
        EXPECT_EQ(messages, QStringList{" : To be developped"}) << item->text().toStdString();
        EXPECT_FALSE(main_window().ui.F1->isChecked());
        EXPECT_TRUE(main_window().ui.E1->isChecked());
    }
}

TEST_F(MainMenu, aboutAndContactBoxes) {
    start();
    main_window().ui.About2->trigger();
    main_window().ui.Contact1->trigger();
    ASSERT_EQ(messages.size(), 2);
    const QString about_caption = "Varnet signal analyser V 2.03: ";
    ASSERT_TRUE(messages[0].startsWith(about_caption));
    const QStringList lines = messages[0].mid(about_caption.size()).split('\n');
    ASSERT_EQ(lines.size(), 4);
    EXPECT_FALSE(lines[0].trimmed().isEmpty());
    EXPECT_EQ(lines[1], " This program receives PCM coded data from a RC sender");
    EXPECT_EQ(lines[2], "  thru a special cable, and displays servos movements");
    EXPECT_EQ(lines[3], " and control surfaces geometry");
    EXPECT_TRUE(messages[1].startsWith("Contact: "));
    EXPECT_GT(messages[1].size(), QString("Contact: ").size());
}

TEST_F(MainMenu, helpCommandsSetTheLanguageAndShowHelpModally) {
    start();
    EXPECT_EQ(modal_window_of([this] { main_window().ui.HelpinEnglish1->trigger(); }), windows->help.get());
    EXPECT_EQ(windows->help->language(), HelpWindow::Language::english);
    EXPECT_EQ(modal_window_of([this] { main_window().ui.Help1->trigger(); }), windows->help.get());
    EXPECT_EQ(windows->help->language(), HelpWindow::Language::french);
}

TEST_F(MainMenu, viewMenuReachesParametersAndChannelAssignment) {
    start();
    auto view_item = [this](const QString& caption) -> QAction* {
        for (QAction* item : main_window().ui.View1->actions()) {
            if (item->text() == caption) return item;
        }
        return nullptr;
    };
    QAction* parameters = view_item("Parameters");
    QAction* assignment = view_item("Channel assignment");
    ASSERT_TRUE(parameters && assignment);
    EXPECT_EQ(modal_window_of([&] { parameters->trigger(); }), windows->parameters.get());
    EXPECT_EQ(modal_window_of([&] { assignment->trigger(); }), windows->channel_assignment.get());
}

TEST_F(MainMenu, geometryButtonShowsOneGeometryWindow) {
    start();
    QTest::mouseClick(main_window().ui.GeomB, Qt::LeftButton);
    EXPECT_TRUE(windows->geometry->isVisible());
    QTest::mouseClick(main_window().ui.GeomB, Qt::LeftButton);
    EXPECT_TRUE(windows->geometry->isVisible());
    EXPECT_EQ(QApplication::topLevelWidgets().count(windows->geometry.get()), 1);
}

TEST_F(MainMenu, quitClosesTheMainWindowAndReleasesThePort) {
    ASSERT_FALSE(analyser->simulated_cable.start());
    analyser->link.port_name = analyser->simulated_cable.port();
    start();
    QTest::mouseClick(main_window().ui.MonManB, Qt::LeftButton);
    ASSERT_TRUE(analyser->link.comm_open);
    main_window().ui.Quit1->trigger();
    EXPECT_FALSE(main_window().isVisible());
    EXPECT_EQ(analyser->link.reader_thread, nullptr);
    EXPECT_FALSE(analyser->link.comm_handle.is_open());
}

}  // namespace
}  // namespace varnet::testing
