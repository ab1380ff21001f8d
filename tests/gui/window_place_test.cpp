// SPDX-License-Identifier: GPL-3.0-or-later
// Where the windows stand: the place a user gave a window survives hiding and showing,
// the All-channels window first stands clear of the linkage view and the chart, and no
// window shrinks below its controls.
#include "widgets/window_place.h"

#include "app/window_set.h"
#include "tests/gui/analyser_fixture.h"
#include "windows/all_channels_window.h"
#include "windows/geometry_window.h"
#include "windows/help_window.h"
#include "windows/model_window.h"
#include "windows/multi_servo_window.h"
#include "windows/parameters_window.h"
#include "windows/channel_assignment_window.h"
#include "windows/servo_load_window.h"

#include <QDialog>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <array>
#include <functional>
#include <ostream>
#include <vector>

// Places and sizes in failure messages as numbers.
void PrintTo(const QPoint& point, std::ostream* out) { *out << "(" << point.x() << ", " << point.y() << ")"; }
void PrintTo(const QSize& size, std::ostream* out) { *out << size.width() << " x " << size.height(); }

namespace varnet {
namespace {

using testing::AnalyserFixture;

// As the window manager moves a window for its user: not through the widget, so that
// the toolkit does not take it for a place the program chose.
void move_as_user(QWidget& window, const QPoint& place) {
    window.windowHandle()->setPosition(place);
    QCoreApplication::processEvents();
}

struct AuxiliaryWindow {
    const char* name;
    QDialog* window;
    bool modal;
};

std::vector<AuxiliaryWindow> auxiliary_windows(const WindowSet& set) {
    return {
        {"All-channels", set.all_channels.get(), false},
        {"Geometry", set.geometry.get(), false},
        {"Multi-servo", set.multi_servo.get(), false},
        {"Help", set.help.get(), true},
        {"Parameters", set.parameters.get(), true},
        {"Channel assignment", set.channel_assignment.get(), true},
        {"Servo load", set.servo_load.get(), false},
        {"Model", set.model_window.get(), false},
    };
}

// Shows the window as the program does, runs `while_shown` on it, hides it again.
void show_once(const AuxiliaryWindow& entry, const std::function<void(QDialog&)>& while_shown) {
    QDialog& window = *entry.window;
    if (entry.modal) {
        QTimer::singleShot(0, &window, [&] {
            while_shown(window);
            window.reject();
        });
        window.exec();
    } else {
        window.show();
        QCoreApplication::processEvents();
        while_shown(window);
        window.hide();
    }
}

using WindowPlace = AnalyserFixture;

TEST_F(WindowPlace, everyWindowComesBackWhereItsUserMovedIt) {
    start();
    int step = 0;
    for (const AuxiliaryWindow& entry : auxiliary_windows(*windows)) {
        SCOPED_TRACE(entry.name);
        const QPoint moved_to(37 + 11 * step, 23 + 7 * step);
        ++step;
        show_once(entry, [&](QDialog& window) { move_as_user(window, moved_to); });
        for (int again = 1; again <= 2; ++again) {
            QPoint shown_at;
            show_once(entry, [&](QDialog& window) { shown_at = window.geometry().topLeft(); });
            EXPECT_EQ(shown_at, moved_to) << "showing " << again << " after the move";
        }
    }
}

TEST_F(WindowPlace, allChannelsWindowFirstStandsWhereTheProgramPutsIt) {
    start();
    AllChannelsWindow& all_channels = *windows->all_channels;
    const QRect area = all_channels.screen()->availableGeometry();
    all_channels.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(all_channels.geometry().topLeft(), windows->all_channels_first_place(area));
}

TEST_F(WindowPlace, allChannelsWindowFirstStandsClearOfLinkageViewAndChartOnAScreenWithRoom) {
    start();
    struct Screen {
        const char* name;
        QRect area;
    };
    const std::array<Screen, 4> screens{{
        {"full HD", {0, 0, 1920, 1080}},
        {"full HD under a top panel", {0, 32, 1920, 1048}},
        {"1280 x 1024", {0, 0, 1280, 1024}},
        {"wide and low", {0, 0, 2560, 720}},
    }};
    for (const Screen& screen : screens) {
        SCOPED_TRACE(screen.name);
        windows->place_main_window(screen.area);
        QCoreApplication::processEvents();
        const QRect all_channels(windows->all_channels_first_place(screen.area), windows->all_channels->size());
        EXPECT_TRUE(screen.area.contains(main_window().frameGeometry())) << "main window out of the screen";
        EXPECT_TRUE(screen.area.contains(all_channels)) << "All-channels window out of the screen";
        EXPECT_FALSE(all_channels.intersects(on_screen(*main_window().ui.Image1))) << "covers the linkage view";
        EXPECT_FALSE(all_channels.intersects(on_screen(*main_window().ui.Image2))) << "covers the chart";
    }
}

TEST(PlaceBeside, takesTheFirstSideWithRoomElseTheOneThatCoversLeastOfWhatMustStayClear) {
    const QRect main_window(500, 100, 900, 560);
    const QSize size(700, 300);
    const std::array<QRect, 1> clear{QRect(510, 150, 880, 420)};
    struct Case {
        const char* name;
        QRect area;
        QPoint expected;
    };
    const std::array<Case, 5> cases{{
        {"room below", {0, 0, 1920, 1080}, {500, 660}},
        {"room to the right only", {0, 0, 2200, 700}, {1400, 100}},
        {"room to the left only", {-800, 0, 2200, 700}, {-200, 100}},
        {"room above only", {0, -400, 1400, 1060}, {500, -200}},
        // Moved inside the screen, below covers none of the busy part, only the bottom
        // edge of the window beside; every other side covers some of the busy part.
        {"no room at all", {0, 0, 1600, 900}, {500, 600}},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(place_beside(c.area, main_window, size, clear), c.expected);
    }
}

TEST(PlaceBeside, coversLeastOfWhatMustStayClearWhereEverySideCoversSome) {
    // A screen barely larger than the window beside: each side moved inside covers
    // part of the busy area; the top strip covers least of it.
    const QRect area(0, 0, 1000, 700);
    const QRect main_window(50, 50, 900, 600);
    const std::array<QRect, 1> clear{QRect(60, 200, 880, 440)};
    EXPECT_EQ(place_beside(area, main_window, QSize(700, 250), clear), QPoint(50, 0));
}

TEST(CentreLeavingRoomBelow, leavesRoomWhereTheScreenIsTallEnoughElseCentres) {
    const QSize size(940, 570);
    EXPECT_EQ(centre_leaving_room_below({0, 0, 1920, 1080}, size, 300), QPoint(490, 105));
    EXPECT_EQ(centre_leaving_room_below({0, 0, 1366, 768}, size, 300), QPoint(213, 99));
}

// Neither smaller, which would cut off controls, nor larger, which would only add an
// empty grey area.
TEST_F(WindowPlace, windowsLaidOutInFixedPlacesKeepTheirSize) {
    start();
    MainWindow& program_window = main_window();
    const std::vector<AuxiliaryWindow> auxiliary = auxiliary_windows(*windows);
    std::vector<std::pair<const char*, QWidget*>> checked{{"main", &program_window}};
    for (const AuxiliaryWindow& entry : auxiliary) {
        // A window arranged by a layout is kept whole by the layout itself.
        if (!entry.window->layout()) checked.emplace_back(entry.name, entry.window);
    }
    ASSERT_EQ(checked.size(), auxiliary.size() - 1) << "only the Servo load and Model windows have a layout";
    for (const auto& [name, window] : checked) {
        SCOPED_TRACE(name);
        const QSize laid_out = window->size();
        for (const QSize& asked : {QSize(120, 80), laid_out + QSize(300, 200)}) {
            window->resize(asked);
            EXPECT_EQ(window->size(), laid_out) << "asked for " << asked.width() << " x " << asked.height();
        }
        QWidget* parent = window == &program_window ? program_window.centralWidget() : window;
        for (const QWidget* control : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            EXPECT_TRUE(parent->rect().contains(control->geometry()))
                << control->objectName().toStdString() << " cut off";
        }
    }
}

}  // namespace
}  // namespace varnet
