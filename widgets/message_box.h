// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every message of the program goes through here: a modal box with a text, a caption
// and one OK button. Tests replace the box with a recorder so that nothing blocks.

#include <QString>

#include <functional>
#include <memory>

class QMessageBox;
class QWidget;

namespace varnet {

void message_box(const QString& text, const QString& caption);

// The box that message_box shows, laid out and not yet shown: wide enough for the
// window manager to show its whole caption, not only its text.
std::unique_ptr<QMessageBox> make_message_box(const QString& text, const QString& caption, QWidget* parent);

// When set, receives the messages instead of a modal box (for tests).
extern std::function<void(const QString& text, const QString& caption)> message_box_override;

}  // namespace varnet
