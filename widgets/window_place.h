// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the windows stand on the screen: each keeps the place its user gave it when it
// is hidden and shown again, none that is laid out in fixed places can be made smaller
// than its controls, and a window's first place can leave another window's busy parts
// in view.

#include <QPoint>
#include <QRect>
#include <QSize>

#include <functional>
#include <span>

class QWidget;

namespace varnet {

// Where the inside of a window (without the window manager's frame) stands at its
// first showing.
using FirstPlace = std::function<QPoint()>;

// From now on `window` comes back where it last stood each time it is shown again,
// modal or not, instead of where the toolkit would centre it. `first_place`, when
// given, decides where it stands the first time.
void keep_place(QWidget& window, FirstPlace first_place = {});

// A window whose controls stand in fixed places keeps the size it was laid out for, or
// more where a control reaches further: smaller would cut off controls, larger would
// only add an empty grey area. Call once the controls are in place.
void keep_layout_size(QWidget& window);

// The rectangle `control` covers on the screen.
QRect on_screen(const QWidget& control);

// The top-left corner for a frame of `size` below, right of, left of or above
// `beside`, moved inside `area` where it does not fit: of these, the first that
// covers least of `keep_clear`, then least of `beside`.
QPoint place_beside(const QRect& area, const QRect& beside, const QSize& size, std::span<const QRect> keep_clear);

// The top-left corner for a frame of `size` centred across `area` and, where `area`
// is tall enough, high enough to leave `room_below` free under it.
QPoint centre_leaving_room_below(const QRect& area, const QSize& size, int room_below);

}  // namespace varnet
