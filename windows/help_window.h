// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Help window: the built-in help (French, then English) or the English help file,
// in the language it was last shown in.

#include "ui_help_window.h"

#include <QDialog>

namespace varnet {
class MessageSink;
}

class HelpWindow : public QDialog {
    Q_OBJECT
public:
    // French is the built-in text, English the help file.
    enum class Language { french, english };

    explicit HelpWindow(varnet::MessageSink& messages, QWidget* parent = nullptr);

    // The language of the next showing: the Help menu's commands set it, then show the
    // window modally.
    void set_language(Language language) { language_ = language; }

    // Puts the text of the language into the text area; runs before every showing.
    void show_help_text();
    void quit();

    Language language() const { return language_; }

    Ui::HelpWindow ui;

protected:
    void showEvent(QShowEvent* event) override;
    // The caption and the button follow the program's language; the help text is the
    // one its menu item asked for, whatever the language.
    void changeEvent(QEvent* event) override;

private:
    varnet::MessageSink& messages_;
    Language language_ = Language::french;
};
