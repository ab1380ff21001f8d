// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/setup_document.h"

#include "analyser/analyser.h"
#include "app/main_window.h"
#include "app/program_settings.h"
#include "widgets/file_dialog.h"
#include "widgets/forms.h"
#include "widgets/message_box.h"

#include <QApplication>
#include <QFileInfo>

#include <filesystem>
#include <tuple>

namespace varnet {

namespace {

QString setup_filter() { return SetupDocument::tr("Servo setups (*.vservo)"); }
// The main window's own caption, as its form gives it.
QString main_caption() { return MainWindow::tr("Varnet signal analyser "); }
QString load_caption() { return SetupDocument::tr("Load servo"); }
QString save_caption() { return SetupDocument::tr("Save servo"); }

// What a setup changes in the program; the name, notes and unknown members travel
// with it but are not the user's to change here.
auto compared_values(const ServoSetup& s) {
    const SetupLinkage& l = s.linkage;
    return std::make_tuple(l.lc, l.lg, l.abc, l.ag, l.lv, l.hoff, l.voff, l.torq, s.scale, s.channel, s.load);
}

QString with_setup_extension(const QString& file) { return with_extension(file, setup_file_extension); }

}  // namespace

std::filesystem::path as_path(const QString& file) {
#ifdef _WIN32
    return std::filesystem::path(file.toStdWString());
#else
    return std::filesystem::path(file.toStdString());
#endif
}

QString shown_name(const std::string& name, const QString& file) {
    if (!name.empty()) return QString::fromStdString(name);
    return file.isEmpty() ? QString() : QFileInfo(file).completeBaseName();
}

void show_document_caption(QWidget& window, const QString& name, bool changed) {
    const QString mark = changed ? "*" : "";
    if (name.isEmpty()) return window.setWindowTitle(main_caption() + mark);
    // A long name is cut short, so that the window manager still shows the mark.
    for (qsizetype kept = name.size(); kept > 0; --kept) {
        const QString shown = kept == name.size() ? name : name.left(kept) + "...";
        const QString caption = main_caption() + QString("- ") + shown + mark;
        if (title_bar_width(caption) <= window.width()) return window.setWindowTitle(caption);
    }
    window.setWindowTitle(main_caption() + mark);
}

std::vector<QAction*> recent_file_items(QMenu& menu, QAction* before, const QStringList& files,
                                        const std::function<void(const QString&)>& open) {
    std::vector<QAction*> items;
    for (int i = 0; i < files.size(); ++i) {
        const QString file = files[i];
        // The number is the item's access key; an ampersand in the name is only text.
        const QString name = QFileInfo(file).fileName().replace('&', "&&");
        auto* item = new QAction(QString("&%1 %2").arg(i + 1).arg(name), &menu);
        item->setToolTip(file);
        item->setStatusTip(file);
        QObject::connect(item, &QAction::triggered, &menu, [open, file] { open(file); });
        menu.insertAction(before, item);
        items.push_back(item);
    }
    return items;
}

void remove_menu_items(QMenu& menu, std::vector<QAction*>& items) {
    // The item chosen may be the one that rebuilds the list: it goes once its signal
    // has returned.
    for (QAction* item : items) {
        menu.removeAction(item);
        item->deleteLater();
    }
    items.clear();
}

SetupDocument::SetupDocument(Analyser& analyser, MainWindow& window, FileChooser& files, MessageSink& messages)
    : QObject(&window), analyser_(analyser), window_(window), files_(files), messages_(messages) {
    setObjectName("SetupDocument");
    // The channel monitored at the end of the last run is part of the start setup.
    if (const auto channel = remembered_channel()) analyser_.choose_monitored_channel(*channel);
    analyser_.setup_on_disk.setup = setup_of(analyser_.parameters(), analyser_.monitored_channel());
    connect(window_.ui.Loadservo1, &QAction::triggered, this, &SetupDocument::load_setup);
    connect(window_.ui.Saveservo1, &QAction::triggered, this, &SetupDocument::save_setup);
    connect(window_.ui.Saveservoas1, &QAction::triggered, this, &SetupDocument::save_setup_as);
    // Every edit that can change the setup is announced once it is made, so the caption
    // compares the values already changed.
    connect(&analyser_, &Analyser::parameters_changed, this, &SetupDocument::show_setup_caption);
    connect(&analyser_, &Analyser::monitored_channel_changed, this, &SetupDocument::show_setup_caption);
    connect(&analyser_, &Analyser::load_inputs_changed, this, &SetupDocument::show_setup_caption);
    // The form's caption comes back with the language: the setup's name and mark go on it again.
    connect(&window_, &MainWindow::retranslated, this, &SetupDocument::show_setup_caption);
    list_recent_setups();
}

const QString& SetupDocument::setup_file() const { return analyser_.setup_on_disk.file; }

void SetupDocument::load_setup() {
    if (!may_replace_setup()) return;
    const QString folder = setup_file().isEmpty() ? QString() : QFileInfo(setup_file()).path();
    const QString file =
        files_.choose_file(FileDialogKind::open, QApplication::activeWindow(), load_caption(), setup_filter(), folder);
    if (!file.isEmpty()) open_setup(file);
}

bool SetupDocument::open_setup(const QString& file) {
    const SetupReadResult read = read_setup_file(as_path(file));
    if (const auto* error = std::get_if<SetupError>(&read)) {
        messages_.show_message(QString::fromStdString(error->message) + tr("\n\nThe servo setup in use is unchanged."),
                               load_caption());
        return false;
    }
    take_setup(std::get<ServoSetup>(read), file);
    return true;
}

void SetupDocument::take_setup(const ServoSetup& setup, const QString& file) {
    analyser_.take_setup(setup);
    setup_now_on_disk(setup, file);
    // The linkage view and the chart show the setup at once, not at the next activation.
    window_.refresh();
}

bool SetupDocument::save_setup() { return setup_file().isEmpty() ? save_setup_as() : write_setup(setup_file()); }

bool SetupDocument::save_setup_as() {
    const SetupOnDisk& on_disk = analyser_.setup_on_disk;
    const QString start = on_disk.file.isEmpty() ? shown_name(on_disk.setup.name, on_disk.file) : on_disk.file;
    const QString file = files_.choose_file(FileDialogKind::save, QApplication::activeWindow(), tr("Save servo as"),
                                            setup_filter(), start);
    return !file.isEmpty() && write_setup(with_setup_extension(file));
}

bool SetupDocument::write_setup(const QString& file) {
    ServoSetup setup = analyser_.current_setup();
    if (setup.name.empty()) setup.name = QFileInfo(file).completeBaseName().toStdString();
    if (const auto failure = save_setup_file(as_path(file), setup)) {
        messages_.show_message(QString::fromStdString(failure->message) +
                                   tr("\n\nThe setup is not saved: choose another place with \"Save servo as\"."),
                               save_caption());
        return false;
    }
    setup_now_on_disk(setup, file);
    return true;
}

void SetupDocument::setup_now_on_disk(const ServoSetup& setup, const QString& file) {
    analyser_.setup_on_disk.setup = setup;
    analyser_.setup_on_disk.file = QFileInfo(file).absoluteFilePath();
    remember_recent_setup(analyser_.setup_on_disk.file);
    list_recent_setups();
    emit now_on_disk(shown_name(setup.name, analyser_.setup_on_disk.file));
    show_setup_caption();
}

bool SetupDocument::setup_changed() const {
    // With a model open every edit goes into its current surface, and the model's own
    // question comes before it is lost.
    if (analyser_.model_open()) return false;
    return compared_values(analyser_.current_setup()) != compared_values(analyser_.setup_on_disk.setup);
}

void SetupDocument::show_setup_caption() {
    // With a model open the caption is the model's (ModelDocument).
    if (analyser_.model_open()) return;
    show_document_caption(window_, shown_name(analyser_.setup_on_disk.setup.name, analyser_.setup_on_disk.file),
                          setup_changed());
}

bool SetupDocument::may_replace_setup() {
    if (!setup_changed()) return true;
    const QString name = shown_name(analyser_.setup_on_disk.setup.name, analyser_.setup_on_disk.file);
    const QString text = name.isEmpty() ? tr("The servo setup has unsaved changes. Save them first?")
                                        : tr("The servo setup \"%1\" has unsaved changes. Save them first?").arg(name);
    switch (files_.ask_about_unsaved_changes(QApplication::activeWindow(), text, tr("Unsaved changes"))) {
    case UnsavedAnswer::save: return save_setup();
    case UnsavedAnswer::discard: return true;
    case UnsavedAnswer::cancel: return false;
    }
    return false;
}

void SetupDocument::list_recent_setups() {
    remove_menu_items(*window_.ui.File1, recent_setup_items_);
    const QStringList files = recent_setups();
    if (files.isEmpty()) return;
    const auto open_recent = [this](const QString& file) {
        if (may_replace_setup() && !open_setup(file) && !QFileInfo::exists(file)) {
            // A file that is gone leaves the list; one that is only unreadable stays.
            forget_recent_setup(file);
            list_recent_setups();
        }
    };
    recent_setup_items_ = recent_file_items(*window_.ui.File1, window_.ui.PrinterSetup1, files, open_recent);
    // The separator before Printer Setup now closes the recent list.
    recent_setup_items_.push_back(window_.ui.File1->insertSeparator(window_.ui.PrinterSetup1));
}

}  // namespace varnet
