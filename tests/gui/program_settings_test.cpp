// SPDX-License-Identifier: GPL-3.0-or-later
// What the program remembers between runs, a damaged store, and the command line that
// opens a setup or forgets the settings.
#include "analyser_fixture.h"

#include "app/command_line.h"
#include "app/program_settings.h"
#include "app/window_set.h"
#include "serial/serial_link.h"

#include <QFile>
#include <QScreen>
#include <QSettings>
#include <QTest>

#include <optional>
#include <string>
#include <vector>

namespace varnet::testing {
namespace {

// Settings are written either with the program's own remember functions or straight into the
// store, then read back with the functions the program itself uses. A stale or impossible value is
// dropped on reading, so the cases store such values first and expect nothing back. Some tests go
// through the windows instead: a port chosen in the menu, the main window's place, a start after
// damage. The command line tests at the end need no windows: they hand argument lists to the
// parser and check its options, or its error and exit status.
class ProgramSettings : public AnalyserFixture {
protected:
    // The store as the program opens it, to write what an earlier run or damage left.
    static std::unique_ptr<QSettings> store() {
        // Each call makes a new object on the same scope and names. QSettings objects of one
        // process that share a file see each other's changes at once, and a temporary one writes
        // its change out when it is destroyed at the end of the statement.
        return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, "varnet", "varnet-analyser");
    }
};

TEST_F(ProgramSettings, aRememberedPortIsChosenOnlyWhileItExists) {
    QTemporaryDir devices;
    const QString plugged = devices.filePath("ttyUSB0");
    QFile device(plugged);
    // Opening for writing creates the file, which is enough to count as plugged in: a plain file
    // does for a device here. ttyUSB1 in the last row is not created, so that row names a path
    // that does not exist.
    ASSERT_TRUE(device.open(QIODevice::WriteOnly));
    const struct {
        const char* name;
        std::optional<std::string> remembered;
        std::optional<std::string> chosen;
    } cases[] = {
        {"none remembered", std::nullopt, std::nullopt},
        {"still plugged in", plugged.toStdString(), plugged.toStdString()},
        {"unplugged since", devices.filePath("ttyUSB1").toStdString(), std::nullopt},
    };
    for (const auto& port_case : cases) {
        SCOPED_TRACE(port_case.name);
        // Clears what the row before remembered, so that the result does not depend on the order
        // of the rows.
        forget_settings();
        if (port_case.remembered) remember_port(*port_case.remembered);
        EXPECT_EQ(remembered_port(analyser->link.frame_source), port_case.chosen);
    }
}

TEST_F(ProgramSettings, thePortChosenInTheMenuIsRememberedButNotTheSimulatedOne) {
    start();
    // The store is read right after the trigger, with nothing closed in between, so the choice has
    // to be saved when it is made and not at exit.
    main_window().ui.COM31->trigger();
    EXPECT_EQ(store()->value("port").toString(), "COM3");
    // Emitting the signal by hand runs what the menu does on opening, without a popup on the
    // screen. The items are searched only after that.
    emit main_window().ui.COMN1->aboutToShow();
    QAction* simulated = nullptr;
    for (QAction* item : main_window().ui.COMN1->actions()) {
        if (shown_text(*item) == "Simulated transmitter") simulated = item;
    }
    ASSERT_NE(simulated, nullptr);
    simulated->trigger();
    // This and the next check belong together: the link has moved to the simulated port, so the
    // choice took effect, and yet the store still says COM3.
    EXPECT_EQ(analyser->link.port_name, analyser->simulated_cable.port());
    EXPECT_EQ(store()->value("port").toString(), "COM3");
    analyser->simulated_cable.stop();
}

TEST_F(ProgramSettings, theMainWindowComesBackWhereItWas) {
    MainWindow& window = main_window();
    const QRect area = window.screen()->availableGeometry();
    window.setGeometry(QRect(area.topLeft() + QPoint(40, 30), window.size()));
    remember_place(window);
    // Moves the window off the remembered spot; otherwise the last check would hold even if
    // place_main_window did nothing. Only the corner is compared, not the size.
    window.setGeometry(QRect(area.topLeft(), window.size()));
    windows->place_main_window(area);
    EXPECT_EQ(window.geometry().topLeft(), area.topLeft() + QPoint(40, 30));
}

// Any channel a protocol carries; one the port's protocol lacks falls back when it opens.
TEST_F(ProgramSettings, aRememberedChannelCountsOnlyWithinTheSixteen) {
    // 0 and 17 lie just outside the range and 16 is its upper end. A word and an empty value must
    // read as nothing remembered, not as channel 0.
    const struct {
        const char* name;
        QVariant stored;
        std::optional<int> channel;
    } cases[] = {
        {"channel 7", 7, 7}, {"channel 12", 12, 12}, {"channel 0", 0, std::nullopt},
        {"channel 16", 16, 16}, {"channel 17", 17, std::nullopt}, {"a word", "seven", std::nullopt},
        {"nothing", QVariant(), std::nullopt},
    };
    for (const auto& channel_case : cases) {
        SCOPED_TRACE(channel_case.name);
        // Written past remember_channel, under the key that remembered_channel reads, since a word
        // can only get there by hand or by damage. Each row overwrites the one before.
        store()->setValue("monitoredChannel", channel_case.stored);
        EXPECT_EQ(remembered_channel(), channel_case.channel);
    }
}

TEST_F(ProgramSettings, aDamagedStoreIsIgnoredWithAWarningAndTheProgramStarts) {
    remember_recent_setup("/somewhere/aileron.vservo");
    remember_channel(4);
    const QString file = store()->fileName();
    // Closed and destroyed before the file is damaged, so that whatever the windows save on their
    // way out cannot replace the junk written below.
    main_window().close();
    windows.reset();
    QFile damaged(file);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // Opening with WriteOnly has emptied the file, so channel 4 and the recent setup are gone.
    // What replaces them has an unclosed section header, control characters and a byte that is not
    // valid UTF-8.
    damaged.write("[windowPlaces\n\x01\x02\xff junk \"=\n");
    damaged.close();

    const QStringList warnings = check_settings_store();
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].contains(file)) << warnings[0].toStdString();
    EXPECT_TRUE(warnings[0].contains("ignored")) << warnings[0].toStdString();
    EXPECT_EQ(recent_setups(), QStringList{});
    EXPECT_EQ(remembered_channel(), std::nullopt);
    // A second check has nothing to say: the first one moved the file aside under the .damaged
    // name, so the warning comes once per damage and not at every start.
    EXPECT_EQ(check_settings_store(), QStringList{});
    EXPECT_TRUE(QFile::exists(file + ".damaged"));
    // The program remembers again from now on.
    remember_channel(3);
    EXPECT_EQ(remembered_channel(), 3);

    // The windows were destroyed above, so they have to be made anew before start can show them.
    make_windows();
    start();
    EXPECT_EQ(main_window().windowTitle(), "Varnet signal analyser ");
}

