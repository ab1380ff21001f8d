// SPDX-License-Identifier: GPL-3.0-or-later
// Recording and replay through the main window's menus: a pseudo-terminal transmitter
// recorded to a file and read back, recordings replayed into MONITOR mode, and the
// failures a person is told about.
#include "analyser_fixture.h"

#include "app/recording_commands.h"
#include "app/replay_source.h"
#include "widgets/file_dialog.h"
#include "recording/recording_file.h"
#include "serial/serial_link.h"
#include "serial/simulated_transmitter.h"
#include "windows/all_channels_window.h"
#include "windows/channel_plot_window.h"
#include "windows/replay_window.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QTest>

#include <array>
#include <memory>

namespace varnet::testing {
namespace {

using ChannelBytes = std::array<std::uint8_t, channel_count>;

// Each channel at a percent the bars and labels tell apart: 0, -100, +100, 10.84
// (bar 10, label 11), -1.2, and the two ends beyond the bars' range.
constexpr ChannelBytes known_values{131, 48, 214, 140, 130, 0, 254, 131, 131, 131, 131, 131};

// Has the same name as the program's class, which it hides in this namespace; the program's one is
// therefore written varnet::RecordingCommands below.
class RecordingCommands : public AnalyserFixture {
protected:
    // The base class comes first: `windows` is read right after it, and the tests use `commands`
    // without checking it again.
    void SetUp() override {
        AnalyserFixture::SetUp();
        commands = windows->recording;
        ASSERT_NE(commands, nullptr);
    }

    QAction* item(const char* name) const { return main_window().findChild<QAction*>(name); }
    QLabel* status_label() const { return main_window().findChild<QLabel*>("Recording_label"); }

    // Known values streaming at 50 frames a second into a new pseudo-terminal, chosen as
    // the port.
    void stream_known_values() {
        // Widened from bytes because the transmitter takes 16-bit values, wide enough for
        // receivers as well. Like the other ways to choose a port here, it comes before start().
        stream_to_chosen_port(std::vector<std::uint16_t>(known_values.begin(), known_values.end()));
    }

    // The next file dialog answers `file`.
    void answer_file_dialog(const QString& file) {
        // The name is copied into the handler, which stays until another one is set. A test can
        // therefore choose the same file twice after a single call.
        services.answer_file = [file](FileDialogKind, const QString&) { return file; };
    }

    QString write_file(const QString& name, const std::string& text) {
        const QString path = files.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        // The length is passed on, so the text is written whole whatever bytes it holds. The file
        // is closed when this function returns, before the path is used.
        file.write(text.data(), static_cast<qint64>(text.size()));
        return path;
    }

    // `count` frames of `values`, `spacing_ms` apart.
    QString write_recording(const QString& name, const ChannelBytes& values, int count, int spacing_ms) {
        Recording recording;
        for (int i = 0; i < count; ++i) {
            // Times are in microseconds: with 20 ms spacing, frame 3 stands at 3 * 20 * 1000 =
            // 60,000. The product is formed in 64 bits.
            RecordedFrame& frame = recording.frames.emplace_back(RecordedFrame{std::int64_t{i} * spacing_ms * 1000});
            // A recorded frame has room for more channels than the cable's twelve; only the first
            // twelve places are filled.
            std::ranges::copy(values, frame.channels.begin());
        }
        // Goes through the program's own writer, so these files have the same format as a real
        // recording.
        return write_file(name, recording_text({"test", "2026-12-16T03:00:00Z"}, recording));
    }

    // The frame count the status bar shows, -1 when it shows none.
    long long shown_frames() const {
        const QRegularExpressionMatch match = QRegularExpression(R"((\d+) frames)").match(status_label()->text());
        // -1 lies below any count a test waits for, so a label without a count keeps the wait
        // going.
        return match.hasMatch() ? match.captured(1).toLongLong() : -1;
    }

    bool wait_for_frames(long long count) const {
        // Events are processed while waiting, which lets the frames in. The test is "at least",
        // since several frames may arrive between two looks; at 50 a second, five seconds leave
        // room for some 250.
        return QTest::qWaitFor([this, count] { return shown_frames() >= count; }, 5000);
    }

