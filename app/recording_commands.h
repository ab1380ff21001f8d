// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The recording commands of the main window's menus: File > "Record channels..." (the
// same item then stops the recording), COMx > "Replay a recording..." and View >
// "Channel plot", with the recording's time and frame count in the status bar.

#include "recording/recorder.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>
#include <optional>

class ChannelPlotWindow;
class MainWindow;
class QAction;
class QLabel;
class ReplaySource;

namespace varnet {

class Analyser;
class FileChooser;
class MessageSink;
class MonitorController;
class PortMenu;

class RecordingCommands : public QObject {
    Q_OBJECT
public:
    // Adds the items to the window's menus and its status bar; a child of the window.
    RecordingCommands(Analyser& analyser, MainWindow& window, MonitorController& monitor, PortMenu& ports,
                      ChannelPlotWindow& plot, FileChooser& files, MessageSink& messages);
    // Ends a recording and a replay still running, as the program's end does.
    ~RecordingCommands() override;

    // File > "Record channels...": starts recording the chosen port into a file the
    // user names, opening the port if needed; while recording, stops it.
    void toggle_recording();
    bool recording() const { return recorder_ != nullptr; }

    // What the program's end does: everything queued is written, the replay stops.
    // Once the port is closed, so that the recording holds every frame the reader took.
    void end();

    ReplaySource* replay() const { return replay_; }

    // The file dialogs' filter for recordings, the replay's included.
    static QString recordings_filter() { return tr("Recordings (*.csv);;All files (*)"); }

private:
    void start_recording();
    // Opens the chosen port unless it is open, or waited for after a lost cable (the
    // frames then come once it is back). False, after saying why, when it cannot open.
    bool open_port_for_recording();
    void stop_recording();
    // The status bar's count while recording; a failed write ends the recording here.
    void show_recording();
    void show_item_state();
    // After a recording, where it went.
    void show_saved_note();
    void name_items();
    // The items and the status bar's note in the language just chosen.
    void retranslate();
    static QString record_caption();

    Analyser& analyser_;
    MainWindow& window_;
    MonitorController& monitor_;
    FileChooser& files_;
    MessageSink& messages_;
    QAction* record_item_ = nullptr;
    QAction* replay_item_ = nullptr;  // none where pseudo-terminals do not exist
    QAction* plot_item_ = nullptr;
    QLabel* status_label_ = nullptr;
    QTimer status_timer_;
    // Ends the note, after a recording, of where it went.
    QTimer saved_note_timer_;
    std::unique_ptr<Recorder> recorder_;
    QString file_;  // the recording's, as chosen
    std::uint64_t saved_frames_ = 0;  // how many the last recording holds
    ReplaySource* replay_ = nullptr;  // a child; none where pseudo-terminals do not exist
};

}  // namespace varnet
