// SPDX-License-Identifier: GPL-3.0-or-later
// What a user sees first: every window and every message box the menus raise shows its
// texts whole, no control covers another, and "-" menu items are separator lines. Run
// at scale factor 1 and, by a second ctest entry, 2. Each window is also written as a
// PNG into $VARNET_IMAGE_DIR for people to look at.
#include "analyser_fixture.h"
#include "layout_check.h"
#include "program_windows.h"

#include "app/recording_commands.h"
#include "app/replay_source.h"
#include "widgets/file_dialog.h"
#include "widgets/form_print.h"
#include "widgets/message_box.h"
#include "serial/serial_link.h"
#include "windows/all_channels_window.h"
#include "windows/channel_plot_window.h"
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

    // Each window opened as its command opens it, checked and saved as NAME`tag`.
    void expect_every_window_whole(const QString& tag) {
        for (const WindowCase& window_case : every_window(*windows)) {
            SCOPED_TRACE(window_case.name);
            QWidget* window = window_case.open();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
            expect_no_faults(layout_faults(*window) + menu_faults(*window));
            save_image(*window, window_case.name + tag);
        }
    }

    void expect_every_message_box_whole(const QString& tag) {
        for (const MessageCase& message_case : every_menu_message(*windows, *analyser, services)) {
            SCOPED_TRACE(message_case.name);
            const auto box = raised_message_box(message_case, services, &main_window());
            if (!box) continue;
            box->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(box.get()));
            expect_no_faults(layout_faults(*box));
            save_image(*box, QString("message-%1%2").arg(message_case.name, tag));
        }
    }
};

TEST_F(WindowLayout, everyWindowShowsItsTextsWholeWithNoControlCoveringAnother) {
    start();
    expect_every_window_whole("");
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
    expect_every_message_box_whole("");
}

// French texts run longer than English ones: the same checks once F is chosen, for the
// windows made in English and the message boxes made in French.
TEST_F(WindowLayout, everyWindowAndMessageBoxShowsItsFrenchTextsWhole) {
    start();
    main_window().ui.F1->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    ASSERT_EQ(shown_text(*main_window().ui.Loadservo1), "Ouvrir un servo…");
    expect_every_window_whole("-fr");
    expect_every_message_box_whole("-fr");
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
