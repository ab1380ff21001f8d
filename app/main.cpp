// The desktop program's entry: reads the command line, creates the seven windows, runs
// the message loop until the main window closes.

#include "app/analyser_application.h"
#include "app/command_line.h"
#include "app/main_window.h"
#include "app/simulated_cable.h"
#include "app/window_set.h"
#include "serial/serial_link.h"

#include <QScreen>

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const varnet::CommandLineResult command_line = varnet::parse_analyser_command_line(args);
    if (!command_line.options) {
        std::cout << command_line.output;
        std::cerr << command_line.error;
        return command_line.exit_status;
    }
    const varnet::AnalyserOptions& options = *command_line.options;

    varnet::AnalyserApplication app(argc, argv);

    if (options.simulate) {
        if (const auto failure = varnet::start_simulated_cable()) {
            std::cerr << "varnet-analyser: " << *failure << '\n';
            return 1;
        }
        varnet::serial_link.port_name = varnet::simulated_cable_port();
    }
    if (options.port) varnet::serial_link.port_name = *options.port;

    varnet::create_windows();
    if (const QScreen* screen = Form1->screen()) varnet::place_main_window(screen->availableGeometry());
    Form1->show();
    // The main window draws its linkage when it becomes active. Asking for that here,
    // rather than waiting for the window manager, makes the first picture appear also
    // where nothing hands the focus to a new window.
    Form1->activateWindow();
    app.exec();
    varnet::destroy_windows();
    varnet::stop_simulated_cable();
    return 0;
}
