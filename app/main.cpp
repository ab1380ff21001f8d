// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop program's entry: reads the command line, makes the analyser and its
// windows, runs the message loop until the main window closes.

#include "analyser/analyser.h"
#include "app/analyser_application.h"
#include "app/command_line.h"
#include "app/main_window.h"
#include "app/program_settings.h"
#include "app/setup_document.h"
#include "app/window_set.h"

#include <QScreen>

#include <iostream>
#include <string>
#include <vector>

namespace {

// The settings store checked, or emptied on request, before the windows take what it
// remembers; the port remembered unless the command line names one.
void take_remembered_settings(const varnet::AnalyserOptions& options, varnet::SerialLink& link) {
    if (options.reset_settings) varnet::forget_settings();
    for (const QString& warning : varnet::check_settings_store()) std::cerr << warning.toStdString() << '\n';
    if (!options.port && !options.simulate) {
        if (const auto port = varnet::remembered_port()) link.port_name = *port;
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
    varnet::Analyser analyser;

    if (options.simulate) {
        if (const auto failure = analyser.simulated_cable.start(*options.simulate)) {
            std::cerr << "varnet-analyser: " << *failure << '\n';
            return 1;
        }
        analyser.link.port_name = analyser.simulated_cable.port();
    }
    if (options.port) analyser.link.port_name = *options.port;
    take_remembered_settings(options, analyser.link);

    varnet::MessageBoxes messages;
    varnet::FileDialogs files;
    varnet::SystemPorts ports;
    varnet::WindowSet windows(analyser, {messages, files, ports});
    MainWindow& window = *windows.main;
    if (const QScreen* screen = window.screen()) windows.place_main_window(screen->availableGeometry());
    window.show();
    // The main window draws its linkage when it becomes active. Asking for that here,
    // rather than waiting for the window manager, makes the first picture appear also
    // where nothing hands the focus to a new window.
    window.activateWindow();
    if (options.setup_file) {
        // The built-in setup is drawn first, so that a bad file's message box, which
        // waits for its OK, stands over the picture that stays rather than a blank one.
        window.on_activated();
        windows.setup->open_setup(QString::fromLocal8Bit(options.setup_file->c_str()));
    }
    app.exec();
    return 0;
}
