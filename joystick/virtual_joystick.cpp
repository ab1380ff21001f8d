// SPDX-License-Identifier: GPL-3.0-or-later
#include "virtual_joystick.h"

#include "joystick/joysticks.h"

#include <SDL.h>

#include <stdexcept>

namespace varnet {

namespace {

// Presents a software joystick to SDL and keeps its axis and button values in two vectors that
// outlive each attachment. Setting a value stores it first and passes it to SDL only while a
// handle is open. Attaching registers the device, opens it and replays the stored values;
// detaching removes and closes it but leaves the vectors alone. A null handle means detached,
// which makes a repeated attach or detach do nothing.
SDL_Joystick* joystick_of(void* handle) { return static_cast<SDL_Joystick*>(handle); }

// The device index of an open joystick now: indices move as devices come and go.
int device_index_of(SDL_Joystick* joystick) {
    // The instance id stays with the device while its index shifts: if the joystick at index 0
    // goes, this one moves from 2 to 1.
    const SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
    for (int index = 0; index < SDL_NumJoysticks(); ++index) {
        if (SDL_JoystickGetDeviceInstanceID(index) == id) return index;
    }
    return -1;
}

}  // namespace

VirtualJoystick::VirtualJoystick(Joysticks& joysticks, VirtualJoystickLayout layout)
    : layout_(std::move(layout)),
      axes_(static_cast<std::size_t>(layout_.axes)),
      buttons_(static_cast<std::size_t>(layout_.buttons)) {
    // Must come before attaching, since this call is what starts SDL's joystick support.
    if (const auto& failure = joysticks.failure()) throw std::runtime_error(*failure);
    attach();
}

VirtualJoystick::~VirtualJoystick() { detach(); }

void VirtualJoystick::attach() {
    if (handle_) return;
    SDL_VirtualJoystickDesc description{};
    description.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    // Not a game controller: SDL would start two of a controller's axes at one end.
    description.type = SDL_JOYSTICK_TYPE_UNKNOWN;
    description.naxes = static_cast<Uint16>(layout_.axes);
    description.nbuttons = static_cast<Uint16>(layout_.buttons);
    description.vendor_id = layout_.vendor_id;
    description.product_id = layout_.product_id;
    description.name = layout_.name.c_str();
    const int index = SDL_JoystickAttachVirtualEx(&description);
    if (index < 0) throw std::runtime_error("a virtual joystick could not be attached: " + std::string(SDL_GetError()));
    handle_ = SDL_JoystickOpen(index);
    if (!handle_) throw std::runtime_error("a virtual joystick could not be opened: " + std::string(SDL_GetError()));
    apply_values();
}

void VirtualJoystick::detach() {
    if (!handle_) return;
    // The index is looked up through the handle, so the handle is closed only afterwards.
    SDL_JoystickDetachVirtual(device_index_of(joystick_of(handle_)));
    SDL_JoystickClose(joystick_of(handle_));
    handle_ = nullptr;
}

void VirtualJoystick::set_axis(int axis, std::int16_t value) {
    // A bad axis throws here before SDL is called; a negative one converts to a huge index and
    // throws too.
    axes_.at(static_cast<std::size_t>(axis)) = value;
    if (handle_) SDL_JoystickSetVirtualAxis(joystick_of(handle_), axis, value);
}

void VirtualJoystick::set_button(int button, bool pressed) {
    buttons_.at(static_cast<std::size_t>(button)) = pressed;
    if (handle_) SDL_JoystickSetVirtualButton(joystick_of(handle_), button, pressed ? 1 : 0);
}

void VirtualJoystick::apply_values() {
    for (std::size_t axis = 0; axis < axes_.size(); ++axis) {
        // An axis set to 12000 while detached reaches SDL here on the next attach.
        SDL_JoystickSetVirtualAxis(joystick_of(handle_), static_cast<int>(axis), axes_[axis]);
    }
    for (std::size_t button = 0; button < buttons_.size(); ++button) {
        SDL_JoystickSetVirtualButton(joystick_of(handle_), static_cast<int>(button), buttons_[button] ? 1 : 0);
    }
}

}  // namespace varnet
