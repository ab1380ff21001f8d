// SPDX-License-Identifier: GPL-3.0-or-later
// What a user sees first: every window and every message box the menus raise shows its
// texts whole, no control covers another, and "-" menu items are separator lines. Run
// at scale factor 1 and, by a second ctest entry, 2. Each window is also written as a
// PNG into $VARNET_IMAGE_DIR for people to look at.
#include "analyser_fixture.h"
#include "layout_check.h"

#include "app/recording_commands.h"
#include "app/replay_source.h"
#include "widgets/file_dialog.h"
#include "widgets/form_print.h"
#include "widgets/message_box.h"
#include "serial/serial_link.h"
#include "windows/all_channels_window.h"
#include "windows/channel_plot_window.h"
#include "windows/find_linkage_window.h"
#include "windows/geometry_window.h"
#include "windows/help_window.h"
#include "windows/model_window.h"
#include "windows/multi_servo_window.h"
#include "windows/parameters_window.h"
#include "windows/replay_window.h"
#include "windows/channel_assignment_window.h"
#include "windows/servo_load_window.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHelpEvent>
#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace varnet::testing {
namespace {

struct WindowCase {
    const char* name;
    std::function<QWidget*()> open;  // shows the window as its command does, without waiting
};

// Twenty seconds of four sticks swinging and the other channels of `count` held, each
// at a level of its own, so that the picture shows lines, not an empty plot.
void show_sticks_moving(ChannelPlotWindow& plot, int count = channel_count) {
    std::vector<ReceivedFrame> frames;
    for (int index = 0; index < 2000; ++index) {
        ReceivedFrame frame;
        frame.arrival = LinkClock::time_point() + std::chrono::milliseconds(10 * index);
        frame.length = std::uint8_t(count);
        for (int channel = 0; channel < count; ++channel) {
            const double swing =
                channel < 4 ? std::sin(index * 0.005 * (channel + 1) + channel) : 1.4 * (channel - 4) / count - 0.6;
            frame.channels[channel] = std::uint8_t(std::lround(centre_value + channel_full_travel * swing));
        }
        frames.push_back(frame);
    }
    plot.take_frames(frames);
}

// The Replay window a second and a half into a four-second recording.
ReplayWindow& replay_bar_part_way(const RecordingCommands& recording) {
    ReplayWindow& bar = recording.replay()->bar();
    bar.begin("sticks-moving.csv", 3.97);
    bar.show_position(1.5, false);
    bar.show();
    return bar;
}

// The Find a linkage window from the Geometry window, with a table of results and the
// best chosen, so that the texts of a real search are checked.
FindLinkageWindow& find_linkage_with_results(WindowSet& set) {
    set.main->ui.GeomB->click();
    set.geometry->ui.FindLinkageB->click();
    FindLinkageWindow& window = *set.find_linkage;
    Ui::FindLinkageWindow& ui = window.ui;
    ui.PlusBox->setValue(-30);
    ui.MinusBox->setValue(30);
    ui.ToleranceBox->setValue(3);
    ui.ArmHolesEdit->setText("10,12,14,16,18,20");
    ui.HornHolesEdit->setText("14,16,18,20,22,24,26,28,30");
    ui.FindButton->click();
    EXPECT_TRUE(QTest::qWaitFor([&window] { return !window.searching(); }, 10'000)) << "the search did not end";
    ui.ResultsTable->selectRow(0);
    return window;
}

// The modal windows are shown modelessly here: their layout is the same, and the test
// goes on while they are up.
std::vector<WindowCase> every_window(WindowSet& set) {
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

class WindowLayout : public AnalyserFixture {
protected:
    static QString scale_tag() { return QString("scale%1").arg(qApp->devicePixelRatio()); }

    static void save_image(QWidget& window, const QString& name) {
        const QString path = image_path(QString("layout-%1-%2.png").arg(name, scale_tag()));
        EXPECT_TRUE(window.grab().save(path)) << path.toStdString();
    }

    static void expect_no_faults(const QStringList& faults) {
        EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
    }
};

TEST_F(WindowLayout, everyWindowShowsItsTextsWholeWithNoControlCoveringAnother) {
    start();
    for (const WindowCase& window_case : every_window(*windows)) {
        SCOPED_TRACE(window_case.name);
        QWidget* window = window_case.open();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        expect_no_faults(layout_faults(*window) + menu_faults(*window));
        save_image(*window, window_case.name);
    }
}

// The windows that show a column or a box per channel, at the channel count of each
// source: the cable's 12, iBUS's 14, CRSF's and SBUS's 16, and the banner across all.
TEST_F(WindowLayout, channelWindowsShowEachSourcesChannelsWhole) {
    start();
    AllChannelsWindow& all_channels = *windows->all_channels;
    ChannelPlotWindow& plot = *windows->channel_plot;
    all_channels.show();
    plot.show_plot();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&all_channels));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&plot));
    for (const int count : {16, 14, 12}) {
        SCOPED_TRACE(std::to_string(count) + " channels");
        const QString tag = QString("%1ch").arg(count);
        all_channels.set_channel_count(count);
        all_channels.show_banner(AllChannelsWindow::Banner::none);
        expect_no_faults(layout_faults(all_channels));
        save_image(all_channels, "all-channels-" + tag);
        all_channels.show_banner(AllChannelsWindow::Banner::failsafe);
        EXPECT_TRUE(all_channels.ui.NoSignal_label->isVisible());
        expect_no_faults(layout_faults(all_channels));
        save_image(all_channels, "all-channels-failsafe-" + tag);

        plot.set_channel_count(count);
        plot.ui.Plot->clear();
        show_sticks_moving(plot, count);
        QApplication::processEvents();
        expect_no_faults(layout_faults(plot));
        save_image(plot, "channel-plot-" + tag);
    }
}