    void press_mode_button() { QTest::mouseClick(main_window().ui.MonManB, Qt::LeftButton); }

    AllChannelsWindow& all_channels() const { return *windows->all_channels; }

    // Belongs to `windows`; valid only as long as they are.
    varnet::RecordingCommands* commands = nullptr;
    // A new folder for each test, removed with its files at the end.
    QTemporaryDir files;
};

TEST_F(RecordingCommands, recordsEveryFrameOfTheChosenPortUntilTheItemIsChosenAgain) {
    stream_known_values();
    start();
    const QString file = files.filePath("sticks.csv");
    // Set before the item is triggered, because the file is asked for during the trigger.
    answer_file_dialog(file);
    item("RecordChannels1")->trigger();

    ASSERT_TRUE(commands->recording());
    EXPECT_TRUE(analyser->link.comm_open) << "the port opens for the recording";
    EXPECT_FALSE(analyser->monitoring);
    EXPECT_EQ(shown_text(*item("RecordChannels1")), "Stop recording");
    EXPECT_TRUE(status_label()->isVisible());
    ASSERT_TRUE(wait_for_frames(25)) << status_label()->text().toStdString();
    // Matches any time below ten seconds, so it does not matter exactly how long the 25 frames
    // took.
    EXPECT_TRUE(status_label()->text().startsWith("Recording 0:0")) << status_label()->text().toStdString();
    EXPECT_TRUE(status_label()->text().endsWith("sticks.csv")) << status_label()->text().toStdString();
    ASSERT_TRUE(main_window().grab().save(image_path("main-window-recording.png")));
    // Read before stopping. Frames go on arriving until the item is chosen again, so the file may
    // hold more than this but not fewer.
    const long long shown = shown_frames();

    // The same item starts and stops; its caption tells which comes next.
    item("RecordChannels1")->trigger();
    EXPECT_FALSE(commands->recording());
    EXPECT_EQ(shown_text(*item("RecordChannels1")), "Record channels…");
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();

    const RecordingReadResult read = read_recording_file(file.toStdString());
    // The error is taken out of the result only if the check fails, which is when the result holds
    // one.
    ASSERT_TRUE(std::holds_alternative<Recording>(read)) << std::get<RecordingError>(read).message;
    const auto& frames = std::get<Recording>(read).frames;
    ASSERT_GE(static_cast<long long>(frames.size()), shown);
    // Where it went, and all of it, stays in view for a while.
    EXPECT_TRUE(status_label()->isVisible());
    // Here the count must match the file exactly, unlike the running count above, which may lag
    // behind.
    EXPECT_EQ(status_label()->text(),
              QString("Recorded %1 frames in %2").arg(frames.size()).arg(QDir::toNativeSeparators(file)));
    for (std::size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        EXPECT_EQ(frames[i].length, channel_count);
        // Only the cable's channels are compared; the places after them in the frame are not part
        // of what was sent.
        EXPECT_TRUE(std::ranges::equal(std::span(frames[i].channels).first(channel_count), known_values));
    }
    // 50 frames a second: 20 ms apart on average, whatever the scheduler's jitter.
    const double spacing_ms = static_cast<double>(frames.back().time_us - frames.front().time_us) / 1000.0 /
                              static_cast<double>(frames.size() - 1);
    // An average between 17 and 23 ms passes. A lost frame or a late start of one row moves it
    // little, while times taken at the wrong rate would fall outside.
    EXPECT_NEAR(spacing_ms, 20.0, 3.0);
    QFile text(file);
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    EXPECT_TRUE(text.readAll().contains(("# port " + transmitter->port_path() + "\n").c_str()));
}

// A builder records a CRSF receiver, then replays it in the same run: the file says
// CRSF and holds its 11-bit values, and the replay is read as CRSF again, 16 channels.
TEST_F(RecordingCommands, aReceiverIsRecordedInItsProtocolAndReplayedAsSuch) {
    TransmitterSettings settings;
    settings.protocol = Protocol::crsf;
    settings.fixed_values = {1792, 192, 992};  // +100 %, -100 %, centre
    // The port is left and opened again as the protocol and the recording change, so the
    // transmitter must go on without a reader.
    settings.outlive_readers = true;
    transmitter = std::make_unique<SimulatedTransmitter>(settings);
    ASSERT_FALSE(transmitter->start());
    analyser->link.port_name = transmitter->port_path();
    start();
    // Chosen before the recording starts, so the first row is already decoded as CRSF.
    main_window().findChild<QAction*>("ProtocolCrsf1")->trigger();
    ASSERT_EQ(analyser->link.protocol, Protocol::crsf);

    const QString file = files.filePath("receiver.csv");
    answer_file_dialog(file);
    item("RecordChannels1")->trigger();
    ASSERT_TRUE(wait_for_frames(20)) << status_label()->text().toStdString();
    item("RecordChannels1")->trigger();
    // Read right after the stop, without a wait, so stopping has to finish the file before the
    // trigger returns.
    const RecordingReadResult read = read_recording_file(file.toStdString());
    ASSERT_TRUE(std::holds_alternative<Recording>(read)) << std::get<RecordingError>(read).message;
    const Recording& recording = std::get<Recording>(read);
    EXPECT_EQ(recording.protocol, Protocol::crsf);
    ASSERT_FALSE(recording.frames.empty());
    EXPECT_EQ(recording.frames.front().length, 16);
    // The raw value, not a percent, is what the file keeps. 1792 would not fit in a byte, so this
    // also shows that no channel was cut down to the cable's size.
    EXPECT_EQ(recording.frames.front().channels[0], 1792);
    EXPECT_EQ(recording.frames.front().channels[1], 192);

    // Without this the link would still be on CRSF from the recording, and the check after the
    // replay starts would pass without the file's protocol being used.
    main_window().findChild<QAction*>("ProtocolCable1")->trigger();  // the port back to the cable
    answer_file_dialog(file);
    item("ReplayRecording1")->trigger();
    ASSERT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
    EXPECT_EQ(analyser->link.protocol, Protocol::crsf) << "the replay is read in the recording's protocol";
    press_mode_button();
    EXPECT_TRUE(QTest::qWaitFor([this] { return all_channels().percent_text(1) == "100"; }, 5000))
        << "shows " << all_channels().percent_text(1).toStdString();
    EXPECT_EQ(all_channels().percent_text(2), "-100");
    // Only three values were given to the transmitter; the last of the sixteen channels is
    // expected at the centre, and after the replay it must still be there.
    EXPECT_EQ(all_channels().percent_text(16), "0");
}

TEST_F(RecordingCommands, aPortThatCannotOpenIsSaidAndNothingIsRecorded) {
    // Set before start(), so the failure comes when the recording tries to open the port.
    analyser->link.port_name = "/dev/varnet-no-such-port";
    start();
    const QString file = files.filePath("never.csv");
    answer_file_dialog(file);
    item("RecordChannels1")->trigger();

    EXPECT_FALSE(commands->recording());
    EXPECT_FALSE(analyser->link.comm_open);
    EXPECT_EQ(shown_text(*item("RecordChannels1")), "Record channels…");
    // Not even an empty file may stay behind under the name the person chose.
    EXPECT_FALSE(QFile::exists(file));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.front().startsWith("Serial port: ")) << messages.front().toStdString();
    EXPECT_TRUE(messages.front().contains("Record channels again")) << messages.front().toStdString();
}

TEST_F(RecordingCommands, aRemovedFolderStopsTheRecordingWithAMessage) {
    stream_known_values();
    start();
    const QString folder = files.filePath("gone");
    ASSERT_TRUE(QDir().mkpath(folder));
    answer_file_dialog(QDir(folder).filePath("sticks.csv"));
    item("RecordChannels1")->trigger();
    // Some rows have to be on the way into the file before the folder goes, so that this is a
    // recording cut short and not one that failed to start.
    ASSERT_TRUE(wait_for_frames(5)) << status_label()->text().toStdString();

    // On a POSIX system an open file outlives its folder and can still be written to, so no write
    // error is sure to come. The recording has to notice the loss by itself, hence the wait below.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !commands->recording(); }, 5000));
    EXPECT_EQ(shown_text(*item("RecordChannels1")), "Record channels…");
    // Unlike after a normal stop, no "Recorded" text stays in the status bar; the message box says
    // what happened.
    EXPECT_FALSE(status_label()->isVisible());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.front().startsWith("Record channels: ")) << messages.front().toStdString();
    EXPECT_TRUE(messages.front().contains("is gone")) << messages.front().toStdString();
    EXPECT_TRUE(messages.front().contains("rows written until then are kept")) << messages.front().toStdString();
    EXPECT_TRUE(analyser->link.comm_open) << "the port stays open for MONITOR mode";
}

