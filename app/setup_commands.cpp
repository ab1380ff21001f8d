// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's servo setup commands: Load servo, Save servo, Save servo as, the
// recent setups of the File menu, and the caption that names the setup.
#include "app/main_window.h"

#include "app/program_settings.h"
#include "model/linkage_parameters.h"
#include "widgets/file_dialog.h"
#include "widgets/forms.h"
#include "widgets/message_box.h"
#include "windows/all_channels_window.h"
#include "windows/geometry_window.h"
#include "windows/parameters_window.h"
#include "windows/servo_load_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileInfo>
#include <QRadioButton>
#include <QScrollBar>

#include <filesystem>
#include <tuple>

using namespace varnet;

namespace {

constexpr const char* setup_filter = "Servo setups (*.vservo)";
constexpr const char* main_caption = "Varnet signal analyser ";
constexpr const char* load_caption = "Load servo";
constexpr const char* save_caption = "Save servo";

std::filesystem::path as_path(const QString& file) {
#ifdef _WIN32
    return std::filesystem::path(file.toStdWString());
#else
    return std::filesystem::path(file.toStdString());
#endif
}

// What a setup changes in the program; the name, notes and unknown members travel
// with it but are not the user's to change here.
auto compared_values(const ServoSetup& s) {
    const SetupLinkage& l = s.linkage;
    return std::make_tuple(l.lc, l.lg, l.abc, l.ag, l.lv, l.hoff, l.voff, l.torq, s.scale, s.channel, s.load);
}

// A file with no name of its own goes by its file name.
QString shown_name(const ServoSetup& setup, const QString& file) {
    if (!setup.name.empty()) return QString::fromStdString(setup.name);
    return file.isEmpty() ? QString() : QFileInfo(file).completeBaseName();
}

// The file dialogs of some platforms leave the extension to the user.
QString with_setup_extension(const QString& file) {
    const QString extension = QString::fromUtf8(setup_file_extension.data(), qsizetype(setup_file_extension.size()));
    return file.endsWith(extension, Qt::CaseInsensitive) ? file : file + extension;
}

void check_channel_choice(int channel) {
    const QString name = QString("RadioButton%1").arg(channel);
    if (auto* radio = All_servos->findChild<QRadioButton*>(name)) radio->setChecked(true);
}

}  // namespace

void MainWindow::connect_setup_commands() {
    // The channel monitored at the end of the last run is part of the start setup.
    if (const auto channel = remembered_channel()) channel_table.mon_channel = *channel;
    saved_setup_ = setup_of(linkage_params, channel_table.mon_channel);
    connect(ui.Loadservo1, &QAction::triggered, this, &MainWindow::load_setup);
    connect(ui.Saveservo1, &QAction::triggered, this, &MainWindow::Saveservo1Click);
    connect(ui.Saveservoas1, &QAction::triggered, this, &MainWindow::Saveservoas1Click);
    list_recent_setups();
}

void MainWindow::connect_setup_windows() {
    connect(ParmsForm->ui.Load1, &QAction::triggered, this, &MainWindow::load_setup);
    connect(ParmsForm->ui.Save1, &QAction::triggered, this, &MainWindow::Saveservo1Click);
    connect(ParmsForm->ui.Saveas1, &QAction::triggered, this, &MainWindow::Saveservoas1Click);
    connect(ParmsForm->ui.Alldefaults1, &QAction::triggered, this, &MainWindow::show_setup_caption);
    for (const QObject* window : {static_cast<QObject*>(Geometry), static_cast<QObject*>(ParmsForm),
                                  static_cast<QObject*>(All_servos)}) {
        mark_unsaved_changes_on(*window);
    }
    connect(ServoLoad, &ServoLoadWindow::inputs_changed, this, &MainWindow::show_setup_caption);
    check_channel_choice(channel_table.mon_channel);
}

// Every control of these windows that can change the setup changes it in a handler
// connected before this one, so the caption compares the values already changed.
void MainWindow::mark_unsaved_changes_on(const QObject& window) {
    for (QScrollBar* bar : window.findChildren<QScrollBar*>())
        connect(bar, &QScrollBar::valueChanged, this, &MainWindow::show_setup_caption);
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>())
        connect(button, &QAbstractButton::clicked, this, &MainWindow::show_setup_caption);
}

void MainWindow::load_setup() {
    if (!may_replace_setup()) return;
    const QString file = ask_file_name(FileDialogKind::open, QApplication::activeWindow(), load_caption, setup_filter,
                                       setup_file_.isEmpty() ? QString() : QFileInfo(setup_file_).path());
    if (!file.isEmpty()) open_setup(file);
}

void MainWindow::Saveservo1Click() { save_setup(); }

void MainWindow::Saveservoas1Click() { save_setup_as(); }

bool MainWindow::open_setup(const QString& file) {
    const SetupReadResult read = read_setup_file(as_path(file));
    if (const auto* error = std::get_if<SetupError>(&read)) {
        message_box(QString::fromStdString(error->message) + "\n\nThe servo setup in use is unchanged.", load_caption);
        return false;
    }
    take_setup(std::get<ServoSetup>(read), file);
    return true;
}

