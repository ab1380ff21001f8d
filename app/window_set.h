#pragma once
// The program's seven windows, created once at start in a fixed order (the main window
// first) and kept until the end; the auxiliary ones are only shown and hidden.

namespace varnet {

void create_windows();
void destroy_windows();

}  // namespace varnet