TEST_F(RecordingCommands, quittingWhileRecordingWritesEveryQueuedFrame) {
    stream_known_values();
    start();
    const QString file = files.filePath("quit.csv");
    answer_file_dialog(file);
    item("RecordChannels1")->trigger();
    ASSERT_TRUE(wait_for_frames(10)) << status_label()->text().toStdString();
    // Taken before quitting as the lower limit: every frame the person saw counted has to be in
    // the file.
    const long long shown = shown_frames();

    main_window().ui.Quit1->trigger();
    EXPECT_FALSE(main_window().isVisible());
    EXPECT_FALSE(commands->recording());
    // Nothing waits between Quit and this read, so the queued frames must be written out before
    // the trigger returns.
    const RecordingReadResult read = read_recording_file(file.toStdString());
    ASSERT_TRUE(std::holds_alternative<Recording>(read)) << std::get<RecordingError>(read).message;
    EXPECT_GE(static_cast<long long>(std::get<Recording>(read).frames.size()), shown);
}

TEST_F(RecordingCommands, aBadRecordingIsRefusedWithItsLineAndThePortStays) {
    start();
    const std::string header = recording_column_header() + "\n";
    // A row with channel 1 alone, the other eleven fields empty.
    const auto row = [](const char* time, const char* channel_1) {
        // Time, channel 1 and eleven empty fields make the thirteen columns the header names, so
        // these rows fail only for the value or time under test.
        return std::string(time) + "," + channel_1 + ",,,,,,,,,,,\n";
    };
    const struct {
        const char* name;
        std::string text;
        const char* line;
    } cases[] = {
        {"not a recording", "tick,ch1\n1,131\n", "line 1"},
        {"a value of 255", "# varnet\n" + header + row("0.000", "131") + row("20.000", "255"), "line 4"},
        {"a decreasing time", header + row("0.000", "131") + row("20.000", "131") + row("10.000", "131"), "line 4"},
        {"a missing column", header + row("0.000", "131") + "20.000,131\n", "line 3"},
        {"junk", header + row("0.000", "131") + "hello\n", "line 3"},
    };
    for (const auto& bad : cases) {
        SCOPED_TRACE(bad.name);
        // Cleared for each row so that the count of one below is this row's message. The file is
        // overwritten under the same name.
        messages.clear();
        answer_file_dialog(write_file("bad.csv", bad.text));
        item("ReplayRecording1")->trigger();
        EXPECT_EQ(analyser->link.port_name, first_port_name);
        // An empty port name means that no replay is running.
        EXPECT_TRUE(commands->replay()->port().empty());
        EXPECT_FALSE(commands->replay()->bar().isVisible());
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages.front().startsWith("Replay a recording: ")) << messages.front().toStdString();
        EXPECT_TRUE(messages.front().contains(bad.line)) << messages.front().toStdString();
    }
}