void MainWindow::take_setup(const ServoSetup& setup, const QString& file) {
    apply_setup(setup, linkage_params);
    channel_table.mon_channel = setup.channel;
    check_channel_choice(setup.channel);
    Geometry->show_parameters();
    ServoLoad->show_inputs(setup.load.value_or(ServoLoadWindow::default_inputs()));
    setup_now_on_disk(setup, file);
    // The linkage view and the chart show the setup at once, not at the next activation.
    refresh();
    ui.Image2->update();
}

bool MainWindow::save_setup() { return setup_file_.isEmpty() ? save_setup_as() : write_setup(setup_file_); }

bool MainWindow::save_setup_as() {
    const QString start = setup_file_.isEmpty() ? shown_name(saved_setup_, setup_file_) : setup_file_;
    const QString file = ask_file_name(FileDialogKind::save, QApplication::activeWindow(), "Save servo as",
                                       setup_filter, start);
    return !file.isEmpty() && write_setup(with_setup_extension(file));
}

bool MainWindow::write_setup(const QString& file) {
    ServoSetup setup = current_setup();
    if (setup.name.empty()) setup.name = QFileInfo(file).completeBaseName().toStdString();
    if (const auto failure = save_setup_file(as_path(file), setup)) {
        message_box(QString::fromStdString(*failure) +
                        "\n\nThe setup is not saved: choose another place with \"Save servo as\".",
                    save_caption);
        return false;
    }
    setup_now_on_disk(setup, file);
    return true;
}

void MainWindow::setup_now_on_disk(const ServoSetup& setup, const QString& file) {
    saved_setup_ = setup;
    setup_file_ = QFileInfo(file).absoluteFilePath();
    remember_recent_setup(setup_file_);
    list_recent_setups();
    ParmsForm->show_setup_name(shown_name(setup, setup_file_));
    show_setup_caption();
}

ServoSetup MainWindow::current_setup() const {
    ServoSetup setup = setup_of(linkage_params, channel_table.mon_channel);
    setup.name = saved_setup_.name;
    setup.notes = saved_setup_.notes;
    setup.unknown_members = saved_setup_.unknown_members;
    // A setup gains a load only once the window's inputs leave their defaults, so that
    // the files of those who never use the window stay as they were.
    if (saved_setup_.load || ServoLoad->inputs() != ServoLoadWindow::default_inputs()) setup.load = ServoLoad->inputs();
    return setup;
}

bool MainWindow::setup_changed() const { return compared_values(current_setup()) != compared_values(saved_setup_); }

void MainWindow::show_setup_caption() {
    const QString mark = setup_changed() ? "*" : "";
    const QString name = shown_name(saved_setup_, setup_file_);
    if (name.isEmpty()) return setWindowTitle(main_caption + mark);
    // A long name is cut short, so that the window manager still shows the mark.
    for (qsizetype kept = name.size(); kept > 0; --kept) {
        const QString shown = kept == name.size() ? name : name.left(kept) + "...";
        const QString caption = main_caption + QString("- ") + shown + mark;
        if (title_bar_width(caption) <= width()) return setWindowTitle(caption);
    }
    setWindowTitle(main_caption + mark);
}

bool MainWindow::may_replace_setup() {
    if (!setup_changed()) return true;
    const QString name = shown_name(saved_setup_, setup_file_);
    const QString text = name.isEmpty() ? QString("The servo setup has unsaved changes. Save them first?")
                                        : QString("The servo setup \"%1\" has unsaved changes. Save them first?").arg(name);
    switch (ask_about_unsaved_changes(QApplication::activeWindow(), text, "Unsaved changes")) {
    case UnsavedAnswer::save: return save_setup();
    case UnsavedAnswer::discard: return true;
    case UnsavedAnswer::cancel: return false;
    }
    return false;
}

void MainWindow::list_recent_setups() {
    // The item chosen may be the one that rebuilds the list: it goes once its signal
    // has returned.
    for (QAction* item : recent_setup_items_) {
        ui.File1->removeAction(item);
        item->deleteLater();
    }
    recent_setup_items_.clear();
    const QStringList files = recent_setups();
    if (files.isEmpty()) return;
    for (int i = 0; i < files.size(); ++i) {
        const QString file = files[i];
        auto* item = new QAction(QString("%1 %2").arg(i + 1).arg(QFileInfo(file).fileName()), ui.File1);
        item->setToolTip(file);
        item->setStatusTip(file);
        connect(item, &QAction::triggered, this, [this, file] {
            if (may_replace_setup() && !open_setup(file) && !QFileInfo::exists(file)) {
                // A file that is gone leaves the list; one that is only unreadable stays.
                forget_recent_setup(file);
                list_recent_setups();
            }
        });
        ui.File1->insertAction(ui.PrinterSetup1, item);
        recent_setup_items_.push_back(item);
    }
    // The separator before Printer Setup now closes the recent list.
    recent_setup_items_.push_back(ui.File1->insertSeparator(ui.PrinterSetup1));
}
