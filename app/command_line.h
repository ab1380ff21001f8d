// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The desktop program's command line:
// `varnet-analyser [--port DEVICE] [--simulate[=PROTOCOL]] [--language fr|en] [--reset-settings]
// [FILE.vservo | FILE.vmodel]`;
// PROTOCOL is also `joystick` where the program reads joysticks. Or
// `varnet-analyser --print-template OUT.pdf MODEL.vmodel`, which writes a file and ends.

#include "app/language.h"
#include "app/template_printing.h"
#include "serial/protocol.h"

#include <optional>
#include <span>
#include <string>

namespace varnet {

struct AnalyserOptions {
    std::optional<std::string> port;  // a device path to use instead of the classic names
    // Run the simulated transmitter, sending this protocol, on a pseudo-terminal; or for
    // Protocol::joystick plug in the simulated radio.
    std::optional<Protocol> simulate;
    bool reset_settings = false;      // forget what earlier runs remembered
    std::optional<Language> language;  // the windows' language for this run, over the one remembered
    std::optional<std::string> setup_file;  // a servo setup to open at start
    std::optional<std::string> model_file;  // a model to open at start, after the setup
    // Write a model's template and end: no window, no port.
    std::optional<TemplatePrintRequest> print_template;
};

struct CommandLineResult {
    std::optional<AnalyserOptions> options;  // empty: exit with `exit_status`
    int exit_status = 0;
    std::string output;  // for standard output (help, version)
    std::string error;   // for standard error
};

CommandLineResult parse_analyser_command_line(std::span<const std::string> args);

}  // namespace varnet
