// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Help window: the built-in help (French, then English) or the English help file,
// chosen by help_lang each time the window is shown.

#include "ui_help_window.h"

#include <QDialog>

// The language of the next showing of the Help window: 0 French (the built-in text),
// 1 English (the help file). The help commands set it just before they show the window.
extern int help_lang;

class HelpWindow : public QDialog {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);

    // Puts the text of help_lang into the text area; runs before every showing.
    void show_help_text();
    void quit();

    Ui::HelpWindow ui;

protected:
    void showEvent(QShowEvent* event) override;
};

extern HelpWindow* HelpForm;
