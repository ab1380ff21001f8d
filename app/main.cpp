// The desktop program's entry: reads the command line, creates the seven windows, runs
// the message loop until the main window closes.

#include "app/command_line.h"
#include "app/main_window.h"
#include "app/window_set.h"
#include "serial/serial_link.h"

#ifndef _WIN32
#include "serial/simulated_transmitter.h"
#endif

#include <QApplication>
#include <QScreen>

#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

void centre_on_screen(QWidget& window) {
    if (const QScreen* screen = window.screen()) {
        const QRect area = screen->availableGeometry();
        window.move(area.center() - window.rect().center());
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

    QApplication app(argc, argv);

#ifndef _WIN32
    std::unique_ptr<varnet::SimulatedTransmitter> transmitter;
    if (options.simulate) {
        transmitter = std::make_unique<varnet::SimulatedTransmitter>(varnet::TransmitterSettings{});
        if (const auto failure = transmitter->start()) {
            std::cerr << "varnet-analyser: the simulated transmitter could not start: " << *failure << '\n';
            return 1;
        }
        varnet::serial_link.port_name = transmitter->port_path();
    }
#else
    if (options.simulate) {
        std::cerr << "varnet-analyser: the simulated transmitter needs pseudo-terminals, which Windows lacks\n";
        return 1;
    }
#endif
    if (options.port) varnet::serial_link.port_name = *options.port;

    varnet::create_windows();
    centre_on_screen(*Form1);
    Form1->show();
    app.exec();
    varnet::destroy_windows();
    return 0;
}
