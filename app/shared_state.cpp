// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/shared_state.h"

#include "app/main_window.h"
#include "model/linkage_solver.h"
#include "render/view_images.h"
#include "serial/channel_table.h"
#include "serial/serial_link.h"
#include "windows/help_window.h"

namespace varnet {

// Runs the model, view, channel table and serial link resets in turn, then assigns the help
// language and the monitor flag directly.
void reset_shared_state() {
    reset_linkage_model();
    reset_view_state();
    reset_channel_table(channel_table);
    reset_serial_link(serial_link);
    help_lang = 0;
    monitor_on = false;
}

}  // namespace varnet
