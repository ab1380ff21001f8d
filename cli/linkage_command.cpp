#include "linkage_command.h"

#include "cli/arguments.h"
#include "model/linkage_solver.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <charconv>
#include <optional>
#include <ostream>
#include <variant>
#include <vector>

namespace varnet::cli {

namespace {

constexpr std::string_view usage =
    "usage: varnet linkage [--lc MM] [--lg MM] [--abc DEG] [--ag DEG] [--lv MM]\n"
    "                      [--hoff MM] [--voff MM] [--torq NCM] [--readouts]\n"
    "                      (--angle DEG [--angle DEG ...] | --sweep)\n"
    "\n"
    "Solves the servo linkage and prints one CSV row per servo angle (90 is the centre).\n"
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
    "  --readouts    add the main window's read-out texts as columns\n";

constexpr std::string_view header =
    "servo_angle,status,input_deg,input_percent,input_us,surf_angle,throw_mm,torque_ratio,"
    "torque_ncm,edge_force_n,arm_tip_x,arm_tip_y,horn_tip_x,horn_tip_y,surf_tip_x,surf_tip_y";

// The main window's read-outs in the order of the extra columns.
constexpr std::array readout_columns{
    std::pair{Readout::ac_label, "ac_label"},         std::pair{Readout::ac_perc_label, "ac_perc_label"},
    std::pair{Readout::ac_micro_label, "ac_micro_label"}, std::pair{Readout::avolet_label, "avolet_label"},
    std::pair{Readout::DebatV, "DebatV"},             std::pair{Readout::Force_label, "Force_label"},
    std::pair{Readout::Torq_label, "Torq_label"},
};

// Keeps the last value each read-out was given, as the main window's labels would.
class ReadoutRecorder : public LinkageHooks {
public:
    void show_readout(Readout readout, double value) override { last_[static_cast<size_t>(readout)] = value; }
    std::string text(Readout readout) const {
        const auto& value = last_[static_cast<size_t>(readout)];
        return value ? readout_text(readout, *value, ".") : std::string();
    }

private:
    std::array<std::optional<double>, readout_columns.size()> last_{};
};

struct LinkageRequest {
    LinkageParameters params;
    std::vector<double> angles;
    bool sweep = false;
    bool readouts = false;
};

std::string shortest(double value) {
    char text[32];
    auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    return std::string(text, end);
}

const char* status_name(SolveStatus status) {
    switch (status) {
    case SolveStatus::ok: return "ok";
    case SolveStatus::arm_range: return "arm_range";
    case SolveStatus::unreachable: return "unreachable";
    }
    return "";
}

void write_row(std::ostream& out, double angle, const LinkageRequest& request, const LinkageState& s,
               const ReadoutRecorder& readouts) {
    const SolveStatus status = solve_status(s);
    const InputSignal input = input_signal(angle);
    out << shortest(angle) << ',' << status_name(status);
    for (double v : {input.degrees, input.percent, input.micros}) out << ',' << shortest(v);
    const std::array solved{s.surf_angle, surface_throw(request.params, s), s.torque_ratio, s.torque_out,
                            s.edge_force, s.arm_tip_x, s.arm_tip_y, s.horn_tip_x, s.horn_tip_y,
                            s.surf_tip_x, s.surf_tip_y};
    for (double v : solved) {
        out << ',';
        if (status == SolveStatus::ok) out << shortest(v);
    }
    if (request.readouts) {
        for (const auto& [readout, name] : readout_columns) out << ',' << readouts.text(readout);
    }
    out << '\n';
}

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
        const auto* parameter = std::find_if(parameter_options.begin(), parameter_options.end(),
                                             [&](const LengthOption& o) { return o.name == name; });
        if (name != "--angle" && parameter == parameter_options.end()) {
            return "unknown option '" + name + "' (see 'varnet linkage --help')";
        }
        const auto text = reader.value();
        if (!text) return "option " + name + " needs a value";
        const auto number = parse_finite(*text);
        if (!number) return "option " + name + ": '" + *text + "' is not a finite number";
        if (name == "--angle") {
            request.angles.push_back(*number);
            continue;
        }
        if (parameter->positive && !(*number > 0)) {
            return "option " + name + ": '" + *text + "' is not a positive length in mm";
        }
        (request.params.*(parameter->parameter)).value = *number;
    }
    if (request.sweep && !request.angles.empty()) return "give either --angle or --sweep, not both";
    if (!request.sweep && request.angles.empty()) return "give at least one --angle DEG, or --sweep";
    return request;
}

}  // namespace

int run_linkage_command(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
    auto parsed = read_request<LinkageRequest>("linkage", usage, args, out, err, parse_request);
    if (auto* status = std::get_if<int>(&parsed)) return *status;
    const LinkageRequest& request = std::get<LinkageRequest>(parsed);

    // The same order as the program: the rest layout once, then each angle on that state.
    LinkageState state;
    ReadoutRecorder readouts;
    rest_layout(request.params, state, &readouts);
    out << header;
    if (request.readouts) {
        for (const auto& [readout, name] : readout_columns) out << ',' << name;
    }
    out << '\n';
    if (request.sweep) {
        sweep_servo_travel(request.params, state, &readouts,
                           [&](double angle) { write_row(out, angle, request, state, readouts); });
    }
    for (double angle : request.angles) {
        state.servo_angle = angle;
        solve_linkage(request.params, state, &readouts);
        write_row(out, angle, request, state, readouts);
    }
    return 0;
}

}  // namespace varnet::cli
