// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every window of the program and every message box its menus raise, opened as their
// commands open them, for the tests that look at all of them: their layout, their texts
// in each language.

#include "analyser_fixture.h"

#include "serial/channel_table.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class ChannelPlotWindow;
class QMessageBox;
class QWidget;

namespace varnet::testing {

struct WindowCase {
    const char* name;
    std::function<QWidget*()> open;  // shows the window as its command does, without waiting
};

// The modal windows are shown modelessly: their layout is the same, and the test goes on
// while they are up.
std::vector<WindowCase> every_window(WindowSet& set);

// Twenty seconds of four sticks swinging and the other channels of `count` held, each
// at a level of its own, so that the picture shows lines, not an empty plot.
void show_sticks_moving(ChannelPlotWindow& plot, int count = channel_count);

struct MessageCase {
    const char* name;
    std::function<void()> raise;  // the command that says something in a message box
};

// The menus' commands that answer with a message box. The printer becomes a PDF printer
// without a file, which stands for a computer without a printer.
std::vector<MessageCase> every_menu_message(WindowSet& set, Analyser& analyser, TestServices& services);

// The box the program shows for what `message_case` raises, laid out over `parent` and
// not shown yet; null, after a test failure, unless the command raised exactly one.
std::unique_ptr<QMessageBox> raised_message_box(const MessageCase& message_case, TestServices& services,
                                                QWidget* parent);

}  // namespace varnet::testing
