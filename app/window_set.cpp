// SPDX-License-Identifier: GPL-3.0-or-later
#include "window_set.h"

#include "analyser/analyser.h"
#include "app/languages.h"
#include "app/main_window.h"
#include "app/model_document.h"
#include "app/monitor_controller.h"
#include "app/port_menu.h"
#include "app/program_settings.h"
#include "app/recording_commands.h"
#include "app/setup_document.h"
#include "app/template_printing.h"
#include "widgets/forms.h"
#include "widgets/window_place.h"
#include "windows/all_channels_window.h"
#include "windows/channel_assignment_window.h"
#include "windows/channel_plot_window.h"
#include "windows/find_linkage_window.h"
#include "windows/geometry_window.h"
#include "windows/help_window.h"
#include "windows/model_window.h"
#include "windows/multi_servo_window.h"
#include "windows/parameters_window.h"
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
std::unique_ptr<Window> make_auxiliary(std::unique_ptr<Window> window, FirstPlace first_place = {}) {
    window->setAttribute(Qt::WA_QuitOnClose, false);
    keep_layout_size(*window);
    keep_place(*window, remembered_first_place(*window, std::move(first_place)));
    remember_place_when_hidden(*window);
    return window;
}

// The window manager's frame is known only once a window is shown: until then, room
// for a title bar and borders.
constexpr int frame_allowance = 32;

// The frame the window manager gives a window, taken to be as the main window's.
QSize framed_size(const QWidget& window, const QWidget& main) {
    return window.size() + main.frameGeometry().size() - main.size();
}
QPoint inside_offset(const QWidget& main) { return main.geometry().topLeft() - main.frameGeometry().topLeft(); }

template <typename Window>
void bring_up(Window& window) {
    window.show();
    window.raise();
    window.activateWindow();
}

}  // namespace

WindowSet::WindowSet(Analyser& analyser_in, ProgramServices services, Languages& languages_in)
    : analyser(analyser_in), languages(languages_in), printer(services.messages), services_(services) {
    use_form_font();
    MessageSink& messages = services_.messages;
    main = std::make_unique<MainWindow>(analyser, printer, messages);
    setup = new SetupDocument(analyser, *main, services_.files, messages);
    parameters = make_auxiliary(std::make_unique<ParametersWindow>(analyser, printer));
    channel_assignment = make_auxiliary(std::make_unique<ChannelAssignmentWindow>());
    all_channels = make_auxiliary(std::make_unique<AllChannelsWindow>(analyser, printer), [this] {
        const QScreen* screen = all_channels->screen();
        return screen ? all_channels_first_place(screen->availableGeometry()) : all_channels->pos();
    });
    help = make_auxiliary(std::make_unique<HelpWindow>(messages));
    geometry = make_auxiliary(std::make_unique<GeometryWindow>(analyser, printer));
    multi_servo = make_auxiliary(std::make_unique<MultiServoWindow>(analyser.images));
    servo_load = make_auxiliary(std::make_unique<ServoLoadWindow>(analyser));
    channel_plot = make_auxiliary(std::make_unique<ChannelPlotWindow>(analyser.link));
    find_linkage = make_auxiliary(std::make_unique<FindLinkageWindow>(analyser));
    model = new ModelDocument(analyser, *main, services_.files, messages);
    model_window = make_auxiliary(std::make_unique<ModelWindow>(analyser, services_.files, messages));
    monitor = new MonitorController(analyser, *main, *all_channels, messages);
    // Once the status bar that the monitor adds has grown the window.
    keep_layout_size(*main);
    ports = new PortMenu(analyser, *main, *monitor, services_.ports, messages);
    connect_window_commands();
    connect_language_menu();
    connect_model();
    recording = new RecordingCommands(analyser, *main, *monitor, *ports, *channel_plot, services_.files, messages);
    main->set_close_guard([this] { return close_program(); });
}

WindowSet::~WindowSet() {
    model_window.reset();
    find_linkage.reset();
    channel_plot.reset();
    servo_load.reset();
    multi_servo.reset();
    geometry.reset();
    help.reset();
    all_channels.reset();
    channel_assignment.reset();
    parameters.reset();
    main.reset();
}

void WindowSet::print_template() {
    if (!analyser.model_open()) return;
    if (auto failure = print_model_template(printer.printer(), analyser.model())) {
        services_.messages.show_message(*failure, MainWindow::tr("Print template"));
    }
}