TEST_F(RecordingCommands, aReplayDrivesMonitorModeAndAnotherRecordingTakesItsPlace) {
    start();
    // Fifty frames 20 ms apart last one second, while the waits below may take up to five; looping
    // keeps the values coming until then. It is set before the replay starts.
    commands->replay()->bar().ui.LoopBox->setChecked(true);
    answer_file_dialog(write_recording("known.csv", known_values, 50, 20));
    item("ReplayRecording1")->trigger();
    ASSERT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
    const std::string first_port = commands->replay()->port();
    ASSERT_FALSE(first_port.empty());
    EXPECT_EQ(analyser->link.port_name, first_port);
    EXPECT_TRUE(commands->replay()->bar().isVisible());
    EXPECT_EQ(commands->replay()->bar().windowTitle(), "Replay: known.csv");

    // Brings the marks up to date before they are collected. The comparison below allows exactly
    // one marked item, so the port in use before must have lost its mark.
    emit main_window().ui.COMN1->aboutToShow();
    QStringList checked;
    for (QAction* candidate : main_window().ui.COMN1->actions()) {
        if (candidate->isChecked()) checked << candidate->text();
    }
    EXPECT_EQ(checked, QStringList{"Replay: known.csv"});

    press_mode_button();
    ASSERT_TRUE(analyser->monitoring);
    // Channel 6 holds 0, far beyond the stick's travel: (0 - 131) / 83 is -157.8 %, a label no
    // resting channel shows. Once it is there, the other channels have arrived too.
    EXPECT_TRUE(QTest::qWaitFor([this] { return all_channels().percent_text(6) == "-158"; }, 5000))
        << "shows " << all_channels().percent_text(6).toStdString();
    // The bar drops the fraction while the label rounds: 140 is 9 / 83 = 10.84 %, so bar 10 and
    // label 11. The bar stops at 125 either way, but the label goes on: 254 gives 148.
    const struct {
        int bar;
        const char* label;
    } expected[] = {{0, "0"}, {-100, "-100"}, {100, "100"}, {10, "11"}, {-1, "-1"}, {-125, "-158"}, {125, "148"}};
    // The first seven known values are the ones that differ; the remaining channels rest at the
    // centre like channel 1.
    for (int n = 1; n <= 7; ++n) {
        SCOPED_TRACE("channel " + std::to_string(n));
        EXPECT_EQ(all_channels().bar_position(n), expected[n - 1].bar);
        EXPECT_EQ(all_channels().percent_text(n), expected[n - 1].label);
    }
    EXPECT_TRUE(QTest::qWaitFor([this] { return commands->replay()->bar().ui.PositionBar->value() > 0; }, 3000));
    ASSERT_TRUE(main_window().grab().save(image_path("main-window-replay.png")));

    // The second recording, every stick at full travel, replaces the first while MONITOR
    // mode runs: the port follows it and so do the bars.
    ChannelBytes full_travel;
    // 214 is 131 + 83, exactly 100 %, so channel 6 has to go from -158 to 100 when the second file
    // takes over.
    full_travel.fill(214);
    answer_file_dialog(write_recording("full.csv", full_travel, 50, 20));
    item("ReplayRecording1")->trigger();
    ASSERT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
    // Compared with the first name as well, because the next check alone would also hold if the
    // old device had stayed in use.
    EXPECT_NE(commands->replay()->port(), first_port);
    EXPECT_EQ(analyser->link.port_name, commands->replay()->port());
    EXPECT_TRUE(analyser->link.comm_open);
    EXPECT_TRUE(analyser->monitoring);
    EXPECT_TRUE(QTest::qWaitFor([this] { return all_channels().percent_text(6) == "100"; }, 5000))
        << "shows " << all_channels().percent_text(6).toStdString();
    EXPECT_EQ(commands->replay()->bar().windowTitle(), "Replay: full.csv");
}

