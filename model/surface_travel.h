// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A surface at the ends of its servo's travel, and left and right surfaces compared:
// what the model window's table, the model template and `varnet model` show.

#include "model/linkage_parameters.h"
#include "model/linkage_solver.h"
#include "model/surface_role.h"

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace varnet {

// The servo angle a command in percent of full travel gives: 45 degrees at +100 %, 90
// at 0, 135 at -100 %. A reversed servo turns the other way for the same command (its
// percent is the command's, negated).
double servo_angle_of_command(double command_percent, bool reverse);

// The surface at one command, solved from the rest pose. surf_angle and throw_mm are
// meaningful only when status is ok.
struct TravelEnd {
    SolveStatus status = SolveStatus::ok;
    double surf_angle = 0;  // degrees, positive when the trailing edge rises
    double throw_mm = 0;    // trailing edge above the hinge line
};

struct FullTravel {
    TravelEnd minus100;  // command -100 %
    TravelEnd plus100;   // command +100 %
};

// Each end solved on a state of its own, as `varnet linkage` solves the angle alone.
FullTravel full_travel(const LinkageParameters& params, bool reverse);

// The end that raises the trailing edge more, and the one that lowers it more: the
// same command for two surfaces whose servos turn the same way, opposite commands for
// a mirrored pair with one servo reversed.
struct UpAndDown {
    TravelEnd up;
    TravelEnd down;
};
// Nothing unless both ends are ok.
std::optional<UpAndDown> up_and_down(const FullTravel& travel);

// Up throw over down throw, both as distances: 20 mm up and 12 mm down is 1.67. Nothing
// unless both ends are ok, one above the hinge line and one below it.
std::optional<double> differential(const FullTravel& travel);

// A left and right pair matches when its up throws and its down throws agree within
// this; a difference above pair_mismatch_mm is shown as a fault.
inline constexpr double pair_matched_mm = 0.5;
inline constexpr double pair_mismatch_mm = 1.0;

// One left and right pair of one role stem.
struct PairComparison {
    std::size_t left = 0;   // indexes into the surfaces compared
    std::size_t right = 0;
    // False when either surface fails to solve at an end: then there is no difference.
    bool comparable = false;
    // The larger of |up throw left - up throw right| and |down throw left - down throw right|, mm.
    double throw_difference_mm = 0;
    std::optional<double> differential_left;
    std::optional<double> differential_right;
};

// Every pair among the surfaces: each left role with the right role of the same stem, the
// first left with the first right in order, the second with the second. A surface with
// no partner is in no pair. `roles` and `travels` are parallel.
std::vector<PairComparison> compare_pairs(std::span<const SurfaceRole> roles, std::span<const FullTravel> travels);

}  // namespace varnet
