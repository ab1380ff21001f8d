// SPDX-License-Identifier: GPL-3.0-or-later
#include "program_windows.h"

#include "app/recording_commands.h"
#include "app/replay_source.h"
#include "widgets/file_dialog.h"
#include "widgets/form_print.h"
#include "widgets/message_box.h"
#include "windows/all_channels_window.h"
#include "windows/channel_assignment_window.h"
#include "windows/channel_plot_window.h"
#include "windows/find_linkage_window.h"
#include "windows/geometry_window.h"
#include "windows/help_window.h"
#include "windows/model_window.h"
#include "windows/multi_servo_window.h"
#include "windows/parameters_window.h"
#include "windows/replay_window.h"
#include "windows/servo_load_window.h"

#include <QMessageBox>
#include <QPrinter>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

namespace varnet::testing {

// Twenty seconds of four sticks swinging and the other channels of `count` held, each
// at a level of its own, so that the picture shows lines, not an empty plot.
void show_sticks_moving(ChannelPlotWindow& plot, int count) {
    std::vector<ReceivedFrame> frames;
    for (int index = 0; index < 2000; ++index) {
        ReceivedFrame frame;
        // Times count from the clock's zero and not from now, so the frames are the same at every
        // run. Frame 1999 arrives at 19,990 ms.
        frame.arrival = LinkClock::time_point() + std::chrono::milliseconds(10 * index);
        // Tells the plot how many of the frame's channels are in use; `count` may not exceed the
        // room in frame.channels, which the loop below fills by index.
        frame.length = std::uint8_t(count);
        for (int channel = 0; channel < count; ++channel) {
            // The first stick turns through 10 radians in the 2000 frames, about one and a half
            // swings, and the fourth through 40, over six. The held ones start at -0.6 and rise:
            // with a count of 12 the last stands at 1.4 * 7 / 12 - 0.6, about 0.22.
            const double swing =
                channel < 4 ? std::sin(index * 0.005 * (channel + 1) + channel) : 1.4 * (channel - 4) / count - 0.6;
            // The swing stays within -1 and 1, so the value stays within full travel of the
            // centre. It is rounded before the narrowing, which would cut off the fraction.
            frame.channels[channel] = std::uint8_t(std::lround(centre_value + channel_full_travel * swing));
        }
        frames.push_back(frame);
    }
    plot.take_frames(frames);
}

namespace {

// The Replay window a second and a half into a four-second recording.
ReplayWindow& replay_bar_part_way(const RecordingCommands& recording) {
    ReplayWindow& bar = recording.replay()->bar();
    // Only the window is filled in, with a name and a length in seconds; no file is read. The
    // length comes first, since the position below is shown against it.
    bar.begin("sticks-moving.csv", 3.97);
    bar.show_position(1.5, false);
    bar.show();
    return bar;
}

// The Find a linkage window from the Geometry window, with a table of results and the
// best chosen, so that the texts of a real search are checked.
FindLinkageWindow& find_linkage_with_results(WindowSet& set) {
    // The windows are opened one from the other by their own buttons, and set.find_linkage is
    // dereferenced only after the click that opens it.
    set.main->ui.GeomB->click();
    set.geometry->ui.FindLinkageB->click();
    FindLinkageWindow& window = *set.find_linkage;
    Ui::FindLinkageWindow& ui = window.ui;
    ui.PlusBox->setValue(-30);
    ui.MinusBox->setValue(30);
    ui.ToleranceBox->setValue(3);
    // Six arm holes and nine horn holes make 54 pairs to try, which gives the table its rows while
    // the search stays short.
    ui.ArmHolesEdit->setText("10,12,14,16,18,20");
    ui.HornHolesEdit->setText("14,16,18,20,22,24,26,28,30");
    ui.FindButton->click();
    // The search goes on after the click returns, so events are processed until it ends. ASSERT
    // cannot be used in a function that returns a value: a timeout is recorded as a failure and
    // the window is returned all the same.
    EXPECT_TRUE(QTest::qWaitFor([&window] { return !window.searching(); }, 10'000)) << "the search did not end";
    ui.ResultsTable->selectRow(0);
    return window;
}

}  // namespace

std::vector<WindowCase> every_window(WindowSet& set) {
    // Copied into each closure, so the list may outlive this call but not the set. The windows are
    // looked up when a case is opened, not when the list is built, because a command may be what
    // makes them.
    WindowSet* w = &set;
    return {
        {"main", [w] { return static_cast<QWidget*>(w->main.get()); }},
        {"parameters", [w] { w->parameters->show(); return static_cast<QWidget*>(w->parameters.get()); }},
        {"channel-assignment",
         [w] { w->channel_assignment->show(); return static_cast<QWidget*>(w->channel_assignment.get()); }},
        {"all-channels", [w] { w->all_channels->show(); return static_cast<QWidget*>(w->all_channels.get()); }},
        {"all-channels-no-signal",
         [w] {
             // The longest of the banner's texts.
             w->all_channels->show_banner(AllChannelsWindow::Banner::ended);
             return static_cast<QWidget*>(w->all_channels.get());
         }},
        {"help", [w] { w->help->show(); return static_cast<QWidget*>(w->help.get()); }},
        {"geometry", [w] { w->main->ui.GeomB->click(); return static_cast<QWidget*>(w->geometry.get()); }},
        {"multi-servos",
         [w] { w->main->ui.Multiservo1->trigger(); return static_cast<QWidget*>(w->multi_servo.get()); }},
        {"servo-load",
         [w] {
             // Found by object name at run time. Without such an item nothing is triggered, and
             // the servo load window is returned as it stands.
             if (auto* item = w->main->findChild<QAction*>("ServoLoad1")) item->trigger();
             return static_cast<QWidget*>(w->servo_load.get());
         }},
        {"channel-plot",
         [w] {
             w->channel_plot->show_plot();
             show_sticks_moving(*w->channel_plot);
             return static_cast<QWidget*>(w->channel_plot.get());
         }},
        {"replay", [w] { return static_cast<QWidget*>(&replay_bar_part_way(*w->recording)); }},
        {"find-linkage", [w] { return static_cast<QWidget*>(&find_linkage_with_results(*w)); }},
        {"model",
         [w] {
             w->main->ui.NewModel1->trigger();
             return static_cast<QWidget*>(w->model_window.get());
         }},
    };
}

std::vector<MessageCase> every_menu_message(WindowSet& set, Analyser& analyser, TestServices& services) {
    // Done when the list is built, not when a message is raised, and not undone afterwards: the
    // set's printer stays this way for whatever the test does next.
    set.printer.printer().setOutputFormat(QPrinter::PdfFormat);
    set.printer.printer().setOutputFileName(QString());
    MainWindow* main = set.main.get();
    TestServices* answers = &services;
    // Called inside the cases and not here, so the file answer is replaced only when such a
    // command runs. It then stays in place for the commands after it.
    const auto answer_missing_folder = [answers] {
        answers->answer_file = [](FileDialogKind, const QString&) { return "/no-such-folder/servo.vservo"; };
    };
    return {
        {"load-servo-missing-file",
         [main, answer_missing_folder] {
             answer_missing_folder();
             main->ui.Loadservo1->trigger();
         }},
        {"save-servo-into-missing-folder",
         [main, answer_missing_folder] {
             answer_missing_folder();
             main->ui.Saveservoas1->trigger();
         }},
        {"about", [main] { main->ui.About2->trigger(); }},
        {"contact", [main] { main->ui.Contact1->trigger(); }},
        {"port-chosen-while-open",
         [main, link = &analyser.link] {
             // The flag alone makes the link look open; no port is. It is put back after the
             // trigger so that later cases do not find a link that claims to be open.
             link->comm_open = true;
             main->ui.COM21->trigger();
             link->comm_open = false;
         }},
        {"print-main", [main] { main->ui.Print1->trigger(); }},
        {"print-parameters", [parameters = set.parameters.get()] { parameters->ui.Print1->trigger(); }},
    };
}

std::unique_ptr<QMessageBox> raised_message_box(const MessageCase& message_case, TestServices& services,
                                                QWidget* parent) {
    struct Message {
        QString text;
        QString caption;
    };
    std::vector<Message> raised;
    auto recorder = [&raised](const QString& text, const QString& caption) { raised.push_back({text, caption}); };
    // The recorder refers to the local list `raised`, so the former handler must be back before
    // this function returns. The command has to report before raise() returns; a later message
    // would go to the former handler.
    const auto kept = std::exchange(services.on_message, recorder);
    message_case.raise();
    services.on_message = kept;
    EXPECT_EQ(raised.size(), 1u) << message_case.name;
    // The check above only records the failure; without this return, front() would be called on an
    // empty list when nothing was raised.
    if (raised.size() != 1) return nullptr;
    // The box has two owners, the returned pointer and `parent`. Let go of the pointer first: the
    // box then leaves its parent by itself, while a parent destroyed first would delete it under
    // the pointer.
    return make_message_box(raised.front().text, raised.front().caption, parent);
}

}  // namespace varnet::testing