// Paused, the port falls silent and the status bar and the banner say "paused", not
// that the signal failed; resumed, it plays on, and at ten times the speed the ten
// seconds end in about one; at its end, without a loop, "Play again" starts it over.
TEST_F(RecordingCommands, pauseResumeAndPlayAgainReachTheReplayAndSayWhereItStands) {
    start();
    // 500 frames 20 ms apart make ten seconds, long enough to pause and resume before the end
    // comes.
    answer_file_dialog(write_recording("long.csv", known_values, 500, 20));
    item("ReplayRecording1")->trigger();
    press_mode_button();
    ASSERT_TRUE(analyser->monitoring);
    const QLabel* link_label = windows->monitor->link_label;
    // Waits up to three seconds for a word in the status bar's text, since the label changes some
    // time after the click.
    const auto link_shows = [link_label](const char* state) {
        return QTest::qWaitFor([link_label, state] { return link_label->text().contains(state); }, 3000);
    };
    const QLabel* banner = all_channels().ui.NoSignal_label;
    // A hidden banner counts as empty even if its old text is still in the label, which is what
    // the check after resuming relies on.
    const auto banner_text = [&] { return banner->isVisibleTo(&all_channels()) ? banner->text() : QString(); };
    ASSERT_TRUE(link_shows("live")) << link_label->text().toStdString();
    ReplayWindow& bar = commands->replay()->bar();

    QTest::mouseClick(bar.ui.PauseB, Qt::LeftButton);
    EXPECT_EQ(bar.ui.PauseB->text(), "Resume");
    EXPECT_TRUE(link_shows("paused")) << link_label->text().toStdString();
    EXPECT_EQ(banner_text(), "PAUSED");
    // A pause must not be taken for the end, which also leaves the port silent.
    EXPECT_FALSE(bar.ui.PositionLabel->text().startsWith("ended"));
    QTest::mouseClick(bar.ui.PauseB, Qt::LeftButton);
    EXPECT_EQ(bar.ui.PauseB->text(), "Pause");
    EXPECT_TRUE(link_shows("live")) << link_label->text().toStdString();
    EXPECT_EQ(banner_text(), "");

    // Changed while playing, not before. Ten seconds of normal play would not fit into the six
    // allowed below; at ten times the speed the rest takes about one.
    bar.ui.SpeedBox->setValue(10);
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar.ui.PositionLabel->text().startsWith("ended"); }, 6000))
        << bar.ui.PositionLabel->text().toStdString();
    EXPECT_EQ(bar.ui.PositionBar->value(), bar.ui.PositionBar->maximum());
    EXPECT_TRUE(bar.ui.PlayAgainB->isVisibleTo(&bar));
    // Pause and Play again change places: one shows while the recording plays, the other once it
    // has ended.
    EXPECT_FALSE(bar.ui.PauseB->isVisibleTo(&bar));
    EXPECT_TRUE(bar.ui.SpeedBox->isEnabled()) << "the speed holds for playing it again";
    EXPECT_TRUE(link_shows("ended")) << link_label->text().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return banner_text() == "REPLAY ENDED"; }, 3000)) << banner_text().toStdString();
    // The end of the recording does not close the port, so playing it again needs no new choice of
    // port and MONITOR mode goes on.
    EXPECT_TRUE(analyser->link.comm_open);
    ASSERT_TRUE(bar.grab().save(image_path("replay-ended.png")));

    QTest::mouseClick(bar.ui.PlayAgainB, Qt::LeftButton);
    EXPECT_TRUE(link_shows("live")) << link_label->text().toStdString();
    EXPECT_TRUE(analyser->monitoring);
    EXPECT_EQ(analyser->link.port_name, commands->replay()->port());
    EXPECT_FALSE(bar.ui.PositionLabel->text().startsWith("ended"));
    EXPECT_FALSE(bar.ui.PlayAgainB->isVisibleTo(&bar));
    // Starting over keeps the speed that was set and does not return to normal.
    EXPECT_EQ(bar.ui.SpeedBox->value(), 10);
}

