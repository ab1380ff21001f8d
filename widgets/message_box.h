// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every message of the program goes through a message sink: in the program a modal box
// with a text, a caption and one OK button; in tests a recorder, so that nothing blocks.

#include <QString>

#include <memory>

class QMessageBox;
class QWidget;

namespace varnet {

class MessageSink {
public:
    virtual ~MessageSink() = default;
    virtual void show_message(const QString& text, const QString& caption) = 0;
};

// The program's sink: a modal box over the active window.
class MessageBoxes final : public MessageSink {
public:
    void show_message(const QString& text, const QString& caption) override;
};

// The box that message_box shows, laid out and not yet shown: wide enough for the
// window manager to show its whole caption, not only its text.
std::unique_ptr<QMessageBox> make_message_box(const QString& text, const QString& caption, QWidget* parent);

}  // namespace varnet
