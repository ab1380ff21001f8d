// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A recording played inside the program as the transmitter on a port of its own (a
// pseudo-terminal), chosen in the COMx menu from whatever port was in use: MONITOR mode
// then drives the linkage, the chart's trace and the All-channels window from it, so
// that two geometries can be compared on the same stick movement. The Replay window, a
// tool window over the main window that View > Replay brings back, sets the speed, the
// pause and the loop, shows where the replay stands, and plays it again at its end.
//
// POSIX only, like the replay transmitter it runs.

#include "recording/replay_transmitter.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <string>

class MainWindow;
class QAction;
class ReplayWindow;

namespace varnet {
class Analyser;
class FileChooser;
class MessageSink;
class MonitorController;
class PortMenu;
}  // namespace varnet

class ReplaySource : public QObject {
    Q_OBJECT
public:
    ReplaySource(varnet::Analyser& analyser, MainWindow& window, varnet::MonitorController& monitor,
                 varnet::PortMenu& ports, varnet::FileChooser& files, varnet::MessageSink& messages);
    // Stops a replay still playing.
    ~ReplaySource() override;

    // The COMx menu's "Replay a recording...": asks for a recording, reads it all or
    // nothing, and makes its replay the chosen port in place of the port in use, which
    // is closed, or of the old replay. A bad file is said in a message box and changes
    // nothing.
    void choose_recording();
    // The Replay window's "Play again": the same recording from its start.
    void play_again();
    // View > Replay: the window again, should it have been closed or hidden.
    void show_window();

    // Ends the replay, as when the program closes.
    void stop();

    // The port of the replay; empty while none plays.
    std::string port() const;
    ReplayWindow& bar() const { return *bar_; }

private:
    // Plays `recording` in place of what played before; on failure says why and
    // changes nothing.
    void play(varnet::Recording recording, const QString& name);
    void pause(bool paused);
    // Another port chosen in the COMx menu ends the replay; its own item shows the
    // Replay window again.
    void follow_port_choice(const QString& caption);
    // The menu item and the status bar's name of the replay in the language just chosen.
    void retranslate();
    // The COMx menu lists the replay's port under the recording's name.
    void name_port_item();
    void show_position();

    varnet::Analyser& analyser_;
    MainWindow& window_;
    varnet::MonitorController& monitor_;
    varnet::PortMenu& ports_;
    varnet::FileChooser& files_;
    varnet::MessageSink& messages_;
    std::unique_ptr<ReplayWindow> bar_;
    QAction* view_item_ = nullptr;
    std::unique_ptr<varnet::ReplayTransmitter> transmitter_;
    // The recording as read, for the position and to play it again; the transmitter
    // plays a copy of its own.
    varnet::Recording recording_;
    QString name_;
    QTimer position_timer_;
};
