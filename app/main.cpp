// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop program's entry: reads the command line, creates the windows, runs
// the message loop until the main window closes.

#include "app/analyser_application.h"
#include "app/command_line.h"
#include "app/main_window.h"
#include "app/program_settings.h"
#include "app/simulated_cable.h"
#include "app/window_set.h"
#include "serial/serial_link.h"

#include <QScreen>

#include <iostream>
#include <string>
#include <vector>

namespace {

// The settings store checked, or emptied on request, before the windows take what it
// remembers; the port remembered unless the command line names one.
void take_remembered_settings(const varnet::AnalyserOptions& options) {
    if (options.reset_settings) varnet::forget_settings();
    for (const QString& warning : varnet::check_settings_store()) std::cerr << warning.toStdString() << '\n';
    if (!options.port && !options.simulate) {
        if (const auto port = varnet::remembered_port()) varnet::serial_link.port_name = *port;
    }
}

}  // namespace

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
    take_remembered_settings(options);

    varnet::create_windows();
    if (const QScreen* screen = Form1->screen()) varnet::place_main_window(screen->availableGeometry());
    Form1->show();
    // The main window draws its linkage when it becomes active. Asking for that here,
    // rather than waiting for the window manager, makes the first picture appear also
    // where nothing hands the focus to a new window.
    Form1->activateWindow();
    if (options.setup_file) {
        // The built-in setup is drawn first, so that a bad file's message box, which
        // waits for its OK, stands over the picture that stays rather than a blank one.
        Form1->on_activated();
        Form1->open_setup(QString::fromLocal8Bit(options.setup_file->c_str()));
    }
    app.exec();
    varnet::destroy_windows();
    varnet::stop_simulated_cable();
    return 0;
}
