// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The form library's activation event, which Qt delivers as QEvent::WindowActivate.

#include <functional>

class QWidget;

namespace varnet {

// Runs `handler` each time `form` becomes the active window, the first showing included.
void on_form_activate(QWidget& form, std::function<void()> handler);

}  // namespace varnet