// The replay is a source like the others: it takes over from a port open in MONITOR or
// in MANUAL mode, and another port takes over from it; the status bar names each
// source rather than its device.
TEST_F(RecordingCommands, aReplayTakesOverFromAnOpenPortAndAnotherPortFromIt) {
    start();
    // Opens the menu and looks the item up at every call, since the list may change as sources
    // come and go.
    const auto simulator_item = [this]() -> QAction* {
        emit main_window().ui.COMN1->aboutToShow();
        for (QAction* candidate : main_window().ui.COMN1->actions()) {
            if (shown_text(*candidate) == "Simulated transmitter") return candidate;
        }
        return nullptr;
    };
    const QLabel* link_label = windows->monitor->link_label;
    ASSERT_NE(simulator_item(), nullptr);
    simulator_item()->trigger();
    // Set once for both rounds, as the answer stays in place.
    answer_file_dialog(write_recording("known.csv", known_values, 50, 20));
    for (const bool in_monitor : {true, false}) {
        SCOPED_TRACE(in_monitor ? "from MONITOR" : "from MANUAL");
        // One press opens the port in MONITOR mode. For the second round another press goes back
        // to MANUAL, which leaves the port open, so the replay takes over from an open port in
        // either mode.
        press_mode_button();
        ASSERT_TRUE(analyser->link.comm_open) << messages.join("\n").toStdString();
        if (!in_monitor) press_mode_button();
        ASSERT_EQ(analyser->monitoring, in_monitor);
        EXPECT_TRUE(link_label->text().startsWith("Simulated transmitter  |")) << link_label->text().toStdString();

        item("ReplayRecording1")->trigger();
        ASSERT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
        ASSERT_FALSE(commands->replay()->port().empty());
        EXPECT_EQ(analyser->link.port_name, commands->replay()->port());
        EXPECT_TRUE(analyser->link.comm_open);
        // Taking over changes the source but not the mode.
        EXPECT_EQ(analyser->monitoring, in_monitor);
        EXPECT_TRUE(QTest::qWaitFor([&] { return link_label->text().startsWith("Replay: known.csv  |  live"); }, 3000))
            << link_label->text().toStdString();

        simulator_item()->trigger();
        ASSERT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
        // The replay gives up its port some time after the other one is chosen, not within the
        // trigger, so this needs a wait while the link is checked at once.
        EXPECT_TRUE(QTest::qWaitFor([&] { return commands->replay()->port().empty(); }, 2000));
        EXPECT_EQ(analyser->link.port_name, analyser->simulated_cable.port());
        EXPECT_TRUE(analyser->link.comm_open);
        EXPECT_EQ(analyser->monitoring, in_monitor);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return link_label->text().startsWith("Simulated transmitter  |  live"); }, 3000))
            << link_label->text().toStdString();
        // Back to MANUAL, so that the presses at the top of the second round start from the same
        // mode as in the first.
        if (in_monitor) press_mode_button();
    }
    analyser->simulated_cable.stop();
}

