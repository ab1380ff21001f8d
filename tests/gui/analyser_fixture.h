// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A fresh analyser and its windows for every test, with message boxes recorded instead
// of shown, file dialogs cancelled, unsaved changes discarded, a settings store of their
// own and the system's joysticks, for tests that drive the real widgets offscreen.

#include "analyser/analyser.h"
#include "app/languages.h"
#include "app/main_window.h"
#include "app/monitor_controller.h"
#include "app/port_menu.h"
#include "app/program_services.h"
#include "app/recording_commands.h"
#include "app/setup_document.h"
#include "app/window_set.h"
#include "serial/simulated_transmitter.h"

#ifdef VARNET_WITH_JOYSTICK
#include "joystick/joysticks.h"
#endif

#include <QAction>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace varnet::testing {

// Answers the program's questions in place of a person. Each answer can be changed by a
// test; by default messages are recorded, file dialogs cancelled, unsaved changes
// discarded and the system's ports listed.
class TestServices final : public MessageSink, public FileChooser, public PortLister {
public:
    void show_message(const QString& text, const QString& caption) override { on_message(text, caption); }
    QString choose_file(FileDialogKind kind, QWidget*, const QString& caption, const QString&,
                        const QString&) override {
        return answer_file(kind, caption);
    }
    UnsavedAnswer ask_about_unsaved_changes(QWidget*, const QString& text, const QString& caption) override {
        return answer_unsaved(text, caption);
    }
    std::vector<PresentPort> present_ports() override {
        return list_ports ? list_ports() : SystemPorts().present_ports();
    }

    std::function<void(const QString& text, const QString& caption)> on_message = [](const QString&,
                                                                                      const QString&) {};
    std::function<QString(FileDialogKind kind, const QString& caption)> answer_file = [](FileDialogKind,
                                                                                         const QString&) {
        return QString();
    };
    std::function<UnsavedAnswer(const QString& text, const QString& caption)> answer_unsaved =
        [](const QString&, const QString&) { return UnsavedAnswer::discard; };
    // Null: the system's ports.
    std::function<std::vector<PresentPort>()> list_ports;
};

class AnalyserFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The program's windows for the analyser and the languages of the moment, as main() makes them.
    void make_windows();
    // Shows the main window and waits until it is active, as at start.
    void start();
    // The folder for screenshots: $VARNET_IMAGE_DIR, or the working folder.
    static QString image_path(const QString& file_name);
    // Streams `values` (one per channel) at 50 frames a second into a new pseudo-terminal
    // and chooses it as the port, as a plugged-in cable would be; it stops with the test.
    void stream_to_chosen_port(std::vector<std::uint16_t> values);

    MainWindow& main_window() const { return *windows->main; }

    QStringList messages;  // "caption: text" of every message box, in order
    // The settings store of this test alone: the user's own is never touched, and
    // nothing one test remembers reaches the next.
    QTemporaryDir settings_folder;
    TestServices services;
#ifdef VARNET_WITH_JOYSTICK
    // Offered to the analyser's link as the program does, for tests that plug virtual
    // joysticks in; made before the analyser and gone after it.
    std::unique_ptr<Joysticks> joysticks;
#endif
    std::unique_ptr<Analyser> analyser;
    // English, as the texts are written, until a test chooses another; outlives the windows.
    std::unique_ptr<Languages> languages;
    std::unique_ptr<WindowSet> windows;
    std::unique_ptr<SimulatedTransmitter> transmitter;
};

// An item's text as the menu shows it: the ampersands that mark access keys left out,
// a doubled one shown once.
QString shown_text(const QAction& item);

}  // namespace varnet::testing
