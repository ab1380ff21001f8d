// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a control surface is on the model: the role a model file names it by, and which
// roles form a left and right pair.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace varnet {

enum class SurfaceRole {
    aileron_left,
    aileron_right,
    flap_left,
    flap_right,
    elevator,
    elevator_left,
    elevator_right,
    rudder,
    vtail_left,
    vtail_right,
    elevon_left,
    elevon_right,
    other,
};

// Every role, in the order above: what a list of roles offers.
inline constexpr std::array every_surface_role{
    SurfaceRole::aileron_left, SurfaceRole::aileron_right, SurfaceRole::flap_left,     SurfaceRole::flap_right,
    SurfaceRole::elevator,     SurfaceRole::elevator_left, SurfaceRole::elevator_right, SurfaceRole::rudder,
    SurfaceRole::vtail_left,   SurfaceRole::vtail_right,   SurfaceRole::elevon_left,   SurfaceRole::elevon_right,
    SurfaceRole::other,
};

// The role's name in a model file: "aileron-left", "elevator", "other".
std::string_view role_name(SurfaceRole role);

// The role a name stands for; nothing for a name that is not one of role_names().
std::optional<SurfaceRole> role_named(std::string_view name);

// Every role name in the order above, for a message: "aileron-left, aileron-right, ...".
std::string role_names();

enum class Side { none, left, right };

// Left or right for the roles of a pair (aileron, flap, elevator, vtail, elevon halves);
// none for elevator, rudder and other.
Side side_of(SurfaceRole role);

// The role on the other side of a paired role: aileron-left for aileron-right; nothing
// for a role of no side.
std::optional<SurfaceRole> mirror_role(SurfaceRole role);

}  // namespace varnet
