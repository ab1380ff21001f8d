// SPDX-License-Identifier: GPL-3.0-or-later
#include "recording_commands.h"

#include "analyser/analyser.h"
#include "app/main_window.h"
#include "app/monitor_controller.h"
#include "widgets/file_dialog.h"
#include "widgets/message_box.h"
#include "windows/channel_plot_window.h"

#ifndef _WIN32
#include "app/replay_source.h"
#endif

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QStandardPaths>
#include <QStatusBar>

#include <chrono>
#include <variant>

namespace varnet {

namespace {

// The count moves visibly while frames come in, at no cost worth measuring.
constexpr int status_interval_ms = 250;
// Long enough to read where the recording went, or to copy it.
constexpr int saved_note_ms = 20000;

// A new name each minute, so that one recording never replaces the last by accident.
QString default_recording_file() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The digits run from year to minute, so the files sort by name in order of time; there is no
    // colon, which Windows file names cannot hold.
    return QDir(folder).filePath("channels-" + QDateTime::currentDateTime().toString("yyyy-MM-dd-HHmm") + ".csv");
}

// Counts whole seconds and cuts off the rest. 65 s gives "1:05"; for 3725 s the minutes wrap at 60
// to give "2:05", which is padded to "02:05" and becomes "1:02:05".
QString elapsed_text(std::chrono::milliseconds elapsed) {
    const long long seconds = std::chrono::duration_cast<std::chrono::seconds>(elapsed).count();
    const QString minutes_seconds = QString("%1:%2").arg(seconds / 60 % 60).arg(seconds % 60, 2, 10, QChar('0'));
    return seconds < 3600 ? minutes_seconds
                          : QString("%1:%2").arg(seconds / 3600).arg(minutes_seconds.rightJustified(5, '0'));
}

// The separator over "Quit" in the File menu, where the recording item goes before.
QAction* item_before_quit(const QMenu& file_menu, QAction* quit) {
    const QList<QAction*> items = file_menu.actions();
    const qsizetype at = items.indexOf(quit);
    // indexOf gives -1 for a missing item and 0 for the first, so testing for more than 0 keeps
    // items[at - 1] in range. With no separator there, the new item goes directly before Quit.
    return at > 0 && items[at - 1]->isSeparator() ? items[at - 1] : quit;
}

}  // namespace

RecordingCommands::RecordingCommands(Analyser& analyser, MainWindow& window, MonitorController& monitor,
                                     [[maybe_unused]] PortMenu& ports, ChannelPlotWindow& plot, FileChooser& files,
                                     MessageSink& messages)
    : QObject(&window),
      analyser_(analyser),
      window_(window),
      monitor_(monitor),
      files_(files),
      messages_(messages) {
    setObjectName("RecordingCommands");
    QMenu* file_menu = window_.ui.File1;
    record_item_ = new QAction(file_menu);
    record_item_->setObjectName("RecordChannels1");
    file_menu->insertAction(item_before_quit(*file_menu, window_.ui.Quit1), record_item_);
    // Goes above the new item, which then has a group of its own between this separator and the
    // one over Quit.
    file_menu->insertSeparator(record_item_);
    connect(record_item_, &QAction::triggered, this, &RecordingCommands::toggle_recording);
    show_item_state();

    status_label_ = new QLabel(&window_);
    status_label_->setObjectName("Recording_label");
    // A permanent widget, so that the status bar's temporary messages do not cover the count.
    window_.statusBar()->addPermanentWidget(status_label_);
    status_label_->hide();
    status_timer_.setInterval(status_interval_ms);
    connect(&status_timer_, &QTimer::timeout, this, &RecordingCommands::show_recording);
    saved_note_timer_.setSingleShot(true);
    saved_note_timer_.setInterval(saved_note_ms);
    connect(&saved_note_timer_, &QTimer::timeout, status_label_, &QLabel::hide);

#ifndef _WIN32
    window_.ui.COMN1->addSeparator();
    replay_item_ = window_.ui.COMN1->addAction(QString());
    replay_item_->setObjectName("ReplayRecording1");
#endif

    plot_item_ = window_.ui.View1->addAction(QString(), &plot, &ChannelPlotWindow::show_plot);
    plot_item_->setObjectName("ChannelPlot1");
    // Must follow the creation of the plot item, which name_items uses without a check; the replay
    // item may be null there. Both were added with empty text and get their names here.
    name_items();
    connect(&window_, &MainWindow::retranslated, this, &RecordingCommands::retranslate);
#ifndef _WIN32
    // After the Channel plot's item, so that View > Replay comes below it.
    replay_ = new ReplaySource(analyser_, window_, monitor_, ports, files_, messages_);
    connect(replay_item_, &QAction::triggered, replay_, &ReplaySource::choose_recording);
#endif
}

