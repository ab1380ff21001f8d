// SPDX-License-Identifier: GPL-3.0-or-later
#include "replay_source.h"

#include "analyser/analyser.h"
#include "app/main_window.h"
#include "app/monitor_controller.h"
#include "app/port_menu.h"
#include "app/recording_commands.h"
#include "widgets/file_dialog.h"
#include "widgets/message_box.h"
#include "widgets/window_place.h"
#include "serial/serial_link.h"
#include "windows/replay_window.h"

#include <QActionGroup>
#include <QFileInfo>
#include <QMenu>

#include <variant>

using namespace varnet;

namespace {

// Often enough for the position to move smoothly, seldom enough to cost nothing.
constexpr int position_interval_ms = 200;

double seconds_of(std::int64_t time_us) { return static_cast<double>(time_us) / 1e6; }

QString replay_caption() { return ReplaySource::tr("Replay a recording"); }

// What the status bar calls the replay, as the Replay window's caption does.
QString replay_name(const QString& recording_name) { return ReplayWindow::caption(recording_name); }

// In the menu the recording's name is only text: an ampersand in it is no access key.
QString port_item_caption(const QString& recording_name) { return replay_name(recording_name).replace('&', "&&"); }

}  // namespace

ReplaySource::ReplaySource(Analyser& analyser, MainWindow& window, MonitorController& monitor, PortMenu& ports,
                           FileChooser& files, MessageSink& messages)
    : QObject(&window),
      analyser_(analyser),
      window_(window),
      monitor_(monitor),
      ports_(ports),
      files_(files),
      messages_(messages),
      bar_(std::make_unique<ReplayWindow>(&window)) {
    // A tool window of the main window's: pressing MONITOR, which raises the main window,
    // cannot bury it.
    bar_->setWindowFlag(Qt::Tool);
    bar_->setAttribute(Qt::WA_QuitOnClose, false);
    keep_place(*bar_);
    connect(bar_->ui.SpeedBox, &QDoubleSpinBox::valueChanged, this, [this](double speed) {
        if (transmitter_) transmitter_->set_speed(speed);
    });
    connect(bar_->ui.PauseB, &QPushButton::toggled, this, &ReplaySource::pause);
    connect(bar_->ui.LoopBox, &QCheckBox::toggled, this, [this](bool loop) {
        if (transmitter_) transmitter_->set_loop(loop);
    });
    connect(bar_->ui.PlayAgainB, &QPushButton::clicked, this, &ReplaySource::play_again);
    position_timer_.setInterval(position_interval_ms);
    connect(&position_timer_, &QTimer::timeout, this, &ReplaySource::show_position);
    // Looked at once the menu's own handler has chosen the port; by the caption, since the
    // menu may have replaced its items by then.
    connect(window_.ui.COM11->actionGroup(), &QActionGroup::triggered, this, [this](QAction* item) {
        QTimer::singleShot(0, this, [this, caption = item->text()] { follow_port_choice(caption); });
    });
    // Connected after the main window's own listing, so that it names the item listed.
    connect(window_.ui.COMN1, &QMenu::aboutToShow, this, &ReplaySource::name_port_item);
    view_item_ = window_.ui.View1->addAction(tr("&Replay"), this, &ReplaySource::show_window);
    view_item_->setObjectName("ReplayWindow1");
    view_item_->setEnabled(false);
    connect(&window_, &MainWindow::retranslated, this, &ReplaySource::retranslate);
}

void ReplaySource::retranslate() {
    view_item_->setText(tr("&Replay"));
    if (transmitter_) monitor_.name_port(port(), replay_name(name_));
}

ReplaySource::~ReplaySource() { stop(); }

std::string ReplaySource::port() const { return transmitter_ ? transmitter_->port_path() : std::string(); }

