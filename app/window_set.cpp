// SPDX-License-Identifier: GPL-3.0-or-later
#include "window_set.h"

#include "app/main_window.h"
#include "app/program_settings.h"
#include "app/recording_menu.h"
#include "widgets/forms.h"
#include "widgets/window_place.h"
#include "windows/all_channels_window.h"
#include "windows/channel_plot_window.h"
#include "windows/geometry_window.h"
#include "windows/help_window.h"
#include "windows/multi_servo_window.h"
#include "windows/parameters_window.h"
#include "windows/channel_assignment_window.h"
#include "windows/servo_load_window.h"

#include <QGuiApplication>
#include <QScreen>

#include <array>
#include <initializer_list>
#include <optional>
#include <utility>

namespace varnet {

namespace {

// Where a window stood in an earlier run comes first, as long as a screen still shows
// that place.
FirstPlace remembered_first_place(const QWidget& window, FirstPlace otherwise) {
    const std::optional<QPoint> place = remembered_place(window);
    if (!place || !QGuiApplication::screenAt(*place)) return otherwise;
    return [place = *place] { return place; };
}

// Closing an auxiliary window only hides it, and only the main window's closing ends
// the program, whatever else is open.
template <typename Window>
Window* create_auxiliary(FirstPlace first_place = {}) {
    auto* window = new Window();
    window->setAttribute(Qt::WA_QuitOnClose, false);
    keep_controls_whole(*window);
    keep_place(*window, remembered_first_place(*window, std::move(first_place)));
    remember_place_when_hidden(*window);
    return window;
}

// The window manager's frame is known only once a window is shown: until then, room
// for a title bar and borders.
constexpr int frame_allowance = 32;

// The frame the window manager gives a window, taken to be as the main window's.
QSize framed_size(const QWidget& window) { return window.size() + Form1->frameGeometry().size() - Form1->size(); }
QPoint inside_offset() { return Form1->geometry().topLeft() - Form1->frameGeometry().topLeft(); }

}  // namespace

void create_windows() {
    use_form_font();
    Form1 = new MainWindow();
    keep_controls_whole(*Form1);
    ParmsForm = create_auxiliary<ParametersWindow>();
    Servo_assign = create_auxiliary<ChannelAssignmentWindow>();
    All_servos = create_auxiliary<AllChannelsWindow>([] {
        const QScreen* screen = All_servos->screen();
        return screen ? all_channels_first_place(screen->availableGeometry()) : All_servos->pos();
    });
    HelpForm = create_auxiliary<HelpWindow>();
    Geometry = create_auxiliary<GeometryWindow>();
    MS_Form = create_auxiliary<MultiServoWindow>();
    ServoLoad = create_auxiliary<ServoLoadWindow>();
    ChannelPlot = create_auxiliary<ChannelPlotWindow>();
    QObject::connect(MS_Form, &MultiServoWindow::visibility_changed, Form1->ui.Multiservo1, &QAction::setChecked);
    Form1->connect_setup_windows();
    install_recording_menu(*Form1);
}

void place_main_window(const QRect& area) {
    if (const std::optional<QPoint> place = remembered_place(*Form1); place && QGuiApplication::screenAt(*place)) {
        Form1->setGeometry(QRect(*place, Form1->size()));
        return;
    }
    const int room_below = All_servos->height() + frame_allowance;
    Form1->move(centre_leaving_room_below(area, Form1->size() + QSize(0, frame_allowance), room_below));
}

QPoint all_channels_first_place(const QRect& area) {
    const std::array keep_clear{on_screen(*Form1->ui.Image1), on_screen(*Form1->ui.Image2)};
    return place_beside(area, Form1->frameGeometry(), framed_size(*All_servos), keep_clear) + inside_offset();
}

void remember_window_places() {
    for (const QWidget* window : std::initializer_list<const QWidget*>{Form1, ParmsForm, Servo_assign, All_servos,
                                                                       HelpForm, Geometry, MS_Form, ServoLoad,
                                                                       ChannelPlot}) {
        if (window->isVisible()) remember_place(*window);
    }
}

void destroy_windows() {
    // The reverse order: the main window last, since the others may still report to it.
    delete ChannelPlot;
    delete ServoLoad;
    delete MS_Form;
    delete Geometry;
    delete HelpForm;
    delete All_servos;
    delete Servo_assign;
    delete ParmsForm;
    delete Form1;
    ChannelPlot = nullptr;
    ServoLoad = nullptr;
    MS_Form = nullptr;
    Geometry = nullptr;
    HelpForm = nullptr;
    All_servos = nullptr;
    Servo_assign = nullptr;
    ParmsForm = nullptr;
    Form1 = nullptr;
}

}  // namespace varnet