void RecordingCommands::name_items() {
    if (replay_item_) replay_item_->setText(tr("&Replay a recording…"));
    plot_item_->setText(tr("C&hannel plot"));
    show_item_state();
}

// Builds the status text again from the running recorder or from the saved count and file. The
// note's timer is not restarted, so a change of language does not keep the note in view longer.
void RecordingCommands::retranslate() {
    name_items();
    if (recording()) return show_recording();
    if (saved_note_timer_.isActive()) show_saved_note();
}

QString RecordingCommands::record_caption() { return tr("Record channels"); }

RecordingCommands::~RecordingCommands() { end(); }

// Can run twice, at the program's end and again from the destructor: the second time there is no
// recorder left, and only the replay is told to stop again.
void RecordingCommands::end() {
    if (recording()) stop_recording();
#ifndef _WIN32
    if (replay_) replay_->stop();
#endif
}

void RecordingCommands::toggle_recording() {
    if (recording()) {
        stop_recording();
    } else {
        start_recording();
    }
}

void RecordingCommands::start_recording() {
    const QString file = files_.choose_file(FileDialogKind::save, &window_, record_caption(),
                                            recordings_filter(), default_recording_file());
    // A cancelled dialog gives an empty name and leaves the port as it was. The port is opened
    // before the file is created, so a port that cannot open leaves no new file behind.
    if (file.isEmpty() || !open_port_for_recording()) return;
    auto created = RecordingOutput::create(file.toStdString());
    if (const auto* failure = std::get_if<std::string>(&created)) {
        messages_.show_message(QString::fromStdString(*failure) + tr(". Choose another file or folder."),
                               record_caption());
        return;
    }
    auto recorder = std::make_unique<Recorder>(std::get<RecordingOutput>(std::move(created)));
    // The recorder stays local until it has started, so after a failure recording() is still false
    // and the menu item still offers to record.
    if (const auto failure = recorder->start(analyser_.link.frame_sinks[recorder_sink],
                                             {analyser_.link.port_name, utc_timestamp(), analyser_.link.protocol})) {
        messages_.show_message(QString::fromStdString(*failure) + tr(". Choose another file or folder."),
                               record_caption());
        return;
    }
    recorder_ = std::move(recorder);
    file_ = file;
    // The last recording's note may still be waiting to end; its timeout would hide the label in
    // the middle of this recording.
    saved_note_timer_.stop();
    status_timer_.start();
    show_recording();
    status_label_->show();
    show_item_state();
}

bool RecordingCommands::open_port_for_recording() {
    const auto failure = monitor_.open_chosen_port();
    if (failure) {
        // A joystick's own message already says what to plug in and choose.
        QString text = QString::fromStdString(failure->message);
        if (!is_frame_source_port(analyser_.link))
            text += tr("\n\nChoose the cable's port in the COMx menu, then choose Record channels again.");
        messages_.show_message(text, port_caption(analyser_.link));
    }
    return !failure;
}

void RecordingCommands::stop_recording() {
    // Stopped before the recorder goes, since show_recording uses the recorder without checking
    // for null.
    status_timer_.stop();
    recorder_->stop();
    // Read after the stop, so that the count includes what was still queued, and copied before the
    // reset destroys the recorder.
    const RecorderStatus status = recorder_->status();
    recorder_.reset();
    show_item_state();
    if (status.failure) return status_label_->hide();
    // Where the recording went stays in view for a while.
    saved_frames_ = status.frames_written;
    show_saved_note();
    saved_note_timer_.start();
}

void RecordingCommands::show_saved_note() {
    // The path is filled in last: each arg replaces the lowest marker left, so a "%1" within a
    // file name would otherwise be taken for one.
    status_label_->setText(tr("Recorded %1 frames in %2").arg(saved_frames_).arg(QDir::toNativeSeparators(file_)));
}

void RecordingCommands::show_recording() {
    const RecorderStatus status = recorder_->status();
    if (status.failure) {
        // Stopping first turns the timer off, so it cannot report the same failure again while the
        // message is open. The text comes from the local status, as the recorder no longer exists
        // by then.
        stop_recording();
        messages_.show_message(QString::fromStdString(*status.failure), record_caption());
        return;
    }
    QString text = tr("Recording %1  |  %2 frames  |  %3")
                       .arg(elapsed_text(status.elapsed))
                       .arg(status.frames_written)
                       .arg(QFileInfo(file_).fileName());
    if (status.frames_dropped > 0) text += tr("  |  %1 lost, the disk is too slow").arg(status.frames_dropped);
    status_label_->setText(text);
}

void RecordingCommands::show_item_state() {
    // The text depends on whether a recorder is held, so callers set or reset recorder_ before
    // they call this.
    record_item_->setText(recording() ? tr("Stop &recording") : tr("&Record channels…"));
}

}  // namespace varnet
