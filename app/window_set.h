// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's windows and the controllers of the main window, made once at start in a
// fixed order (the main window first) and kept until the end; the auxiliary windows are
// only shown and hidden, and each comes back where its user left it. Each is handed the
// pieces of the analyser and the services it uses.

#include "app/program_services.h"
#include "widgets/form_print.h"

#include <memory>

class AllChannelsWindow;
class ChannelAssignmentWindow;
class ChannelPlotWindow;
class FindLinkageWindow;
class GeometryWindow;
class HelpWindow;
class MainWindow;
class ModelWindow;
class MultiServoWindow;
class ParametersWindow;
class QPoint;
class QRect;
class ServoLoadWindow;

namespace varnet {

class Analyser;
class Languages;
class ModelDocument;
class MonitorController;
class PortMenu;
class RecordingCommands;
class SetupDocument;

class WindowSet {
public:
    // The windows are made in the language `languages` holds and follow its changes.
    WindowSet(Analyser& analyser, ProgramServices services, Languages& languages);
    // The reverse order: the main window last, since the others may still report to it.
    ~WindowSet();
    WindowSet(const WindowSet&) = delete;
    WindowSet& operator=(const WindowSet&) = delete;

    // Puts the main window in the middle of `area`, the screen's free part, leaving room
    // below it for the All-channels window where `area` is tall enough. Before the first
    // showing.
    void place_main_window(const QRect& area);
    // Where the inside of the All-channels window first stands in `area`: beside or below
    // the main window, or where it covers least of the main window's linkage view and chart.
    QPoint all_channels_first_place(const QRect& area) const;
    // The places of the windows on screen now, for the next run.
    void remember_window_places() const;

    Analyser& analyser;
    Languages& languages;
    // The printer of every window's Print command.
    FormPrinter printer;
    // The main window and its controllers; the controllers are its children.
    std::unique_ptr<MainWindow> main;
    SetupDocument* setup = nullptr;
    ModelDocument* model = nullptr;
    MonitorController* monitor = nullptr;
    PortMenu* ports = nullptr;
    RecordingCommands* recording = nullptr;

    std::unique_ptr<ParametersWindow> parameters;
    std::unique_ptr<ChannelAssignmentWindow> channel_assignment;
    std::unique_ptr<AllChannelsWindow> all_channels;
    std::unique_ptr<HelpWindow> help;
    std::unique_ptr<GeometryWindow> geometry;
    std::unique_ptr<MultiServoWindow> multi_servo;
    std::unique_ptr<ServoLoadWindow> servo_load;
    std::unique_ptr<ChannelPlotWindow> channel_plot;
    std::unique_ptr<FindLinkageWindow> find_linkage;
    std::unique_ptr<ModelWindow> model_window;

private:
    void connect_window_commands();
    void connect_language_menu();
    // The View menu's items that the window set adds, in the language of the moment.
    void name_view_items();
    // File > Print template: the open model's template on the printer of every Print
    // command; a failure said in a message box captioned "Print template".
    void print_template();
    void connect_model();
    // What closing the main window does: false when the user kept unsaved changes.
    bool close_program();

    ProgramServices services_;
};

}  // namespace varnet