void WindowSet::connect_window_commands() {
    MainWindow& window = *main;
    Ui::MainWindow& ui = window.ui;
    QObject::connect(ui.PrintTemplate1, &QAction::triggered, main.get(), [this] { print_template(); });
    QObject::connect(ui.GeomB, &QPushButton::clicked, geometry.get(), [this] { bring_up(*geometry); });
    QObject::connect(ui.Multiservo1, &QAction::triggered, multi_servo.get(),
                     [this] { multi_servo->setVisible(main->ui.Multiservo1->isChecked()); });
    QObject::connect(multi_servo.get(), &MultiServoWindow::visibility_changed, ui.Multiservo1, &QAction::setChecked);
    const auto show_help = [this](HelpWindow::Language language) {
        help->set_language(language);
        help->exec();
    };
    QObject::connect(ui.Help1, &QAction::triggered, help.get(),
                     [show_help] { show_help(HelpWindow::Language::french); });
    QObject::connect(ui.HelpinEnglish1, &QAction::triggered, help.get(),
                     [show_help] { show_help(HelpWindow::Language::english); });
    // Neither window had a way in from the main window; the View menu offers both.
    // The two that wait for their OK carry the ellipsis of items that open a dialog.
    ui.View1->addAction(QString(), parameters.get(), [this] { parameters->exec(); })->setObjectName("Parameters1");
    ui.View1->addAction(QString(), channel_assignment.get(), [this] { channel_assignment->exec(); })
        ->setObjectName("ChannelAssignment1");
    ui.View1->addAction(QString(), servo_load.get(), [this] { bring_up(*servo_load); })->setObjectName("ServoLoad1");
    ui.View1->addAction(QString(), find_linkage.get(), [this] { bring_up(*find_linkage); })
        ->setObjectName("FindLinkage1");
    name_view_items();
    QObject::connect(&window, &MainWindow::retranslated, &window, [this] { name_view_items(); });
    QObject::connect(geometry->ui.FindLinkageB, &QPushButton::clicked, find_linkage.get(),
                     [this] { bring_up(*find_linkage); });
    // The bars follow a linkage put in from the search, as they follow a setup loaded.
    QObject::connect(find_linkage.get(), &FindLinkageWindow::candidate_used, geometry.get(),
                     &GeometryWindow::show_parameters);

    // What follows a refresh of the main window: the sketch and the servo's load.
    QObject::connect(&window, &MainWindow::refreshed, multi_servo.get(), [this] {
        multi_servo->ui.Image1->showChanges(analyser.images.multi_servo.take_drawn_area());
        servo_load->pose_changed();
    });

    // The plot offers the channels of the source opened, as the All-channels window shows them.
    QObject::connect(monitor, &MonitorController::source_opened, channel_plot.get(),
                     &ChannelPlotWindow::set_channel_count);

    // The Parameters window's Servo menu works on the same setup as the File menu.
    Ui::ParametersWindow& parameter_ui = parameters->ui;
    QObject::connect(parameter_ui.Load1, &QAction::triggered, setup, &SetupDocument::load_setup);
    QObject::connect(parameter_ui.Save1, &QAction::triggered, setup, &SetupDocument::save_setup);
    QObject::connect(parameter_ui.Saveas1, &QAction::triggered, setup, &SetupDocument::save_setup_as);
    QObject::connect(setup, &SetupDocument::now_on_disk, parameters.get(), &ParametersWindow::show_setup_name);
}

void WindowSet::name_view_items() {
    const struct {
        const char* item;
        QString text;
    } items[] = {
        {"Parameters1", MainWindow::tr("&Parameters…")},
        {"ChannelAssignment1", MainWindow::tr("Channel &assignment…")},
        {"ServoLoad1", MainWindow::tr("&Servo load")},
        {"FindLinkage1", MainWindow::tr("Find a &linkage…")},
        {"Model1", MainWindow::tr("M&odel")},
    };
    for (const auto& named : items) {
        if (auto* action = main->ui.View1->findChild<QAction*>(named.item)) action->setText(named.text);
    }
}

// The menu's choice is remembered for the next run; the check mark follows whatever
// chose the language, the command line at start included.
void WindowSet::connect_language_menu() {
    QObject::connect(main.get(), &MainWindow::language_asked, &languages, [this](Language language) {
        languages.choose(language);
        remember_language(language);
    });
    QObject::connect(&languages, &Languages::chosen, main.get(), &MainWindow::show_language);
    main->show_language(languages.current());
}

void WindowSet::connect_model() {
    Ui::MainWindow& ui = main->ui;
    ui.View1->addAction(QString(), model_window.get(), [this] { bring_up(*model_window); })->setObjectName("Model1");
    name_view_items();
    QObject::connect(model, &ModelDocument::model_taken, model_window.get(), [this] { bring_up(*model_window); });
    QObject::connect(monitor, &MonitorController::channels_taken, model_window.get(), &ModelWindow::follow_channels);
    QObject::connect(main.get(), &MainWindow::refreshed, model_window.get(), &ModelWindow::follow_main_servo);
    QObject::connect(monitor, &MonitorController::monitoring_stopped, model_window.get(), &ModelWindow::show_manual);
    // Choosing a surface or editing its channel changes the monitored channel.
    QObject::connect(&analyser, &Analyser::model_edited, all_channels.get(),
                     &AllChannelsWindow::show_monitored_channel);
}

bool WindowSet::close_program() {
    if (!model->may_replace_model()) return false;
    if (!setup->may_replace_setup()) return false;
    remember_channel(analyser.monitored_channel());
    remember_window_places();
    monitor->shut_down();
    // Once the port is closed, so that the recording holds every frame the reader took.
    recording->end();
    return true;
}

void WindowSet::place_main_window(const QRect& area) {
    if (const std::optional<QPoint> place = remembered_place(*main); place && QGuiApplication::screenAt(*place)) {
        main->setGeometry(QRect(*place, main->size()));
        return;
    }
    const int room_below = all_channels->height() + frame_allowance;
    main->move(centre_leaving_room_below(area, main->size() + QSize(0, frame_allowance), room_below));
}

QPoint WindowSet::all_channels_first_place(const QRect& area) const {
    const std::array keep_clear{on_screen(*main->ui.Image1), on_screen(*main->ui.Image2)};
    return place_beside(area, main->frameGeometry(), framed_size(*all_channels, *main), keep_clear) +
           inside_offset(*main);
}

void WindowSet::remember_window_places() const {
    for (const QWidget* window : std::initializer_list<const QWidget*>{
             main.get(), parameters.get(), channel_assignment.get(), all_channels.get(), help.get(), geometry.get(),
             multi_servo.get(), servo_load.get(), channel_plot.get(), find_linkage.get(), model_window.get()}) {
        if (window->isVisible()) remember_place(*window);
    }
}

}  // namespace varnet