TEST_F(RecordingCommands, theReplaysPortItemShowsItsWindowAndAnotherPortEndsIt) {
    start();
    // Ten frames last only a fifth of a second. The replay may well have played out by the later
    // checks, yet it keeps its port until another one is chosen.
    answer_file_dialog(write_recording("known.csv", known_values, 10, 20));
    item("ReplayRecording1")->trigger();
    ASSERT_FALSE(commands->replay()->port().empty());
    ReplayWindow& bar = commands->replay()->bar();
    EXPECT_TRUE(bar.windowFlags().testFlag(Qt::Tool)) << "raising the main window would bury it";
    EXPECT_EQ(bar.parentWidget(), &main_window());
    // Closing only hides the window: the replay keeps its port and `bar` stays valid, so the View
    // item can bring the same window back.
    bar.close();
    QAction* view_item = item("ReplayWindow1");
    ASSERT_TRUE(view_item && view_item->isEnabled());
    view_item->trigger();
    EXPECT_TRUE(bar.isVisible());
    bar.close();

    // Choosing the replay's item while it is already the port shows its window again and must not
    // end or restart the replay.
    emit main_window().ui.COMN1->aboutToShow();
    for (QAction* candidate : main_window().ui.COMN1->actions()) {
        if (candidate->text() == "Replay: known.csv") candidate->trigger();
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return commands->replay()->bar().isVisible(); }, 2000));
    EXPECT_FALSE(commands->replay()->port().empty());

    main_window().ui.COM21->trigger();
    // Choosing COM 2 ends the replay a little later, not within the trigger; its window closes and
    // the View item goes grey only with that.
    EXPECT_TRUE(QTest::qWaitFor([&] { return commands->replay()->port().empty(); }, 2000));
    EXPECT_EQ(analyser->link.port_name, "COM2");
    EXPECT_FALSE(bar.isVisible());
    EXPECT_FALSE(view_item->isEnabled()) << "no replay to show";
}

TEST_F(RecordingCommands, theViewItemShowsTheChannelPlot) {
    start();
    item("ChannelPlot1")->trigger();
    EXPECT_TRUE(windows->channel_plot->isVisible());
}

}  // namespace
}  // namespace varnet::testing