// A small model and the largest, each surface with the longest texts its row can show:
// a long name, a pair's difference, a load given.
TEST_F(WindowLayout, modelWindowShowsFourAndSixteenSurfacesWhole) {
    start();
    main_window().ui.NewModel1->trigger();
    ModelWindow& window = *windows->model_window;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (const std::size_t count : {std::size_t(4), model_max_surfaces}) {
        SCOPED_TRACE(std::to_string(count) + " surfaces");
        while (analyser->model().surfaces.size() < count) window.add_surface();
        ModelSurface edited = analyser->model().surfaces[1];
        edited.name = "Right aileron of the outer wing panel";
        edited.role = SurfaceRole::aileron_right;
        edited.linkage.lg = 32;
        edited.load = Analyser::default_load_inputs();
        analyser->edit_surface(1, edited);
        ModelSurface left = analyser->model().surfaces[0];
        left.role = SurfaceRole::aileron_left;
        analyser->edit_surface(0, left);
        QApplication::processEvents();
        expect_no_faults(layout_faults(window));
        save_image(window, QString("model-%1-surfaces").arg(count));
    }
}

TEST_F(WindowLayout, everyMessageBoxOfTheMenusShowsItsWholeCaptionAndText) {
    start();
    struct Message {
        QString text;
        QString caption;
    };
    std::vector<Message> raised;
    services.on_message = [&raised](const QString& text, const QString& caption) {
        raised.push_back({text, caption});
    };
    // A PDF printer without a file to write to stands for a computer without a printer.
    windows->printer.printer().setOutputFormat(QPrinter::PdfFormat);
    windows->printer.printer().setOutputFileName(QString());
    const struct {
        const char* name;
        std::function<void()> raise;
    } cases[] = {
        {"load-servo-missing-file",
         [this] {
             services.answer_file = [](FileDialogKind, const QString&) { return "/no-such-folder/servo.vservo"; };
             main_window().ui.Loadservo1->trigger();
         }},
        {"save-servo-into-missing-folder",
         [this] {
             services.answer_file = [](FileDialogKind, const QString&) { return "/no-such-folder/servo.vservo"; };
             main_window().ui.Saveservoas1->trigger();
         }},
        {"language", [this] { main_window().ui.F1->trigger(); }},
        {"about", [this] { main_window().ui.About2->trigger(); }},
        {"contact", [this] { main_window().ui.Contact1->trigger(); }},
        {"port-chosen-while-open",
         [this] {
             analyser->link.comm_open = true;
             main_window().ui.COM21->trigger();
             analyser->link.comm_open = false;
         }},
        {"print-main", [this] { main_window().ui.Print1->trigger(); }},
        {"print-parameters", [this] { windows->parameters->ui.Print1->trigger(); }},
    };
    for (const auto& message_case : cases) {
        SCOPED_TRACE(message_case.name);
        raised.clear();
        message_case.raise();
        EXPECT_EQ(raised.size(), 1u);
        if (raised.empty()) continue;
        const auto box = make_message_box(raised.front().text, raised.front().caption, &main_window());
        box->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(box.get()));
        expect_no_faults(layout_faults(*box));
        save_image(*box, QString("message-%1").arg(message_case.name));
    }
}

