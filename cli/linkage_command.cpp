// SPDX-License-Identifier: GPL-3.0-or-later
#include "linkage_command.h"

#include "cli/arguments.h"
#include "cli/command_output.h"
#include "model/linkage_readings.h"
#include "model/linkage_solver.h"
#include "model/servo_load.h"
#include "platform/number_format.h"
#include "setup/servo_setup.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <ostream>
#include <variant>
#include <vector>

namespace varnet::cli {

namespace {

// Parses the arguments of `varnet linkage` into a request, settles the geometry from it, and then
// writes a CSV table, a setup file, or both. Parsing only collects: geometry options wait in a
// list until the setup file or the built-in parameters have been applied, so an option overrides
// the file wherever it stands on the command line. One LinkageState and one ReadingRecorder then
// serve every row of the table, so the order of the angles is also the order of the solves. Bad
// arguments, an unreadable file and a failed save each end the command before the table is begun.
constexpr std::string_view usage =
    "usage: varnet linkage [--setup FILE] [--lc MM] [--lg MM] [--abc DEG] [--ag DEG]\n"
    "                      [--lv MM] [--hoff MM] [--voff MM] [--torq NCM] [--readouts]\n"
    "                      [--statics] [--speed KMH --span MM [--density KG_M3]\n"
    "                      [--hinge-factor K]]\n"
    "                      [--save-setup FILE [--name TEXT]]\n"
    "                      (--angle DEG [--angle DEG ...] | --sweep)\n"
    "\n"
    "Solves the servo linkage and prints one CSV row per servo angle (90 is the centre).\n"
    "  --setup FILE  start from a servo setup file (.vservo); the options below\n"
    "                override single values of it\n"
    "  --lc MM       servo arm length, shaft to rod hole (default 20)\n"
    "  --lg MM       control horn length, hinge to rod hole (default 30)\n"
    "  --abc DEG     servo arm rest angle (default 90)\n"
    "  --ag DEG      control horn rest angle (default 90)\n"
    "  --lv MM       control surface length, hinge to trailing edge (default 100)\n"
    "  --hoff MM     servo shaft distance left of the hinge (default 200)\n"
    "  --voff MM     servo shaft distance below the hinge (default 0)\n"
    "  --torq NCM    servo torque in N.cm (default 40)\n"
    "  --angle DEG   a servo angle to solve; repeat for more, solved in order\n"
    "  --sweep       the chart's sweep: 45 to 135 degrees in steps of 0.1\n"
    "  --readouts    add the main window's read-out texts as columns\n"
    "  --statics     add the exact statics: gearing (surface degrees per servo degree),\n"
    "                horn_torque_exact_ncm, rod_force_n and dead_centre (horn, arm, none)\n"
    "  --speed KMH   airspeed; with --span adds the air load on the surface:\n"
    "                hinge_moment_ncm, servo_torque_needed_ncm, torque_margin (implies\n"
    "                --statics)\n"
    "  --span MM     span of the control surface\n"
    "  --density KG_M3  air density, 0.3 to 1.5 (default 1.225, sea level)\n"
    "  --hinge-factor K  calibrates the flat-plate hinge moment (default 1)\n"
    "  --save-setup FILE  write this geometry as a servo setup file (with --setup, the\n"
    "                file's other members too); --angle and --sweep are then optional\n"
    "  --name TEXT   the name of the setup that --save-setup writes\n"
    "\n"
    "Exit status: 0 done; 1 a setup file could not be read or written; 2 bad arguments\n"
    "or an invalid setup file. On 1 and 2 nothing is printed on standard output.\n";

// Both lists start with a comma because they are appended straight to the header line. Their order
// must match the order in which write_load_fields writes the values.
constexpr std::string_view statics_header = ",gearing,horn_torque_exact_ncm,rod_force_n,dead_centre";
constexpr std::string_view air_load_header = ",hinge_moment_ncm,servo_torque_needed_ncm,torque_margin";

// Sixteen columns: write_row fills the first five from the angle and the solve status, and the
// other eleven from its `solved` array. A column added here needs its value at the same place
// there.
constexpr std::string_view header =
    "servo_angle,status,input_deg,input_percent,input_us,surf_angle,throw_mm,torque_ratio,"
    "torque_ncm,edge_force_n,arm_tip_x,arm_tip_y,horn_tip_x,horn_tip_y,surf_tip_x,surf_tip_y";

// The main window's read-outs in the order of the extra columns. The column names are
// those the table has always had: scripts read them.
constexpr std::array reading_columns{
    std::pair{Reading::input_degrees, "ac_label"},  std::pair{Reading::input_percent, "ac_perc_label"},
    std::pair{Reading::input_micros, "ac_micro_label"}, std::pair{Reading::surface_angle, "avolet_label"},
    std::pair{Reading::surface_throw, "DebatV"},    std::pair{Reading::edge_force, "Force_label"},
    std::pair{Reading::servo_torque, "Torq_label"},
};

// Keeps the last value each reading was given, as the main window's read-outs would.
class ReadingRecorder {
public:
    void record(Reading reading, double value) { last_[static_cast<size_t>(reading)] = value; }
    // Hands record() to show_solve_readings as a callback. A reading that the callback is not
    // given for this solve keeps the value of an earlier one, so a read-out column can repeat an
    // older row's value.
    void record_solve(const LinkageParameters& params, const LinkageState& state, SolveStatus status) {
        show_solve_readings(params, state, status, [this](Reading reading, double value) { record(reading, value); });
    }
    // A reading that was never recorded gives an empty text, which leaves its column blank but
    // still present.
    std::string text(Reading reading) const {
        const auto& value = last_[static_cast<size_t>(reading)];
        return value ? reading_text(reading, *value, ".") : std::string();
    }

private:
    // Indexed by the numeric value of Reading but sized by the number of columns, so each reading
    // recorded must have a value below that count. A new enumerator needs its entry in
    // reading_columns too, or the index runs past the end.
    std::array<std::optional<double>, reading_columns.size()> last_{};
};

// The result of parsing, with `params` still at its built-in values. run_linkage_command fills
// `params` in later, so code that runs before that must not take it for the final geometry.
struct LinkageRequest {
    LinkageParameters params;
    std::vector<double> angles;
    bool sweep = false;
    bool readouts = false;
    bool statics = false;
    // The air load's inputs as given; the load is tabulated when speed and span are.
    std::optional<double> speed_kmh, span_mm, density, hinge_factor;
    std::optional<std::string> setup_file;
    std::optional<std::string> save_file;
    std::optional<std::string> name;
    // The geometry options in order; applied over the setup file's values, if any.
    std::vector<std::pair<LinkageParameter LinkageParameters::*, double>> geometry;
};

// The switch has no default label, so a compiler that checks enum switches can point out a new
// enumerator. The empty string after it covers a value outside the three cases.
const char* dead_centre_name(DeadCentre dead_centre) {
    switch (dead_centre) {
    case DeadCentre::none: return "none";
    case DeadCentre::horn: return "horn";
    case DeadCentre::arm: return "arm";
    }
    return "";
}

// Testing the speed alone is enough, because air_load_options_fault refuses a speed without a span
// and a span without a speed.
bool wants_air_load(const LinkageRequest& request) { return request.speed_kmh.has_value(); }
// An air load brings the statics columns with it, since air_load takes the statics as an input.
bool wants_statics(const LinkageRequest& request) { return request.statics || wants_air_load(request); }

// Density and hinge factor fall back on the values a fresh AirLoadInputs holds, so their defaults
// are kept in one place. The zeros for speed and span are not reached from write_load_fields,
// which calls this only when an air load was asked for.
AirLoadInputs air_load_inputs(const LinkageRequest& request) {
    AirLoadInputs inputs;
    inputs.speed_kmh = request.speed_kmh.value_or(0.0);
    inputs.span_mm = request.span_mm.value_or(0.0);
    inputs.density = request.density.value_or(inputs.density);
    inputs.hinge_factor = request.hinge_factor.value_or(inputs.hinge_factor);
    return inputs;
}

// The statics and air-load fields of a row; empty where the pose is not valid.
void write_load_fields(std::ostream& out, const LinkageRequest& request, const LinkageState& s) {
    if (!wants_statics(request)) return;
    // Four statics fields, plus three for the air load. The count must follow the two header
    // lists: with --statics alone, a pose that is not valid ends in four bare commas, which keeps
    // the row as wide as the header.
    const size_t count = wants_air_load(request) ? 7 : 4;
    if (solve_status(s) != SolveStatus::ok) {
        out << std::string(count, ',');
        return;
    }
    const LinkageStatics statics = linkage_statics(request.params, s);
    out << ',' << format_shortest(statics.gearing) << ',' << format_shortest(statics.horn_torque_exact_ncm) << ','
        << format_shortest(statics.rod_force_n) << ',' << dead_centre_name(statics.dead_centre);
    if (!wants_air_load(request)) return;
    const AirLoad load = air_load(air_load_inputs(request), request.params, s, statics);
    out << ',' << format_shortest(load.hinge_moment_ncm) << ',' << format_shortest(load.servo_torque_needed_ncm) << ','
        << format_shortest(load.torque_margin);
}

// The optional groups follow in the order in which write_table prints their headers: the sixteen
// fixed fields, the read-outs, then the statics and the air load.
void write_row(std::ostream& out, double angle, const LinkageRequest& request, const LinkageState& s,
               const ReadingRecorder& readings) {
    const SolveStatus status = solve_status(s);
    const InputSignal input = input_signal(angle);
    out << format_shortest(angle) << ',' << status_name(status);
    // The input signal depends on the servo angle alone, so these three fields are filled even
    // when the linkage has no valid pose.
    for (double v : {input.degrees, input.percent, input.micros}) out << ',' << format_shortest(v);
    // The order is that of the header from surf_angle to surf_tip_y.
    const std::array solved{s.surf_angle, surface_throw(request.params, s), s.torque_ratio, s.torque_out,
                            s.edge_force, s.arm_tip_x, s.arm_tip_y, s.horn_tip_x, s.horn_tip_y,
                            s.surf_tip_x, s.surf_tip_y};
    for (double v : solved) {
        // The comma goes out before the status is tested, so a pose that is not valid leaves
        // eleven empty fields instead of a shorter row.
        out << ',';
        if (status == SolveStatus::ok) out << format_shortest(v);
    }
    if (request.readouts) {
        for (const auto& [reading, name] : reading_columns) out << ',' << readings.text(reading);
    }
    write_load_fields(out, request, s);
    out << '\n';
}

// Ties an option to the parameter it sets. Despite the name, the angles and the torque are listed
// this way too, with `positive` false, so zero and negative values are accepted for them as for
// the two offsets.
struct LengthOption {
    std::string_view name;
    LinkageParameter LinkageParameters::*parameter;
    bool positive;  // a length that must be greater than zero
};

constexpr std::array parameter_options{
    LengthOption{"--lc", &LinkageParameters::lc, true},     LengthOption{"--lg", &LinkageParameters::lg, true},
    LengthOption{"--lv", &LinkageParameters::lv, true},     LengthOption{"--abc", &LinkageParameters::abc, false},
    LengthOption{"--ag", &LinkageParameters::ag, false},    LengthOption{"--hoff", &LinkageParameters::hoff, false},
    LengthOption{"--voff", &LinkageParameters::voff, false}, LengthOption{"--torq", &LinkageParameters::torq, false},
};

// The air load's options: what each value must be, as said in a refusal.
struct LoadOption {
    std::string_view name;
    std::optional<double> LinkageRequest::*member;
    bool (*accepts)(double);
    std::string_view wanted;
};

// The lambdas capture nothing, so they convert to plain function pointers and the table can be
// constexpr. Both ends of the density range are accepted; a span of 0 passes, while a hinge factor
// of 0 is refused.
constexpr std::array load_options{
    LoadOption{"--speed", &LinkageRequest::speed_kmh, [](double v) { return v >= 0; },
               "an airspeed in km/h of 0 or more"},
    LoadOption{"--span", &LinkageRequest::span_mm, [](double v) { return v >= 0; }, "a span in mm of 0 or more"},
    LoadOption{"--density", &LinkageRequest::density, [](double v) { return v >= 0.3 && v <= 1.5; },
               "an air density in kg/m3 from 0.3 to 1.5"},
    LoadOption{"--hinge-factor", &LinkageRequest::hinge_factor, [](double v) { return v > 0; },
               "a hinge-moment factor greater than 0"},
};

// What is missing among the air load's options, or nothing.
std::optional<std::string> air_load_options_fault(const LinkageRequest& request) {
    // True when exactly one of the two was given. Past this test, a missing speed means that the
    // span is missing as well, which is why the next test looks at the speed only. With just
    // --density 1.1 the second message is returned; with --speed 60 --density 1.1 it is the first.
    if (request.speed_kmh.has_value() != request.span_mm.has_value()) {
        return "--speed and --span go together: give both for the air load";
    }
    if ((request.density || request.hinge_factor) && !request.speed_kmh) {
        return "--density and --hinge-factor refine the air load: give --speed KMH and --span MM too";
    }
    return std::nullopt;
}

// The options that name a file or the setup's name: their value, kept as given.
std::optional<std::string> LinkageRequest::*text_option(std::string_view name) {
    if (name == "--setup") return &LinkageRequest::setup_file;
    if (name == "--save-setup") return &LinkageRequest::save_file;
    if (name == "--name") return &LinkageRequest::name;
    return nullptr;
}

// Reads the arguments; on a bad one returns the message for standard error.
std::variant<LinkageRequest, std::string> parse_request(std::span<const std::string> args) {
    LinkageRequest request;
    OptionReader reader(args);
    while (!reader.done()) {
        const std::string name(reader.next_name());
        if (name == "--sweep") {
            request.sweep = true;
            continue;
        }
        if (name == "--readouts") {
            request.readouts = true;
            continue;
        }
        if (name == "--statics") {
            request.statics = true;
            continue;
        }
        // All three lookups come before the value is read, so an unknown name is reported as
        // unknown even when nothing follows it.
        const auto* parameter = std::find_if(parameter_options.begin(), parameter_options.end(),
                                             [&](const LengthOption& o) { return o.name == name; });
        const auto text_member = text_option(name);
        const auto* load_option = std::find_if(load_options.begin(), load_options.end(),
                                               [&](const LoadOption& o) { return o.name == name; });
        if (name != "--angle" && parameter == parameter_options.end() && text_member == nullptr &&
            load_option == load_options.end()) {
            return "unknown option '" + name + "' (see 'varnet linkage --help')";
        }
        const auto text = reader.value();
        if (!text) return "option " + name + " needs a value";
        if (text_member != nullptr) {
            // An empty --name is allowed and counts as given, so save_setup writes an empty name
            // instead of keeping the one from the setup file.
            if (text->empty() && name != "--name") return "option " + name + " needs a file name";
            // A repeated text option overwrites the earlier value, as a repeated air-load option
            // does below. Repeated angles add up instead, one row each.
            request.*text_member = *text;
            continue;
        }
        const auto number = parse_finite(*text);
        if (!number) return "option " + name + ": '" + *text + "' is not a finite number";
        if (name == "--angle") {
            request.angles.push_back(*number);
            continue;
        }
        if (load_option != load_options.end()) {
            if (!load_option->accepts(*number)) {
                return "option " + name + ": '" + *text + "' is not " + std::string(load_option->wanted);
            }
            request.*(load_option->member) = *number;
            continue;
        }
        // The flags, the text options, --angle and the air-load options have all been dealt with
        // above, so `parameter` points at a real entry here and may be dereferenced.
        if (parameter->positive && !(*number > 0)) {
            return "option " + name + ": '" + *text + "' is not a positive length in mm";
        }
        // Kept in the order given and applied in that order later, so the last of a repeated
        // option wins: --lc 20 --lc 25 gives 25.
        request.geometry.emplace_back(parameter->parameter, *number);
    }
    // Checks that compare options with each other wait until the loop is done, because the options
    // may come in any order.
    if (auto fault = air_load_options_fault(request)) return *fault;
    if (request.sweep && !request.angles.empty()) return "give either --angle or --sweep, not both";
    if (request.name && !request.save_file) {
        return "--name names the setup that --save-setup writes: give --save-setup FILE too";
    }
    if (!request.sweep && request.angles.empty() && !request.save_file) {
        return "give at least one --angle DEG, or --sweep, or --save-setup FILE";
    }
    return request;
}

// The setup to start from: the file's, else that of the built-in parameters. Or the exit
// status, after the message, when the file cannot be read or is invalid.
std::variant<ServoSetup, int> starting_setup(const LinkageRequest& request, std::ostream& err) {
    // The request's parameters are still the built-in ones here, as the geometry options have not
    // been applied yet.
    if (!request.setup_file) return setup_of(request.params, ServoSetup{}.channel);
    auto read = read_setup_file(*request.setup_file);
    if (auto* setup = std::get_if<ServoSetup>(&read)) return std::move(*setup);
    return report_file_error("linkage", std::get<SetupError>(read), err);
}

// Writes the request's geometry over `base`, which keeps the rest (name, notes, scale,
// channel, members this program does not know). Returns the exit status on failure.
std::optional<int> save_setup(const LinkageRequest& request, ServoSetup base, std::ostream& err) {
    // The request's parameters must already hold the final geometry, with file and options merged.
    // The load is taken from `base`, so the speed, span, density and hinge factor given as options
    // shape the table but are not written to the file.
    ServoSetup setup = setup_of(request.params, base.channel);
    setup.name = request.name.value_or(std::move(base.name));
    setup.notes = std::move(base.notes);
    setup.unknown_members = std::move(base.unknown_members);
    setup.load = base.load;
    if (auto failure = save_setup_file(*request.save_file, setup)) return report_file_error("linkage", *failure, err);
    return std::nullopt;
}

void write_table(const LinkageRequest& request, std::ostream& out) {
    // The same order as the program: the rest layout once, then each angle on that state.
    LinkageState state;
    ReadingRecorder readings;
    // Must come before the first solve, which starts from this state. Resetting it for each angle
    // would break the sequence described above.
    rest_layout(request.params, state);
    // Recorded once before any solve, so the torque read-out has a value from the first row on,
    // even if that row has no valid pose.
    readings.record(Reading::servo_torque, request.params.torq.value);
    out << header;
    if (request.readouts) {
        for (const auto& [reading, name] : reading_columns) out << ',' << name;
    }
    if (wants_statics(request)) out << statics_header;
    if (wants_air_load(request)) out << air_load_header;
    out << '\n';
    if (request.sweep) {
        // The callback holds `state` by reference, the same object the sweep is given, so each row
        // shows the state as it stands at that angle.
        sweep_servo_travel(request.params, state, [&](double angle) {
            readings.record_solve(request.params, state, solve_status(state));
            write_row(out, angle, request, state, readings);
        });
    }
    for (double angle : request.angles) {
        state.servo_angle = angle;
        // solve_linkage runs as an argument, so it is finished before record_solve reads `state`
        // through its reference.
        readings.record_solve(request.params, state, solve_linkage(request.params, state));
        write_row(out, angle, request, state, readings);
    }
}

}  // namespace

int run_linkage_command(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
    auto parsed = read_request<LinkageRequest>("linkage", usage, args, out, err, parse_request);
    if (auto* status = std::get_if<int>(&parsed)) return *status;
    LinkageRequest& request = std::get<LinkageRequest>(parsed);

    auto start = starting_setup(request, err);
    if (auto* status = std::get_if<int>(&start)) return *status;
    ServoSetup& setup = std::get<ServoSetup>(start);
    apply_setup(setup, request.params);
    // Has to follow apply_setup, which would otherwise put the file's values over the options.
    // With lc 25 in the file and --lc 30 given, the table and the saved file both use 30.
    for (const auto& [parameter, value] : request.geometry) (request.params.*parameter).value = value;
    // Saved before any row is printed, so that a failed save leaves standard output empty.
    if (request.save_file) {
        // `setup` is moved from here and must not be read afterwards; its geometry is already in
        // the request's parameters.
        if (auto failed = save_setup(request, std::move(setup), err)) return *failed;
    }
    // With --save-setup alone there are no angles, so not even the header is printed.
    if (request.sweep || !request.angles.empty()) write_table(request, out);
    return 0;
}

}  // namespace varnet::cli