void ReplaySource::choose_recording() {
    const QString file =
        files_.choose_file(FileDialogKind::open, &window_, replay_caption(), RecordingCommands::recordings_filter());
    if (file.isEmpty()) return;
    RecordingReadResult read = read_recording_file(file.toStdString());
    if (const auto* error = std::get_if<RecordingError>(&read)) {
        messages_.show_message(QString::fromStdString(error->message) +
                                   tr("\n\nChoose a recording made by Record channels or by 'varnet record'."),
                               replay_caption());
        return;
    }
    Recording& recording = std::get<Recording>(read);
    if (recording.frames.empty()) {
        messages_.show_message(
            tr("%1 holds no frames, only its header: there is nothing to play. Choose another recording.").arg(file),
            replay_caption());
        return;
    }
    play(std::move(recording), QFileInfo(file).fileName());
}

void ReplaySource::play_again() {
    if (!recording_.frames.empty()) play(recording_, name_);
}

void ReplaySource::show_window() {
    if (!transmitter_) return;
    bar_->show();
    bar_->raise();
    bar_->activateWindow();
}

void ReplaySource::play(Recording recording, const QString& name) {
    const ReplaySettings settings{bar_->ui.SpeedBox->value(), bar_->ui.LoopBox->isChecked()};
    auto next = std::make_unique<ReplayTransmitter>(recording, settings);
    if (const auto failure = next->start()) {
        messages_.show_message(tr("The replay could not start: %1").arg(QString::fromStdString(*failure)),
                               replay_caption());
        return;
    }
    // The reader lets go of the old port before a replay's port goes away, so that its
    // end does not look like a lost cable.
    const bool was_open = analyser_.link.comm_open;
    if (was_open) close_port(analyser_.link);
    transmitter_ = std::move(next);
    recording_ = std::move(recording);
    name_ = name;
    monitor_.set_source_quiet(MonitorController::Quiet::no);
    // The replay's port is read in the protocol the replay sends: the recording's own, as
    // the real port was, or CRSF for a joystick's. The rest of the link's settings are the
    // user's and stay.
    analyser_.link.protocol = replay_protocol(recording_.protocol);
    ports_.switch_to_port(transmitter_->port_path(), replay_name(name_), was_open);
    bar_->begin(name_, seconds_of(recording_.frames.back().time_us));
    view_item_->setEnabled(true);
    show_window();
    position_timer_.start();
}

void ReplaySource::pause(bool paused) {
    if (!transmitter_) return;
    transmitter_->set_paused(paused);
    bar_->show_paused(paused);
    monitor_.set_source_quiet(paused ? MonitorController::Quiet::paused : MonitorController::Quiet::no);
}

void ReplaySource::follow_port_choice(const QString& caption) {
    if (!transmitter_) return;
    if (analyser_.link.port_name != port()) {
        stop();
    } else if (caption == port_item_caption(name_)) {
        // The replay's own item brings back its window, should it have been closed.
        show_window();
    }
}

void ReplaySource::name_port_item() {
    if (!transmitter_) return;
    const QString path = QString::fromStdString(port());
    for (QAction* item : window_.ui.COM11->actionGroup()->actions()) {
        if (item->text() == path) item->setText(port_item_caption(name_));
    }
}

void ReplaySource::stop() {
    position_timer_.stop();
    if (!transmitter_) return;
    transmitter_.reset();
    bar_->hide();
    view_item_->setEnabled(false);
    monitor_.set_source_quiet(MonitorController::Quiet::no);
}

void ReplaySource::show_position() {
    if (!transmitter_) return;
    const std::vector<RecordedFrame>& frames = recording_.frames;
    const std::size_t next = transmitter_->next_frame();
    const bool ended = next >= frames.size();
    bar_->show_position(seconds_of(frames[ended ? frames.size() - 1 : next].time_us), ended);
    // Without a loop the end is final: the position stays where it is, until played again.
    if (ended) {
        position_timer_.stop();
        monitor_.set_source_quiet(MonitorController::Quiet::ended);
    }
}
