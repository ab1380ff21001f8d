// SPDX-License-Identifier: GPL-3.0-or-later
#include "design_command.h"

#include "cli/arguments.h"
#include "cli/interrupt_notifier.h"
#include "cli/linkage_command.h"
#include "model/linkage_search.h"
#include "platform/number_format.h"
#include "platform/wake_signal.h"
#include "setup/servo_setup.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <optional>
#include <ostream>
#include <thread>
#include <variant>
#include <vector>

namespace varnet::cli {

namespace {

// Turns wanted surface angles into a ranked table of linkages. The arguments become a request, the
// setup file, if one is named, gives the starting setup, and the airframe options are written over
// it before anything is checked or searched. The search runs on its own thread while the calling
// thread waits on one wake signal, raised by Ctrl-C and by the finished search alike. The table is
// written only once a result is in hand, so a refused or interrupted run leaves no half-written
// CSV.
constexpr std::string_view usage =
    "usage: varnet design --at-plus100 DEG --at-minus100 DEG --arm-holes MM,MM,...\n"
    "                     --horn-holes MM,MM,... [--abc FROM:TO] [--ag FROM:TO]\n"
    "                     [--tolerance DEG] [--top N] [--setup FILE] [--lv MM]\n"
    "                     [--hoff MM] [--voff MM] [--torq NCM]\n"
    "\n"
    "Finds the servo arm hole, control horn hole and rest angles that give the surface\n"
    "the wanted angles at both ends of the servo's travel, and prints the best as CSV:\n"
    "least gearing at the servo's weakest point first (the least torque it needs there).\n"
    "  --at-plus100 DEG   wanted surface angle at +100 % (servo angle 45), up positive\n"
    "  --at-minus100 DEG  wanted surface angle at -100 % (servo angle 135)\n"
    "  --arm-holes MM,... the servo arm's holes, mm from the shaft\n"
    "  --horn-holes MM,...  the control horn's holes, mm from the hinge\n"
    "  --abc FROM:TO      servo arm rest angles to try, whole degrees (default 90:90)\n"
    "  --ag FROM:TO       control horn rest angles to try, whole degrees (default 90:90)\n"
    "  --tolerance DEG    how far each end may miss (default 1)\n"
    "  --top N            how many to print, 1 to 1000 (default 10)\n"
    "  --setup FILE       take the surface length, the servo's place and torque from a\n"
    "                     servo setup file (.vservo); the options below override them\n"
    "  --lv MM            control surface length, hinge to trailing edge (default 100)\n"
    "  --hoff MM          servo shaft distance left of the hinge (default 200)\n"
    "  --voff MM          servo shaft distance below the hinge (default 0)\n"
    "  --torq NCM         servo torque in N.cm (default 40)\n"
    "\n"
    "A linkage fits when it solves at every servo angle from 45 to 135 in steps of 5 and\n"
    "both ends lie within the tolerance. When none fits, only the header is printed and\n"
    "standard error names the nearest and how far it misses.\n"
    "\n"
    "Exit status: 0 done; 1 a setup file could not be read; 2 bad arguments or an invalid\n"
    "setup file; 130 stopped by Ctrl-C. Only on 0 is anything printed on standard output.\n";

// write_table fills these columns by hand in this order; a column added or moved here has to
// change there too.
constexpr std::string_view header = "rank,lc,lg,abc,ag,surf_angle_plus100,surf_angle_minus100,max_gearing";

// The help text spells out both 10 and 1000, so a change to either constant needs one there as
// well.
constexpr size_t default_top = 10;
constexpr long long max_top = 1000;

// The optional angles and hole lists have no default: parse_request refuses a request that lacks
// one, which lets search_request dereference them without a check.
struct DesignRequest {
    std::optional<double> wanted_plus100, wanted_minus100;
    std::optional<std::vector<double>> arm_holes, horn_holes;
    RestAngleRange arm_rest, horn_rest;
    double tolerance = 1.0;
    size_t top = default_top;
    std::optional<std::string> setup_file;
    // The airframe options in order; applied over the setup file's values, if any.
    std::vector<std::pair<double SetupLinkage::*, double>> airframe;
};

// Ties an option's name to the setup member it sets, so parse_request needs no branch per option:
// a new row in the table is parsed like the others.
struct AirframeOption {
    std::string_view name;
    double SetupLinkage::*member;
};

constexpr std::array airframe_options{
    AirframeOption{"--lv", &SetupLinkage::lv},
    AirframeOption{"--hoff", &SetupLinkage::hoff},
    AirframeOption{"--voff", &SetupLinkage::voff},
    AirframeOption{"--torq", &SetupLinkage::torq},
};

// "FROM:TO" in whole degrees, or one angle alone.
std::optional<RestAngleRange> parse_rest_range(std::string_view text) {
    const auto colon = text.find(':');
    // Without a colon, substr(0, npos) is the whole text and `to` repeats `from`: "90" gives 90 to
    // 90, "80:100" gives 80 to 100.
    const auto from = parse_integer(text.substr(0, colon), 0, 360);
    const auto to = colon == std::string_view::npos ? from : parse_integer(text.substr(colon + 1), 0, 360);
    if (!from || !to) return std::nullopt;
    // The order of the two is not looked at here; take_option does that, with a message of its
    // own.
    return RestAngleRange{int(*from), int(*to)};
}

// Takes the value of one option that is not an airframe value; on a bad one, the message.
std::optional<std::string> take_option(const std::string& name, const std::string& text, DesignRequest& request) {
    // Gives refusals one form; --top 0, for instance, yields "option --top: '0' is not a whole
    // number from 1 to 1000".
    const auto not_a = [&](std::string_view what) {
        return "option " + name + ": '" + text + "' is not " + std::string(what);
    };
    if (name == "--setup") {
        if (text.empty()) return "option --setup needs a file name";
        request.setup_file = text;
    } else if (name == "--arm-holes" || name == "--horn-holes") {
        auto list = parse_number_list(text);
        // The list comes back either as numbers or as a fault in words, to which only the option's
        // name is added.
        if (auto* fault = std::get_if<std::string>(&list)) return "option " + name + ": " + *fault;
        (name == "--arm-holes" ? request.arm_holes : request.horn_holes) = std::get<std::vector<double>>(list);
    } else if (name == "--abc" || name == "--ag") {
        const auto range = parse_rest_range(text);
        if (!range) return not_a("a range FROM:TO of whole degrees from 0 to 360");
        // "100:80" reads well as two angles but spans none, so it is told apart from text that is
        // no range at all.
        if (range->from > range->to) return "option " + name + ": '" + text + "' starts above its end";
        (name == "--abc" ? request.arm_rest : request.horn_rest) = *range;
    } else if (name == "--top") {
        const auto top = parse_integer(text, 1, max_top);
        if (!top) return not_a("a whole number from 1 to " + std::to_string(max_top));
        request.top = size_t(*top);
    } else {
        // Only --tolerance, --at-plus100 and --at-minus100 are left by now. A name added to
        // other_options without a branch above would end up here and overwrite wanted_minus100.
        const auto number = parse_finite(text);
        if (!number) return not_a("a finite number");
        if (name == "--tolerance") {
            if (*number < 0) return not_a("a tolerance of 0 degrees or more");
            request.tolerance = *number;
        } else {
            (name == "--at-plus100" ? request.wanted_plus100 : request.wanted_minus100) = *number;
        }
    }
    return std::nullopt;
}

constexpr std::array other_options{"--at-plus100", "--at-minus100", "--arm-holes", "--horn-holes", "--abc",
                                   "--ag",         "--tolerance",   "--top",       "--setup"};

// Reads the arguments in one pass and stops at the first fault. The required options are checked
// after the loop, so they may come in whatever order, and a repeated option takes its last value.
std::variant<DesignRequest, std::string> parse_request(std::span<const std::string> args) {
    DesignRequest request;
    OptionReader reader(args);
    while (!reader.done()) {
        const std::string name(reader.next_name());
        const auto* airframe = std::find_if(airframe_options.begin(), airframe_options.end(),
                                            [&](const AirframeOption& o) { return o.name == name; });
        // The table holds C strings, but `name` is a std::string, so this compares the text and
        // not the pointers.
        const bool known = std::find(other_options.begin(), other_options.end(), name) != other_options.end();
        // Checked before the value is read, so that a mistyped option at the end of the line is
        // called unknown and not said to lack a value.
        if (!known && airframe == airframe_options.end()) {
            return "unknown option '" + name + "' (see 'varnet design --help')";
        }
        const auto text = reader.value();
        if (!text) return "option " + name + " needs a value";
        if (known) {
            if (auto fault = take_option(name, *text, request)) return *fault;
            continue;
        }
        // `airframe` points at a row of the table here: names in neither table were refused above,
        // and those in other_options have gone on to the next turn.
        const auto number = parse_finite(*text);
        if (!number) return "option " + name + ": '" + *text + "' is not a finite number";
        // The setup is not loaded yet, so the value waits as a member pointer and a number until
        // run_design_command writes it in.
        request.airframe.emplace_back(airframe->member, *number);
    }
    if (!request.wanted_plus100) return "give --at-plus100 DEG, the surface angle wanted at +100 %";
    if (!request.wanted_minus100) return "give --at-minus100 DEG, the surface angle wanted at -100 %";
    if (!request.arm_holes) return "give --arm-holes MM,MM,..., the servo arm's holes";
    if (!request.horn_holes) return "give --horn-holes MM,MM,..., the control horn's holes";
    return request;
}

// Leads back from a linkage parameter to the option that sets it, so that a refused value is
// reported under the name the user typed.
struct SearchedOption {
    LinkageParameter LinkageParameters::*parameter;
    std::string_view name;
};

// value_outside_setup_ranges dereferences what it finds here without a check, so each parameter
// that the search can set needs its row.
constexpr std::array searched_options{
    SearchedOption{&LinkageParameters::lc, "--arm-holes"},
    SearchedOption{&LinkageParameters::lg, "--horn-holes"},
    SearchedOption{&LinkageParameters::abc, "--abc"},
    SearchedOption{&LinkageParameters::ag, "--ag"},
};

// Every value the search will set must be one a servo setup may hold: a linkage found
// here is one the program can then save and load. Checked with the setup's own rules.
std::optional<std::string> value_outside_setup_ranges(const LinkageSearchRequest& search, const ServoSetup& setup) {
    // The setup comes first, with the airframe options already in it; the searched values are then
    // tried against that same setup.
    if (auto fault = check_setup(setup)) return *fault;
    return first_refused_search_value(search, [&](LinkageParameter LinkageParameters::*parameter, double value) {
        auto fault = refused_in_setup(setup, parameter, value);
        // No fault is passed on as it is; a fault gets the option's name in front.
        if (!fault) return fault;
        const auto option = std::find_if(searched_options.begin(), searched_options.end(),
                                         [&](const SearchedOption& o) { return o.parameter == parameter; });
        return std::optional<std::string>("option " + std::string(option->name) + ": " + *fault);
    });
}

LinkageSearchRequest search_request(const DesignRequest& request, const ServoSetup& setup) {
    LinkageSearchRequest search;
    apply_setup(setup, search.airframe);
    // Safe to dereference, as are the three optionals below, only for a request that parse_request
    // has returned.
    search.arm_holes = *request.arm_holes;
    search.horn_holes = *request.horn_holes;
    search.arm_rest = request.arm_rest;
    search.horn_rest = request.horn_rest;
    search.wanted_plus100 = *request.wanted_plus100;
    search.wanted_minus100 = *request.wanted_minus100;
    search.tolerance = request.tolerance;
    search.best_count = request.top;
    return search;
}

// The search on a thread of its own, so that Ctrl-C can stop it: the one wait ends
// either on the signal or when the search, done, notifies the same signal.
std::optional<std::variant<LinkageSearchResult, std::string>> search_until_interrupted(
    const LinkageSearchRequest& request) {
    // Declared before the notifier and so destroyed after it: the handler is detached before the
    // signal it would notify is gone.
    WakeSignal wake;
    InterruptNotifier notifier(wake);
    std::atomic<bool> finished{false};
    std::optional<std::variant<LinkageSearchResult, std::string>> outcome;
    std::stop_source stop;
    // Declared last, so that it is destroyed first: the jthread's destructor joins the search
    // before the outcome, the flag and the signal it uses go away.
    std::jthread search([&] {
        // The order matters: the outcome is stored first, then the flag, then the signal. The
        // waiting thread reads the outcome only after it has seen the flag, so the outcome itself
        // needs no lock.
        outcome = search_linkages(request, stop.get_token());
        finished = true;
        wake.notify();
    });
    // There is no deadline; a wait that returns false is simply taken up again.
    while (!wake.wait_until(std::chrono::steady_clock::time_point::max())) {
    }
    // The signal does not say who raised it, but the flag does. When Ctrl-C comes just as the
    // search ends, the finished result wins.
    if (finished) return outcome;
    // The search watches a token from this source and not the jthread's own, so the join alone
    // would not stop it. The return still waits until the search has ended.
    stop.request_stop();
    return std::nullopt;
}

// Two fixed decimals for a reader, 12.5 as "12.50 degrees"; the table prints the shortest form
// instead.
std::string degrees_words(double value) { return format_fixed(value, 2, ".") + " degrees"; }

void report_no_fit(const LinkageSearchRequest& request, const LinkageSearchResult& result, std::ostream& err) {
    // One sentence built up in pieces: each of the three ways out below adds its own advice and
    // the line end.
    err << "varnet design: no linkage of the " << result.candidates << " tried gives "
        << degrees_words(request.wanted_plus100) << " at +100 % and " << degrees_words(request.wanted_minus100)
        << " at -100 % within " << degrees_words(request.tolerance);
    if (!result.closest) {
        err << ", and none works over the whole travel; try other holes or wider rest angle ranges\n";
        return;
    }
    const LinkageCandidate& c = result.closest->candidate;
    err << "; the closest, lc " << format_shortest(c.lc) << " lg " << format_shortest(c.lg) << " abc " << c.abc
        << " ag " << c.ag << ", gives " << degrees_words(c.surf_angle_plus100) << " and "
        << degrees_words(c.surf_angle_minus100) << " and misses by " << degrees_words(result.closest->miss);
    // This advice takes the place of the general one below, as here the signs of a reversed
    // movement are what the user has to settle.
    if (turns_the_other_way(request, c)) {
        err << "; it moves the surface the other way round: swap the angles of --at-plus100 and --at-minus100, "
               "or reverse the servo\n";
        return;
    }
    err << "; widen the rest angle ranges or the tolerance\n";
}

void write_table(const LinkageSearchResult& result, std::ostream& out) {
    out << header << '\n';
    size_t rank = 0;
    // The rows keep the order of `fits`, and the rank only counts them from 1, so the sorting and
    // the cut to --top have to be done before this.
    for (const LinkageCandidate& c : result.fits) {
        out << ++rank << ',' << format_shortest(c.lc) << ',' << format_shortest(c.lg) << ',' << c.abc << ',' << c.ag
            << ',' << format_shortest(c.surf_angle_plus100) << ',' << format_shortest(c.surf_angle_minus100) << ','
            << format_shortest(c.max_gearing) << '\n';
    }
}

}  // namespace

int run_design_command(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
    auto parsed = read_request<DesignRequest>("design", usage, args, out, err, parse_request);
    if (auto* status = std::get_if<int>(&parsed)) return *status;
    const DesignRequest& request = std::get<DesignRequest>(parsed);

    auto start = starting_setup("design", request.setup_file, err);
    if (auto* status = std::get_if<int>(&start)) return *status;
    ServoSetup& setup = std::get<ServoSetup>(start);
    // After the file is loaded and before search_request reads the setup, so that --lv 80 replaces
    // the file's length in the check and in the search alike.
    for (const auto& [member, value] : request.airframe) setup.linkage.*member = value;
    const LinkageSearchRequest search = search_request(request, setup);
    if (auto fault = value_outside_setup_ranges(search, setup)) {
        err << "varnet design: " << *fault << '\n';
        return 2;
    }
    const auto outcome = search_until_interrupted(search);
    if (!outcome) {
        err << "varnet design: stopped by Ctrl-C before the search was done; nothing printed\n";
        return 130;
    }
    // A string is the search refusing the request, which ends with status 2; a search that ran and
    // found nothing goes on below and ends with 0.
    if (auto* refusal = std::get_if<std::string>(&*outcome)) {
        err << "varnet design: " << *refusal << '\n';
        return 2;
    }
    const auto& result = std::get<LinkageSearchResult>(*outcome);
    write_table(result, out);
    // The header is already on `out` by now, so a script reads an empty table while the
    // explanation goes to `err`.
    if (result.fits.empty()) report_no_fit(search, result, err);
    return 0;
}

}  // namespace varnet::cli
