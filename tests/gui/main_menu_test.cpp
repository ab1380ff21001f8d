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
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <optional>
#include <set>

namespace varnet::testing {
namespace {

// Drives the main window's menus and buttons through their actions and simulated clicks, then
// checks what follows: the chosen port, the messages shown, the window opened, the port released.
// Tests set the port name or the list of ports on the fixture before start(), as the program's
// command line would. The helpers for the port menu announce an opening first, because the items
// and check marks are brought up to date then; an item taken earlier may be gone after the next
// opening. Commands that show a modal window go through a helper that closes it again, since they
// would otherwise block the test.
class MainMenu : public AnalyserFixture {
protected:
    // The COMx menu's items as the user sees them when it opens.
    QList<QAction*> open_port_menu() {
        // Emitting the signal by hand runs the handlers of an opening without popping the menu up,
        // which would wait for the user.
        emit main_window().ui.COMN1->aboutToShow();
        return main_window().ui.COMN1->actions();
    }
    // Opens the menu anew on every call, so fetch the item last, just before using it. The caption
    // is compared as shown, not by object name; nullptr means no such item.
    QAction* port_menu_item(const QString& caption) {
        for (QAction* item : open_port_menu()) {
            if (shown_text(*item) == caption) return item;
        }
        return nullptr;
    }
    // Returns a list rather than one caption, so that no checked item, or two at once, fails the
    // comparison in the tests.
    QStringList checked_ports() {
        QStringList checked;
        for (QAction* item : open_port_menu()) {
            if (item->isChecked()) checked << shown_text(*item);
        }
        return checked;
    }
    // Runs `command`, which shows a window modally, and tells which window was modal.
    QWidget* modal_window_of(const std::function<void()>& command) {
        QWidget* seen = nullptr;
        // Must be queued before the command runs: a modal window holds the command in its own
        // event loop, and only this timer, firing inside that loop, can note the window and close
        // it.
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
    // Two choices in a row, so that a check mark left behind on COM 6 would show up beside COM 2.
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
    // The counter moves only while events are processed, hence a wait of up to 5 seconds instead
    // of a direct check.
    ASSERT_TRUE(QTest::qWaitFor([&] { return analyser->channels.frames_completed > 0; }, 5000));
}

TEST_F(MainMenu, portMenuListsThePortsPresentEachTimeItOpensAndKeepsTheChoice) {
    std::vector<PresentPort> present{{"/dev/ttyS0", ""}};
    // The list is captured by reference: what the test adds to or removes from it later is what
    // the next opening of the menu finds.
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
    // The ports stand together under the classic ones, the replay's command below them.
    QAction* serial_port = port_menu_item("/dev/ttyS0");
    // Reads the actions without announcing another opening, so that the pointer just fetched still
    // belongs to this list.
    const QList<QAction*> items = main_window().ui.COMN1->actions();
    // A distance of 2 leaves exactly one entry between COM 6 and the first port: with COM 6 at
    // index 5, the port is at 7.
    EXPECT_EQ(items.indexOf(serial_port), items.indexOf(main_window().ui.COM61) + 2);
    EXPECT_EQ(items.back()->objectName(), "ReplayRecording1");
}

TEST_F(MainMenu, portCannotChangeOnceOpened) {
    std::string port_in_use;
    // start() returns a failure, if there is one, so false here means the transmitter runs.
    ASSERT_FALSE(analyser->simulated_cable.start());
    analyser->link.port_name = port_in_use = analyser->simulated_cable.port();  // as --simulate leaves it
    start();
    QTest::mouseClick(main_window().ui.MonManB, Qt::LeftButton);
    ASSERT_TRUE(analyser->link.comm_open);
    const QString link_line = windows->monitor->link_label->text();
    EXPECT_TRUE(link_line.startsWith("Simulated transmitter  |")) << "not its device: " << link_line.toStdString();
    // The first pass runs in MONITOR mode, the second after a press back to MANUAL. The port stays
    // open in both, and it is the open port, not the mode, that forbids the change.
    for (bool back_in_manual : {false, true}) {
        if (back_in_manual) QTest::mouseClick(main_window().ui.MonManB, Qt::LeftButton);
        messages.clear();
        main_window().ui.COM31->trigger();
        EXPECT_EQ(messages, QStringList{"Select COM at begin: Comm open"}) << back_in_manual;
        EXPECT_EQ(analyser->link.port_name, port_in_use);
        // Triggering COM 3 may move the radio mark by itself, so the refusal has to leave the mark
        // on the port in use as well as the name.
        EXPECT_EQ(checked_ports(), QStringList{"Simulated transmitter"}) << back_in_manual;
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
    // Only required not to be blank; the three lines after it are compared word for word, leading
    // spaces included.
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
    // Both languages are asked for in turn on the same window, so a fixed language could not pass
    // both checks.
    EXPECT_EQ(windows->help->language(), HelpWindow::Language::french);
}

TEST_F(MainMenu, viewMenuReachesParametersAndChannelAssignment) {
    start();
    auto* parameters = main_window().findChild<QAction*>("Parameters1");
    auto* assignment = main_window().findChild<QAction*>("ChannelAssignment1");
    ASSERT_TRUE(parameters && assignment);
    EXPECT_EQ(modal_window_of([&] { parameters->trigger(); }), windows->parameters.get());
    EXPECT_EQ(modal_window_of([&] { assignment->trigger(); }), windows->channel_assignment.get());
}

TEST_F(MainMenu, geometryButtonShowsOneGeometryWindow) {
    start();
    // This window is not modal: the click returns with it still open, and the second click meets
    // it already visible.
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
    // Checked right after the trigger, with no wait: the reader thread must be gone and the handle
    // closed by the time the Quit command returns.
    EXPECT_EQ(analyser->link.reader_thread, nullptr);
    EXPECT_FALSE(analyser->link.comm_handle.is_open());
}

// The access key of a menu item's text: the character after a single ampersand.
std::optional<QChar> access_key(const QString& text) {
    // Stops one short of the end, so a trailing ampersand gives no key. In "A&&B&C" the pair at 1
    // and 2 is skipped and the ampersand at 4 yields 'c'.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        // Lower case, because "&S" and "&s" answer to the same key and must count as a clash.
        if (text[i + 1] != '&') return text[i + 1].toLower();
        ++i;  // a doubled ampersand is only text
    }
    return std::nullopt;
}

// Every menu and every item reachable from the keyboard, each key once in its menu; the
// items that open a dialog say so with an ellipsis.
TEST_F(MainMenu, everyMenuAndItemHasItsOwnAccessKey) {
    start();
    const auto check_keys = [](const QString& where, const QList<QAction*>& items) {
        // A fresh set for each call: a key may recur in different menus, but not within one.
        std::set<QChar> used;
        for (const QAction* item : items) {
            if (item->isSeparator()) continue;
            const std::optional<QChar> key = access_key(item->text());
            EXPECT_TRUE(key) << where.toStdString() << ": " << item->text().toStdString();
            if (key) {
                EXPECT_TRUE(used.insert(*key).second) << where.toStdString() << ": " << item->text().toStdString();
            }
        }
    };
    for (const QMenuBar* bar : {main_window().ui.MainMenu1, windows->parameters->ui.MainMenu1,
                                windows->channel_assignment->ui.MainMenu1}) {
        check_keys(bar->window()->objectName() + " menu bar", bar->actions());
        for (const QAction* title : bar->actions()) {
            if (!title->menu()) continue;
            check_keys(title->menu()->title(), title->menu()->actions());
            // Goes down one level of submenus; a menu nested deeper would need another step here.
            for (const QAction* item : title->menu()->actions()) {
                if (item->menu()) check_keys(item->menu()->title(), item->menu()->actions());
            }
        }
    }
    for (const char* dialog_item : {"Loadservo1", "Saveservoas1", "PrinterSetup1", "RecordChannels1",
                                    "ReplayRecording1", "Parameters1", "ChannelAssignment1"}) {
        const auto* item = main_window().findChild<QAction*>(dialog_item);
        ASSERT_NE(item, nullptr) << dialog_item;
        // The ellipsis is the single character, so three full stops would fail.
        EXPECT_TRUE(item->text().endsWith("…")) << item->text().toStdString();
    }
}

// Each shortcut reaches its item from the main window. What the items do is tested with
// the items themselves; here they are detached from their commands, which would open
// dialogs or end the program.
TEST_F(MainMenu, eachShortcutTriggersItsItem) {
    start();
    main_window().activateWindow();
    // Qt matches shortcuts only in the active window, so keys sent before activation would trigger
    // nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main_window()));
    Ui::MainWindow& ui = main_window().ui;
    const struct {
        const char* keys;
        QAction* item;
    } cases[] = {{"Ctrl+O", ui.Loadservo1}, {"Ctrl+S", ui.Saveservo1}, {"Ctrl+Shift+S", ui.Saveservoas1},
                 {"Ctrl+P", ui.Print1},     {"Ctrl+Q", ui.Quit1},      {"F1", ui.HelpinEnglish1}};
    for (const auto& shortcut : cases) {
        SCOPED_TRACE(shortcut.keys);
        EXPECT_EQ(shortcut.item->shortcut(), QKeySequence(shortcut.keys)) << "shown in the menu beside the item";
        // Cuts every connection of the signal, so it must come before the spy, which listens
        // through a connection of its own and would hear nothing if cut too.
        QObject::disconnect(shortcut.item, &QAction::triggered, nullptr, nullptr);
        QSignalSpy triggered(shortcut.item, &QAction::triggered);
        QTest::keySequence(&main_window(), QKeySequence(shortcut.keys));
        // Also catches a shortcut given to two items: Qt then treats it as ambiguous and triggers
        // neither, leaving the count at 0.
        EXPECT_EQ(triggered.count(), 1);
    }
}

}  // namespace
}  // namespace varnet::testing
