// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's nine windows, created once at start in a fixed order (the main window
// first) and kept until the end; the auxiliary ones are only shown and hidden, and each
// comes back where its user left it.

class QPoint;
class QRect;

namespace varnet {

void create_windows();
void destroy_windows();

// Puts the main window in the middle of `area`, the screen's free part, leaving room
// below it for the All-channels window where `area` is tall enough. Before the first
// showing.
void place_main_window(const QRect& area);

// Where the inside of the All-channels window first stands in `area`: beside or below
// the main window, or where it covers least of the main window's linkage view and chart.
QPoint all_channels_first_place(const QRect& area);

// The places of the windows on screen now, for the next run.
void remember_window_places();

}  // namespace varnet
