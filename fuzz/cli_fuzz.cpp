// SPDX-License-Identifier: GPL-3.0-or-later
// The `varnet` command line under arbitrary arguments: each line of the input is one
// argument after the program name, run through run_varnet as main() runs it. Whatever
// the words, the command must answer with an exit status and, on a failure, a message on
// standard error, never an exception or a crash.
//
// `monitor`, `record` and `txsim` go on to open a port or to stream once their arguments
// are good, so they get arguments appended that name a device that does not exist (and,
// for `record`, a recording in a folder that does not exist): a good command line then
// ends at once with the open failing. Appended options win over earlier ones
// of the same name, and an option left without its value before them takes the first
// appended word and fails on it, so no input reaches a real device or runs on.
//
// `linkage` reads a setup file with --setup and writes one with --save-setup. A save is
// pointed the same way at a folder that does not exist, so that no input writes a file;
// a setup file that cannot be read or written ends the command with status 1.
//
// `model` reads the file it is given, and `design --setup` a setup; either that cannot be
// read ends with status 1 and one line. A design's grid is narrowed by appended options
// to one candidate, so that no input searches for long: its own hole lists and ranges
// are still read, and refused, first.
//
// No joysticks are handed in: `joysticks` ends with status 1 and says so, and
// `monitor --joystick` meets the appended --port and is refused as a bad combination.

#include "cli/varnet_command.h"
#include "fuzz/fuzz_target.h"

#include <algorithm>
#include <exception>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using varnet::fuzz::require;

constexpr std::string_view missing_device = "/varnet-fuzz-no-such-directory/port";
constexpr std::string_view missing_setup = "/varnet-fuzz-no-such-directory/fuzz.vservo";
constexpr std::string_view missing_recording = "/varnet-fuzz-no-such-directory/fuzz.csv";

std::vector<std::string> split_lines(std::string_view text) {
    std::vector<std::string> words;
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        words.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return words;
}

bool opens_a_device(const std::vector<std::string>& args) {
    return !args.empty() && (args.front() == "monitor" || args.front() == "record" || args.front() == "txsim");
}

void point_at_missing_device(std::vector<std::string>& args) {
    const std::string device(missing_device);
    if (args.front() == "monitor") {
        args.insert(args.end(), {"--port", device, "--ticks", "1"});
    } else if (args.front() == "record") {
        args.insert(args.end(), {"--port", device, "--seconds", "1", "--output", std::string(missing_recording)});
    } else {
        args.insert(args.end(), {"--device", device});
    }
}

bool names_a_file_to_read_or_write(const std::vector<std::string>& args) {
    if (args.empty()) return false;
    if (args.front() == "model") return true;
    if (args.front() != "linkage" && args.front() != "design") return false;
    return std::any_of(args.begin(), args.end(), [](const std::string& a) {
        return a.starts_with("--setup") || a.starts_with("--save-setup");
    });
}

void narrow_the_search(std::vector<std::string>& args) {
    args.insert(args.end(), {"--arm-holes", "10", "--horn-holes", "12", "--abc", "90:90", "--ag", "90:90"});
}

void point_saves_at_missing_folder(std::vector<std::string>& args) {
    const bool saves =
        std::any_of(args.begin(), args.end(), [](const std::string& a) { return a.starts_with("--save-setup"); });
    if (saves) args.insert(args.end(), {"--save-setup", std::string(missing_setup)});
}

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

Outcome run(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    int status = -1;
    try {
        status = varnet::cli::run_varnet(args, nullptr, out, err);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fuzz: run_varnet threw: %s\n", e.what());
        require(false, "no exception escapes run_varnet");
    }
    return {status, out.str(), err.str()};
}

void require_sound_outcome(const std::vector<std::string>& args, const Outcome& outcome) {
    switch (outcome.status) {
    case 0:
        require(!outcome.out.empty(), "a command that succeeds prints its result");
        break;
    case 1:
        if (names_a_file_to_read_or_write(args)) {
            require(outcome.out.empty(), "a file that fails prints nothing on standard output");
            require(std::count(outcome.err.begin(), outcome.err.end(), '\n') == 1,
                    "a file that fails is explained in one line");
            break;
        }
        if (args.front() == "joysticks") {
            // The harness hands in no joysticks, as a build without SDL2 has none.
            require(outcome.err.find("reads no joysticks") != std::string::npos,
                    "joysticks fails only for want of joysticks");
            break;
        }
        require(opens_a_device(args),
                "only monitor, record and txsim, or a file, fail after the arguments were accepted");
        require(outcome.err.find(missing_device) != std::string::npos,
                "a device failure names the device, which is the missing one");
        break;
    case 2:
        require(outcome.out.empty(), "bad arguments print nothing on standard output");
        require(!outcome.err.empty(), "bad arguments are explained on standard error");
        break;
    default: require(false, "the exit status is 0, 1 or 2");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // An empty input stands for no arguments at all.
    std::vector<std::string> args;
    if (size > 0) args = split_lines(std::string_view(reinterpret_cast<const char*>(data), size));
    if (opens_a_device(args)) point_at_missing_device(args);
    if (!args.empty() && args.front() == "linkage") point_saves_at_missing_folder(args);
    if (!args.empty() && args.front() == "design") narrow_the_search(args);
    require_sound_outcome(args, run(args));
    return 0;
}