TEST_F(ProgramSettings, forgettingClearsEverythingRemembered) {
    // A path that exists, because a missing one is dropped on reading anyway. With such a name the
    // check below would pass even if forgetting left the port in the store.
    remember_port(settings_folder.path().toStdString());
    remember_recent_setup("/somewhere/aileron.vservo");
    remember_channel(4);
    remember_place(main_window());
    forget_settings();
    EXPECT_EQ(remembered_port(nullptr), std::nullopt);
    EXPECT_EQ(recent_setups(), QStringList{});
    EXPECT_EQ(remembered_channel(), std::nullopt);
    EXPECT_EQ(remembered_place(main_window()), std::nullopt);
}

TEST(AnalyserCommandLineSetup, opensOneSetupFileAndForgetsSettingsOnRequest) {
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::optional<std::string> setup_file;
        bool reset_settings;
        // The default lets the rows without a model leave this field out and still have it
        // compared.
        std::optional<std::string> model_file = std::nullopt;
    } cases[] = {
        {"a setup", {"aileron.vservo"}, "aileron.vservo", false},
        {"a setup in a folder with a port", {"--port", "/dev/ttyUSB0", "/home/me/my rudder.vservo"},
         "/home/me/my rudder.vservo", false},
        {"forget the settings", {"--reset-settings"}, std::nullopt, true},
        {"both", {"--reset-settings", "aileron.vservo"}, "aileron.vservo", true},
        {"a model", {"trainer.vmodel"}, std::nullopt, false, "trainer.vmodel"},
        {"a model after --simulate, not taken for a protocol", {"--simulate", "trainer.vmodel"}, std::nullopt, false,
         "trainer.vmodel"},
    };
    for (const auto& command_case : cases) {
        SCOPED_TRACE(command_case.name);
        const CommandLineResult result = parse_analyser_command_line(command_case.args);
        // Has to be an ASSERT: the lines below look inside the options, which are empty after a
        // refusal. It ends the whole test, so later rows are not run once one is refused.
        ASSERT_TRUE(result.options) << result.error;
        EXPECT_EQ(result.options->setup_file, command_case.setup_file);
        EXPECT_EQ(result.options->reset_settings, command_case.reset_settings);
        EXPECT_EQ(result.options->model_file, command_case.model_file);
    }
}

TEST(AnalyserCommandLineSetup, refusesWhatIsNoSetupFileWithStatus2) {
    const struct {
        const char* name;
        std::vector<std::string> args;
        // A part of the message, not the whole of it, so the wording around it can change without
        // breaking the row.
        const char* said;
    } cases[] = {
        {"two setups", {"a.vservo", "b.vservo"}, "one servo setup file"},
        {"two models", {"a.vmodel", "b.vmodel"}, "one model file"},
        {"another kind of file", {"notes.txt"}, "'notes.txt' is neither an option nor a servo setup or model file"},
        {"only the extension", {".vservo"}, "'.vservo' is neither"},
    };
    for (const auto& command_case : cases) {
        SCOPED_TRACE(command_case.name);
        const CommandLineResult result = parse_analyser_command_line(command_case.args);
        EXPECT_FALSE(result.options);
        EXPECT_EQ(result.exit_status, 2);
        EXPECT_NE(result.error.find(command_case.said), std::string::npos) << result.error;
        // The refusal is reported in the error text alone; nothing may be left in the text meant
        // for normal output.
        EXPECT_EQ(result.output, "");
    }
}

}  // namespace
}  // namespace varnet::testing
