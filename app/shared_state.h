// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's process-wide state as a whole: the linkage model, the views, the channel
// table, the serial link's settings, the help language and the mode. Each piece is
// declared and started beside its own subsystem; this puts them all back at once.

namespace varnet {

// Every piece of process-wide state back to its start value, as a new process has it.
// For a fresh start with the windows not yet created and no port open (tests and
// benchmarks run many starts in one process).
void reset_shared_state();

}  // namespace varnet
