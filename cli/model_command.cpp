// SPDX-License-Identifier: GPL-3.0-or-later
#include "model_command.h"

#include "cli/arguments.h"
#include "cli/command_output.h"
#include "model/surface_travel.h"
#include "platform/number_format.h"
#include "setup/model_file.h"

#include <ostream>
#include <variant>

namespace varnet::cli {

namespace {

// Reads a model file and prints one CSV row per surface, solved at both ends of the servo's
// travel. Each surface is turned into a setup and then into linkage parameters, from which
// full_travel gives the two ends. The header is printed only once the whole file has been read, so
// a failure leaves standard output empty.
constexpr std::string_view usage =
    "usage: varnet model FILE\n"
    "\n"
    "Solves every surface of a model file (.vmodel) at both ends of its servo's travel\n"
    "and prints one CSV row per surface, in the file's order:\n"
    "  surface, role, channel, reverse  the surface's name (in double quotes when it holds\n"
    "                a comma, a double quote or a line break), role, channel and whether\n"
    "                its servo is reversed (true or false)\n"
    "  status_minus100, surf_angle_minus100, throw_minus100_mm  at the command -100 %\n"
    "                (servo angle 135 degrees, 45 when reversed): ok, arm_range or\n"
    "                unreachable, and where ok the surface angle in degrees (positive when\n"
    "                the trailing edge rises) and the trailing edge's height above the\n"
    "                hinge line in mm, as 'varnet linkage' prints them\n"
    "  status_plus100, surf_angle_plus100, throw_plus100_mm  the same at +100 %\n"
    "\n"
    "Exit status: 0 done; 1 the file could not be read; 2 bad arguments or not a valid\n"
    "model file. On 1 and 2 nothing is printed on standard output.\n";

// Ten columns: four that describe the surface, then two groups of three, one from each call of
// write_end, with -100 % first.
constexpr std::string_view header =
    "surface,role,channel,reverse,status_minus100,surf_angle_minus100,throw_minus100_mm,status_plus100,"
    "surf_angle_plus100,throw_plus100_mm";

struct ModelRequest {
    std::string file;
};

// The first argument is tested for a leading dash before the count, so a mistyped option is named
// as such. A file whose name starts with a dash has to be given with a path, such as
// ./-wing.vmodel.
std::variant<ModelRequest, std::string> parse_request(std::span<const std::string> args) {
    if (args.empty()) return "give the model file to solve: varnet model FILE";
    if (args.front().starts_with("-")) return "unknown option '" + args.front() + "' (see 'varnet model --help')";
    if (args.size() > 1) return "give one model file; '" + args[1] + "' is one too many";
    return ModelRequest{args.front()};
}

// Writes three fields whatever the status, each led by its comma. An end that is not ok gives its
// status and two empty fields, which keeps the later columns in place.
void write_end(std::ostream& out, const TravelEnd& end) {
    out << ',' << status_name(end.status) << ',';
    if (end.status == SolveStatus::ok) out << format_shortest(end.surf_angle);
    out << ',';
    if (end.status == SolveStatus::ok) out << format_shortest(end.throw_mm);
}

void write_row(std::ostream& out, const ModelSurface& surface) {
    // Fresh parameters for each surface, so nothing carries over from the row before.
    LinkageParameters params;
    apply_setup(setup_of_surface(surface), params);
    const FullTravel travel = full_travel(params, surface.reverse);
    out << csv_field(surface.name) << ',' << role_name(surface.role) << ',' << surface.channel << ','
        << (surface.reverse ? "true" : "false");
    write_end(out, travel.minus100);
    write_end(out, travel.plus100);
    out << '\n';
}

}  // namespace

int run_model_command(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
    auto parsed = read_request<ModelRequest>("model", usage, args, out, err, parse_request);
    if (auto* status = std::get_if<int>(&parsed)) return *status;
    // Held in a named variable because the loop below walks the surfaces inside it; they must
    // outlive the loop.
    const ModelReadResult read = read_model_file(std::get<ModelRequest>(parsed).file);
    if (const auto* error = std::get_if<SetupError>(&read)) return report_file_error("model", *error, err);
    out << header << '\n';
    for (const ModelSurface& surface : std::get<ModelProject>(read).surfaces) write_row(out, surface);
    return 0;
}

}  // namespace varnet::cli
