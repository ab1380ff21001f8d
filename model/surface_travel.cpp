// SPDX-License-Identifier: GPL-3.0-or-later
#include "surface_travel.h"

#include <algorithm>
#include <cmath>

namespace varnet {

namespace {

// The servo's half travel: 100 % turns it this many degrees from the centre.
constexpr double degrees_per_percent = 45.0 / 100.0;
constexpr double centre_angle = 90.0;

// Each end is solved on a fresh state, so neither depends on the other. rest_layout must come
// first: it sets the servo shaft and rod length that solve_linkage reads. After a failed solve
// only the status is meaningful.
TravelEnd travel_end(const LinkageParameters& params, double servo_angle) {
    LinkageState state;
    rest_layout(params, state);
    state.servo_angle = servo_angle;
    TravelEnd end;
    end.status = solve_linkage(params, state);
    if (end.status == SolveStatus::ok) {
        end.surf_angle = state.surf_angle;
        end.throw_mm = surface_throw(params, state);
    }
    return end;
}

// The k-th surface (from 0) whose role is `role`, or nothing.
std::optional<std::size_t> nth_of_role(std::span<const SurfaceRole> roles, SurfaceRole role, std::size_t k) {
    for (std::size_t i = 0; i < roles.size(); ++i) {
        if (roles[i] != role) continue;
        // k counts the matches still to be skipped: with k = 1 and matches at 0 and 2, index 0
        // lowers k to 0 and index 2 is returned.
        if (k == 0) return i;
        --k;
    }
    return std::nullopt;
}

// Both indices are places in the list of roles, so travels must follow the same order and be as
// long.
PairComparison compared(std::size_t left, std::size_t right, std::span<const FullTravel> travels) {
    PairComparison pair;
    pair.left = left;
    pair.right = right;
    pair.differential_left = differential(travels[left]);
    pair.differential_right = differential(travels[right]);
    const auto left_ends = up_and_down(travels[left]);
    const auto right_ends = up_and_down(travels[right]);
    pair.comparable = left_ends && right_ends;
    if (pair.comparable) {
        // Up is compared with up and down with down, whichever command gave them. Throws of 12 and
        // -10 against 11 and -13 differ by 1 and 3, so the result is 3.
        pair.throw_difference_mm = std::max(std::abs(left_ends->up.throw_mm - right_ends->up.throw_mm),
                                            std::abs(left_ends->down.throw_mm - right_ends->down.throw_mm));
    }
    return pair;
}

}  // namespace

double servo_angle_of_command(double command_percent, bool reverse) {
    const double servo_percent = reverse ? -command_percent : command_percent;
    // +100 % gives 90 - 45 = 45 degrees and -100 % gives 135; reverse swaps the two. Nothing is
    // clamped.
    return centre_angle - servo_percent * degrees_per_percent;
}

FullTravel full_travel(const LinkageParameters& params, bool reverse) {
    return {travel_end(params, servo_angle_of_command(-100, reverse)),
            travel_end(params, servo_angle_of_command(100, reverse))};
}

std::optional<UpAndDown> up_and_down(const FullTravel& travel) {
    if (travel.minus100.status != SolveStatus::ok || travel.plus100.status != SolveStatus::ok) return std::nullopt;
    // The ends are told apart by surface angle, not by command, since the linkage or a reversed
    // servo may raise the surface at either. Equal angles take minus100 as up.
    if (travel.plus100.surf_angle > travel.minus100.surf_angle) return UpAndDown{travel.plus100, travel.minus100};
    return UpAndDown{travel.minus100, travel.plus100};
}

std::optional<double> differential(const FullTravel& travel) {
    const auto ends = up_and_down(travel);
    // The ends must lie on opposite sides of neutral, which also keeps the divisor from being
    // zero. Throws of 12 and -8 give 1.5.
    if (!ends || !(ends->up.throw_mm > 0) || !(ends->down.throw_mm < 0)) return std::nullopt;
    return ends->up.throw_mm / -ends->down.throw_mm;
}

std::vector<PairComparison> compare_pairs(std::span<const SurfaceRole> roles, std::span<const FullTravel> travels) {
    std::vector<PairComparison> pairs;
    for (std::size_t left = 0; left < roles.size(); ++left) {
        // Starting from left surfaces only lists each pair once.
        if (side_of(roles[left]) != Side::left) continue;
        // This left surface is the k-th of its role, and so pairs with the k-th right one.
        const auto earlier = static_cast<std::size_t>(std::count(roles.begin(), roles.begin() + left, roles[left]));
        // A left role has a mirror, so the dereference holds. A left surface with no right one of
        // the same rank is left out.
        if (const auto right = nth_of_role(roles, *mirror_role(roles[left]), earlier)) {
            pairs.push_back(compared(left, *right, travels));
        }
    }
    return pairs;
}

}  // namespace varnet