// Among the tool tips is the throw read-out's, whose own text is set in a big bold font.
TEST_F(WindowLayout, toolTipsUseTheNormalTipFont) {
    start();
    const QFont normal = QToolTip::font();
    for (const WindowCase& window_case : every_window(*windows)) {
        QWidget* window = window_case.open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        for (QWidget* control : window->findChildren<QWidget*>()) {
            if (control->toolTip().isEmpty() || !control->isVisibleTo(window)) continue;
            SCOPED_TRACE(QString("%1, %2 \"%3\"").arg(window_case.name, control->objectName(), control->toolTip())
                             .toStdString());
            const QPoint centre = control->rect().center();
            QHelpEvent hover(QEvent::ToolTip, centre, control->mapToGlobal(centre));
            QApplication::sendEvent(control, &hover);
            QWidget* tip = nullptr;
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (top->inherits("QTipLabel") && top->isVisible()) tip = top;
            }
            if (!tip) {
                ADD_FAILURE() << "no tool tip shown";
                continue;
            }
            EXPECT_EQ(tip->font().pixelSize(), normal.pixelSize());
            EXPECT_EQ(tip->font().bold(), normal.bold());
            save_image(*tip, QString("tooltip-%1-%2").arg(window_case.name, control->objectName()));
            QToolTip::hideText();
        }
    }
}

TEST_F(WindowLayout, printerSetupConfirmButtonSaysItKeepsTheChoice) {
    start();
    QString confirm_caption;
    QStringList faults;
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog) return;
        if (auto* buttons = dialog->findChild<QDialogButtonBox*>()) {
            if (QPushButton* confirm = buttons->button(QDialogButtonBox::Ok)) confirm_caption = confirm->text();
        }
        faults = layout_faults(*dialog);
        save_image(*dialog, "printer-setup");
        dialog->close();
    });
    main_window().ui.PrinterSetup1->trigger();
    EXPECT_EQ(confirm_caption, "&Use this printer");
    expect_no_faults(faults);
}

// The legend buttons are drawn in the curves' colours: the surface's green line rises
// from the lower left to the upper right; the torque's blue arch stands on its two feet.
TEST_F(WindowLayout, chartLegendTellsTheSurfaceCurveFromTheTorqueCurve) {
    start();
    const auto colour_in = [](QWidget* button, QRect area, QColor colour) {
        const QImage image = button->grab().toImage();
        const qreal scale = image.devicePixelRatio();
        for (int y = int(area.top() * scale); y <= int(area.bottom() * scale); ++y) {
            for (int x = int(area.left() * scale); x <= int(area.right() * scale); ++x) {
                const QColor seen = image.pixelColor(x, y);
                if (seen.red() == colour.red() && seen.green() == colour.green() && seen.blue() == colour.blue())
                    return true;
            }
        }
        return false;
    };
    const QColor green(0, 128, 0);
    const QColor blue(0, 0, 255);
    const struct {
        const char* name;
        QWidget* button;
        QColor colour;
        QRect inked;
        QRect blank;
    } cases[] = {
        {"surface, lower left", main_window().ui.SpeedButton2, green, {4, 16, 6, 6}, {}},
        {"surface, upper right", main_window().ui.SpeedButton2, green, {15, 4, 6, 6}, {}},
        {"surface, nothing upper left", main_window().ui.SpeedButton2, green, {}, {2, 2, 8, 8}},
        {"torque, top", main_window().ui.SpeedButton1, blue, {9, 3, 7, 5}, {}},
        {"torque, left foot", main_window().ui.SpeedButton1, blue, {3, 15, 5, 7}, {}},
        {"torque, right foot", main_window().ui.SpeedButton1, blue, {17, 15, 5, 7}, {}},
        {"torque, nothing under the arch", main_window().ui.SpeedButton1, blue, {}, {10, 14, 5, 9}},
    };
    for (const auto& legend_case : cases) {
        SCOPED_TRACE(legend_case.name);
        EXPECT_TRUE(legend_case.button->isVisible());
        if (!legend_case.inked.isNull()) {
            EXPECT_TRUE(colour_in(legend_case.button, legend_case.inked, legend_case.colour));
        }
        if (!legend_case.blank.isNull()) {
            EXPECT_FALSE(colour_in(legend_case.button, legend_case.blank, legend_case.colour));
        }
    }
}

}  // namespace
}  // namespace varnet::testing
