// SPDX-License-Identifier: GPL-3.0-or-later
#include "command_line.h"

#include "cli/arguments.h"
#include "setup/model_file.h"
#include "setup/servo_setup.h"

#include <utility>

namespace varnet {

namespace {

#ifdef VARNET_WITH_JOYSTICK
// Turns the program's arguments into options, or into a text and an exit status that end the run.
// One loop takes the words in order, and helpers that meet a bad value hand back a finished
// refusal, which the loop returns at once. Conflicts between options are checked after the loop,
// so the order of the words does not matter to them. This constant decides whether the joystick
// appears in the help, among the accepted names and in the refusals, so the three agree in each
// build.
constexpr bool joysticks_offered = true;
#else
constexpr bool joysticks_offered = false;
#endif

constexpr const char* template_usage = "usage: varnet-analyser --print-template OUT.pdf MODEL.vmodel";
// The help is cut in the middle of the --simulate entry: this part ends with a semicolon, and the
// tail resumes the same sentence. The text has to read on correctly both with the joystick lines
// between them and without.
constexpr const char* usage_head =
    "usage: varnet-analyser [--port DEVICE] [--simulate [PROTOCOL]] [--language fr|en] [--reset-settings]\n"
    "                       [FILE.vservo | FILE.vmodel]\n"
    "       varnet-analyser --print-template OUT.pdf MODEL.vmodel\n"
    "\n"
    "The Varnet signal analyser: shows the channels of an RC transmitter cable and\n"
    "simulates the servo linkage that one channel drives.\n"
    "  --port DEVICE  serial device of the transmitter cable, for example /dev/ttyUSB0\n"
    "                 (without it, the port chosen last in the COMx menu is used)\n"
    "  --simulate [PROTOCOL]  try the analyser without a cable: a simulated transmitter\n"
    "                 inside the program becomes the port, sending PROTOCOL (cable, the\n"
    "                 12-channel transmitter cable, unless crsf, sbus or ibus is given;\n"
    "                 also --simulate=PROTOCOL), its channels each sweeping their travel\n"
    "                 at their own slow pace (about ten seconds from end to end);\n";
// Only where the program reads joysticks: a build without them never mentions one.
constexpr const char* joystick_usage =
    "                 with joystick, a simulated radio in USB joystick mode is plugged\n"
    "                 in instead (\"Joystick: Simulated radio\" in the COMx menu), its\n"
    "                 8 sticks moving the same way and two of its switches flicking;\n";
constexpr const char* usage_tail =
    "                 press MONITOR to start reading them and MANUAL to stop\n"
    "  --language fr|en  the windows in French or in English for this run, whatever\n"
    "                 was chosen last in the Language menu (without it, that choice, or\n"
    "                 at the first start the system's language)\n"
    "  --reset-settings  forget what earlier runs remembered: the port and the protocol\n"
    "                 of each port, the recent servo setups, the monitored channel, the\n"
    "                 language and the places of the windows\n"
    "  FILE.vservo    a servo setup to open at start\n"
    "  FILE.vmodel    a model, every surface of it, to open at start\n"
    "  --print-template OUT.pdf MODEL.vmodel  write the model's template of servo arms\n"
    "                 and horns at true size as a PDF file, then end (no window)\n"
    "  --help         show this text\n"
    "  --version      show the version\n";

std::string usage() { return std::string(usage_head) + (joysticks_offered ? joystick_usage : "") + usage_tail; }

// Empty options tell the caller to exit, here with status 2 and the message on standard error;
// help and version use the same route with status 0 and standard output.
CommandLineResult refuse(const std::string& message) {
    return {std::nullopt, 2, "", "varnet-analyser: " + message + " (see 'varnet-analyser --help')\n"};
}

// A refusal of --print-template's words shows how they go.
CommandLineResult refuse_template(const std::string& message) {
    return {std::nullopt, 2, "", "varnet-analyser: " + message + "\n" + template_usage + "\n"};
}

// The two words after --print-template: the PDF to write, then the model to read.
std::optional<CommandLineResult> take_template_files(cli::OptionReader& reader, AnalyserOptions& options) {
    // A word that begins with a dash counts as missing, so "--print-template --port" is refused
    // instead of writing a PDF named "--port".
    const auto word = [&reader]() -> std::optional<std::string> {
        auto taken = reader.value();
        if (!taken || taken->empty() || taken->starts_with("-")) return std::nullopt;
        return taken;
    };
    const auto pdf = word();
    if (!pdf) return refuse_template("option --print-template needs the PDF file to write");
    const auto model = word();
    if (!model) return refuse_template("option --print-template needs the model file (MODEL.vmodel) after the PDF");
    options.print_template = TemplatePrintRequest{*pdf, *model};
    return std::nullopt;
}

// A setup or model file is known by its extension: the desktop's file managers hand over
// only files of those types, and a mistyped option is not taken for a file.
bool has_extension(const std::string& argument, std::string_view extension) {
    // The size must exceed the extension's, so a bare ".vmodel" with no name before it is not a
    // file, while "wing.vmodel" is.
    return !argument.starts_with("-") && argument.size() > extension.size() && argument.ends_with(extension);
}
bool is_setup_file(const std::string& argument) { return has_extension(argument, setup_file_extension); }
bool is_model_file(const std::string& argument) { return has_extension(argument, model_file_extension); }

// What --simulate can send: the serial protocols, and the joystick where the program
// reads joysticks (a simulated radio, not a protocol a port carries).
std::optional<Protocol> simulated_protocol_named(const std::string& name) {
    // The joystick is tested apart because protocol_named covers the protocols a port carries.
    // simulated_protocol_names makes the same addition, and the two must change together or a
    // refusal would list the wrong choices.
    if (joysticks_offered && name == traits_of(Protocol::joystick).name) return Protocol::joystick;
    return protocol_named(name);
}

std::string simulated_protocol_names() {
    return protocol_names() + (joysticks_offered ? ", " + std::string(traits_of(Protocol::joystick).name) : "");
}

// Takes the protocol given with --simulate; a refusal that names the choices for an
// unknown one.
std::optional<CommandLineResult> take_simulated_protocol(const std::string& name, AnalyserOptions& options) {
    // Overwrites what an earlier word chose, which lets a protocol word replace the default that a
    // bare --simulate has just stored.
    options.simulate = simulated_protocol_named(name);
    if (options.simulate) return std::nullopt;
    return refuse("option --simulate: '" + name + "' is not one of " + simulated_protocol_names());
}

}  // namespace

CommandLineResult parse_analyser_command_line(std::span<const std::string> args) {
    AnalyserOptions options;
    cli::OptionReader reader(args);
    // A bare --simulate may be followed by its protocol, as a word of its own.
    bool protocol_may_follow = false;
    while (!reader.done()) {
        const std::string name(reader.next_name());
        // Reads the flag and clears it in one step, so only the word directly after a bare
        // --simulate can be its protocol. In "--simulate --reset-settings crsf" the last word is
        // refused.
        const bool after_simulate = std::exchange(protocol_may_follow, false);
        // Help and version end the reading at once: mistakes in later words go unreported, while
        // one in an earlier word has already been refused.
        if (name == "--help" || name == "-h") return {std::nullopt, 0, usage(), ""};
        if (name == "--version") return {std::nullopt, 0, "varnet-analyser " VARNET_VERSION "\n", ""};
        if (name == "--simulate") {
            // "--simulate crsf" stores cable here and crsf on the next turn. "--simulate=crsf"
            // stores crsf directly and leaves the flag down, so a word after it is not read as a
            // protocol.
            protocol_may_follow = !reader.has_inline_value();
            const std::string protocol = reader.has_inline_value() ? reader.value().value_or("") : "cable";
            if (auto refusal = take_simulated_protocol(protocol, options)) return *refusal;
        } else if (after_simulate && !name.starts_with("-") && !is_setup_file(name) && !is_model_file(name)) {
            if (auto refusal = take_simulated_protocol(name, options)) return *refusal;
        } else if (name == "--language") {
            const auto code = reader.value();
            if (!code || code->empty()) return refuse("option --language needs one of " + language_codes());
            options.language = language_named(*code);
            if (!options.language)
                return refuse("option --language: '" + *code + "' is not one of " + language_codes());
        } else if (name == "--print-template") {
            // A second --print-template or a second file of one kind is refused, whereas a
            // repeated --port, --language or --simulate replaces the earlier value.
            if (options.print_template) return refuse_template("give --print-template once");
            if (auto refusal = take_template_files(reader, options)) return *refusal;
        } else if (name == "--reset-settings") {
            options.reset_settings = true;
        } else if (is_setup_file(name)) {
            if (options.setup_file) return refuse("give one servo setup file, not two");
            options.setup_file = name;
        } else if (is_model_file(name)) {
            if (options.model_file) return refuse("give one model file, not two");
            options.model_file = name;
        } else if (name == "--port") {
            const auto device = reader.value();
            if (!device || device->empty()) return refuse("option --port needs a device, for example /dev/ttyUSB0");
            options.port = *device;
        } else if (!name.starts_with("-")) {
            // Reached only by words that no earlier branch took, so this test has to stay below
            // the file and protocol branches.
            return refuse("'" + name +
                          "' is neither an option nor a servo setup or model file (FILE.vservo, FILE.vmodel)");
        } else {
            return refuse("unknown option '" + name + "'");
        }
    }
    if (options.simulate && options.port) return refuse("give either --port or --simulate, not both");
    // --language and --reset-settings are not refused beside --print-template. Without it, a setup
    // and a model may be given together, one of each.
    if (options.print_template && (options.port || options.simulate || options.setup_file || options.model_file)) {
        return refuse_template("--print-template writes a file and ends: give it without --port, --simulate or a "
                               "servo setup or model to open");
    }
    return {options, 0, "", ""};
}

}  // namespace varnet
