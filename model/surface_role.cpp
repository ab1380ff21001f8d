// SPDX-License-Identifier: GPL-3.0-or-later
#include "surface_role.h"

#include <algorithm>
#include <array>

namespace varnet {

namespace {

// One row of the table that role_name, role_named, role_names, side_of and mirror_role all read,
// so a role's name, side and partner are stated in one place.
struct RoleEntry {
    SurfaceRole role;
    std::string_view name;
    Side side;
    SurfaceRole mirror;  // the role itself for a role of no side
};

// In the order of the enumeration, so that a role is also its own index.
constexpr std::array roles{
    RoleEntry{SurfaceRole::aileron_left, "aileron-left", Side::left, SurfaceRole::aileron_right},
    RoleEntry{SurfaceRole::aileron_right, "aileron-right", Side::right, SurfaceRole::aileron_left},
    RoleEntry{SurfaceRole::flap_left, "flap-left", Side::left, SurfaceRole::flap_right},
    RoleEntry{SurfaceRole::flap_right, "flap-right", Side::right, SurfaceRole::flap_left},
    RoleEntry{SurfaceRole::elevator, "elevator", Side::none, SurfaceRole::elevator},
    RoleEntry{SurfaceRole::elevator_left, "elevator-left", Side::left, SurfaceRole::elevator_right},
    RoleEntry{SurfaceRole::elevator_right, "elevator-right", Side::right, SurfaceRole::elevator_left},
    RoleEntry{SurfaceRole::rudder, "rudder", Side::none, SurfaceRole::rudder},
    RoleEntry{SurfaceRole::vtail_left, "vtail-left", Side::left, SurfaceRole::vtail_right},
    RoleEntry{SurfaceRole::vtail_right, "vtail-right", Side::right, SurfaceRole::vtail_left},
    RoleEntry{SurfaceRole::elevon_left, "elevon-left", Side::left, SurfaceRole::elevon_right},
    RoleEntry{SurfaceRole::elevon_right, "elevon-right", Side::right, SurfaceRole::elevon_left},
    RoleEntry{SurfaceRole::other, "other", Side::none, SurfaceRole::other},
};

// Checked while compiling, because entry_of indexes the table without a search. A new role needs
// its row here and its entry in every_surface_role, both at its place in the enumeration.
static_assert(
    [] {
        // Sizes first: the loop uses one index for both arrays.
        if (roles.size() != every_surface_role.size()) return false;
        for (std::size_t i = 0; i < roles.size(); ++i) {
            if (static_cast<std::size_t>(roles[i].role) != i || every_surface_role[i] != roles[i].role) return false;
        }
        return true;
    }(),
    "the roles' table follows the enumeration");

// No bounds check, so the role must be one of the enumerators: elevator has the value 4 and gets
// the fifth row.
const RoleEntry& entry_of(SurfaceRole role) { return roles[static_cast<std::size_t>(role)]; }

}  // namespace

std::string_view role_name(SurfaceRole role) { return entry_of(role).name; }

// Compares the whole name, case included: "Flap-left" gives nothing.
std::optional<SurfaceRole> role_named(std::string_view name) {
    const auto found = std::ranges::find(roles, name, &RoleEntry::name);
    if (found == roles.end()) return std::nullopt;
    return found->role;
}

std::string role_names() {
    std::string names;
    // The text is empty only before the first name, so the separator goes between names and never
    // at either end.
    for (const RoleEntry& entry : roles) names += (names.empty() ? "" : ", ") + std::string(entry.name);
    return names;
}

Side side_of(SurfaceRole role) { return entry_of(role).side; }

std::optional<SurfaceRole> mirror_role(SurfaceRole role) {
    // The side is tested first because a role of no side has itself as mirror in the table:
    // without this, rudder would be paired with rudder.
    if (side_of(role) == Side::none) return std::nullopt;
    return entry_of(role).mirror;
}

}  // namespace varnet
