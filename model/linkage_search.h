// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The builder's question turned round: not "what does this linkage do?" but "which arm
// and horn holes, at which rest angles, give the surface the throws the plan asks for,
// with the most leverage?". A search over a grid of candidate linkages in a fixed
// airframe (surface length, servo place, servo torque). No window toolkit.

#include "model/linkage_parameters.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <variant>
#include <vector>

namespace varnet {

// Whole degrees, both ends included.
struct RestAngleRange {
    int from = 90;
    int to = 90;
};

struct LinkageSearchRequest {
    // The airframe: lv, hoff, voff and torq are used as they are; lc, lg, abc and ag are
    // each candidate's own.
    LinkageParameters airframe;
    std::vector<double> arm_holes;   // mm from the servo shaft; order and repeats do not matter
    std::vector<double> horn_holes;  // mm from the hinge
    RestAngleRange arm_rest;
    RestAngleRange horn_rest;
    double wanted_plus100 = 0;   // surface degrees at +100 % (servo angle 45), positive up
    double wanted_minus100 = 0;  // at -100 % (servo angle 135)
    double tolerance = 1.0;      // degrees either way, at each end
    std::size_t best_count = 10;
    unsigned threads = 0;  // 0: one a core
};

// Beyond this the search would take minutes and the grid is most likely a slip of the
// finger (a range typed as 0:3600); it is refused rather than cut short.
inline constexpr std::uint64_t max_search_candidates = 50'000'000;

// A candidate fits only when it solves at every one of these servo angles: the travel
// from +100 % to -100 % in steps of 5 degrees, a grid fine enough that a linkage cannot
// pass through a dead centre between two of them unseen.
inline constexpr std::array<double, 19> search_servo_angles{45,  50,  55,  60,  65,  70,  75,  80,  85, 90,
                                                            95,  100, 105, 110, 115, 120, 125, 130, 135};

struct LinkageCandidate {
    double lc = 0;
    double lg = 0;
    int abc = 0;
    int ag = 0;
    double surf_angle_plus100 = 0;
    double surf_angle_minus100 = 0;
    // The largest |gearing| (surface degrees per servo degree) over search_servo_angles:
    // where the servo has the least leverage, and so needs the most torque.
    double max_gearing = 0;

    friend bool operator==(const LinkageCandidate&, const LinkageCandidate&) = default;
};

// The linkage that comes nearest where none fits, and by how much it misses: the larger
// of its two misses, in degrees.
struct ClosestCandidate {
    LinkageCandidate candidate;
    double miss = 0;

    friend bool operator==(const ClosestCandidate&, const ClosestCandidate&) = default;
};

struct LinkageSearchResult {
    std::uint64_t candidates = 0;  // in the grid, each combination once
    // Least max_gearing first; equal leverage in order of lc, lg, abc, ag. At most
    // best_count.
    std::vector<LinkageCandidate> fits;
    // Set when nothing fits and some candidate solves at every servo angle.
    std::optional<ClosestCandidate> closest;
    bool cancelled = false;  // stopped before the whole grid was seen: what was found so far
};

// True when the candidate moves the surface the other way round at both ends from what
// was wanted (each of its angles of the other sign): asking with the two ends swapped,
// or reversing the servo, is then what the builder needs, not wider ranges.
bool turns_the_other_way(const LinkageSearchRequest& request, const LinkageCandidate& candidate);

// Called from the search's threads, one call at a time, at most a few hundred times a
// search, whatever the grid's size.
using SearchProgress = std::function<void(std::uint64_t done, std::uint64_t total)>;

// Why the request cannot be searched, in words for the person who typed it, or nothing.
std::optional<std::string> search_request_fault(const LinkageSearchRequest& request);

// Whatever else may refuse a value the search gives its candidates (a servo setup's
// ranges): each arm hole for lc, each horn hole for lg and the ends of the rest angle
// ranges for abc and ag, in that order. Returns the first refusal, or nothing.
using SearchValueCheck =
    std::function<std::optional<std::string>(LinkageParameter LinkageParameters::*parameter, double value)>;
std::optional<std::string> first_refused_search_value(const LinkageSearchRequest& request,
                                                      const SearchValueCheck& refusal);

// The fitting candidates of the grid, ranked; or why the request was refused. The result
// is the same for every thread count. A stop request ends the search within a few
// candidates of each thread.
std::variant<LinkageSearchResult, std::string> search_linkages(const LinkageSearchRequest& request,
                                                               std::stop_token stop = {},
                                                               const SearchProgress& progress = {});

}  // namespace varnet
