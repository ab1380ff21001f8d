// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop program's entry: reads the command line, makes the analyser and its
// windows, runs the message loop until the main window closes.

#include "analyser/analyser.h"
#include "app/analyser_application.h"
#include "app/command_line.h"
#include "app/languages.h"
#include "app/main_window.h"
#include "app/model_document.h"
#include "app/program_settings.h"
#include "app/setup_document.h"
#include "app/template_printing.h"
#include "app/window_set.h"

#ifdef VARNET_WITH_JOYSTICK
#include "app/simulated_radio.h"
#include "joystick/joysticks.h"
#endif

#include <QGuiApplication>
#include <QLocale>
#include <QScreen>

#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace {

// The joysticks of the program's run, where it reads them, and the simulated radio when
// one is asked for. Made before the analyser and gone after it: the link may still close
// a joystick reader as it goes. The radio goes before the joysticks it is plugged into.
struct JoystickSupport {
#ifdef VARNET_WITH_JOYSTICK
    varnet::Joysticks joysticks;
    std::unique_ptr<varnet::SimulatedRadio> simulated_radio;
#endif
};

// The link reads joysticks too, unless the system's support for them did not start: the
// program then goes on without them, having said why once.
void offer_joysticks([[maybe_unused]] JoystickSupport& support, [[maybe_unused]] varnet::SerialLink& link) {
#ifdef VARNET_WITH_JOYSTICK
    if (const auto& failure = support.joysticks.failure()) {
        std::cerr << "varnet-analyser: " << *failure << '\n';
        return;
    }
    link.frame_source = &support.joysticks;
#endif
}

// Starts what --simulate asks for and makes it the port; a message for a person when it
// cannot start.
std::optional<std::string> start_simulation(varnet::Protocol protocol, varnet::Analyser& analyser,
                                            [[maybe_unused]] JoystickSupport& support) {
#ifdef VARNET_WITH_JOYSTICK
    if (protocol == varnet::Protocol::joystick) {
        auto plugged = varnet::SimulatedRadio::plug_in(support.joysticks);
        if (const auto* failure = std::get_if<std::string>(&plugged)) return *failure;
        support.simulated_radio = std::move(std::get<std::unique_ptr<varnet::SimulatedRadio>>(plugged));
        analyser.link.port_name = support.simulated_radio->port();
        return std::nullopt;
    }
#endif
    if (auto failure = analyser.simulated_cable.start(protocol)) return failure;
    analyser.link.port_name = analyser.simulated_cable.port();
    return std::nullopt;
}

// The settings store checked, or emptied on request, before the windows take what it
// remembers; the port remembered unless the command line names one.
void take_remembered_settings(const varnet::AnalyserOptions& options, varnet::SerialLink& link) {
    if (options.reset_settings) varnet::forget_settings();
    for (const QString& warning : varnet::check_settings_store()) std::cerr << warning.toStdString() << '\n';
    if (!options.port && !options.simulate) {
        if (const auto port = varnet::remembered_port(link.frame_source)) link.port_name = *port;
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
    if (options.print_template) {
        // Fonts and the PDF writer need an application object, and nothing more: no
        // window, no port, no settings. Without a window there is no need for a screen
        // either, so the template is written over ssh and in scripts as well.
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        const QGuiApplication app(argc, argv);
        return varnet::write_template_of_model_file(*options.print_template, std::cerr);
    }

    varnet::AnalyserApplication app(argc, argv);
    JoystickSupport joysticks;
    varnet::Analyser analyser;
    offer_joysticks(joysticks, analyser.link);

    if (options.simulate) {
        if (const auto failure = start_simulation(*options.simulate, analyser, joysticks)) {
            std::cerr << "varnet-analyser: " << *failure << '\n';
            return 1;
        }
    }
    if (options.port) analyser.link.port_name = *options.port;
    take_remembered_settings(options, analyser.link);
    // Before the windows are made, so that they are made in it.
    varnet::Languages languages;
    languages.choose(varnet::start_language(options.language, varnet::remembered_language(), QLocale::system()));

    varnet::MessageBoxes messages;
    varnet::FileDialogs files;
    varnet::SystemPorts ports;
    varnet::WindowSet windows(analyser, {messages, files, ports}, languages);
    MainWindow& window = *windows.main;
    if (const QScreen* screen = window.screen()) windows.place_main_window(screen->availableGeometry());
    window.show();
    // The main window draws its linkage when it becomes active. Asking for that here,
    // rather than waiting for the window manager, makes the first picture appear also
    // where nothing hands the focus to a new window.
    window.activateWindow();
    if (options.setup_file || options.model_file) {
        // The built-in setup is drawn first, so that a bad file's message box, which
        // waits for its OK, stands over the picture that stays rather than a blank one.
        window.on_activated();
    }
    if (options.setup_file) windows.setup->open_setup(QString::fromLocal8Bit(options.setup_file->c_str()));
    if (options.model_file) windows.model->open_model(QString::fromLocal8Bit(options.model_file->c_str()));
    app.exec();
    return 0;
}
