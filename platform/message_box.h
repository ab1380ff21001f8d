#pragma once
// Every message of the program goes through here: a modal box with a text, a caption
// and one OK button. Tests replace the box with a recorder so that nothing blocks.

#include <QString>

#include <functional>

namespace varnet {

void message_box(const QString& text, const QString& caption);

// When set, receives the messages instead of a modal box (for tests).
extern std::function<void(const QString& text, const QString& caption)> message_box_override;

}  // namespace varnet
