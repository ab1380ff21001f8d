// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/model_document.h"

#include "analyser/analyser.h"
#include "app/main_window.h"
#include "app/program_settings.h"
#include "app/setup_document.h"
#include "setup/model_file.h"
#include "widgets/file_dialog.h"
#include "widgets/message_box.h"

#include <QApplication>
#include <QFileInfo>

#include <variant>

namespace varnet {

namespace {

// Connects the main window's model actions to the model held in the Analyser. A new, chosen or
// recent model first has to pass may_replace_model; it then goes through take_model, which hands
// it to the Analyser before model_taken is emitted. Both save actions end in write_model, which
// tells the Analyser where the model now lies. Each successful open or write also puts the file on
// the recent list and rebuilds that menu.
QString model_filter() { return ModelDocument::tr("Models (*.vmodel)"); }
QString open_caption() { return ModelDocument::tr("Open model"); }
QString save_caption() { return ModelDocument::tr("Save model"); }

// Used by the caption and the question about unsaved changes, so that neither shows an empty name.
QString shown_model_name(const ModelOnDisk& on_disk) {
    const QString name = shown_name(on_disk.model.name, on_disk.file);
    return name.isEmpty() ? ModelDocument::tr("New model") : name;
}

}  // namespace

// The window becomes the QObject parent and deletes this object with itself. The other three are
// kept as plain references and have to outlive it.
ModelDocument::ModelDocument(Analyser& analyser, MainWindow& window, FileChooser& files, MessageSink& messages)
    : QObject(&window), analyser_(analyser), window_(window), files_(files), messages_(messages) {
    setObjectName("ModelDocument");
    connect(window_.ui.NewModel1, &QAction::triggered, this, &ModelDocument::new_model);
    connect(window_.ui.OpenModel1, &QAction::triggered, this, &ModelDocument::choose_model);
    connect(window_.ui.SaveModel1, &QAction::triggered, this, &ModelDocument::save_model);
    connect(window_.ui.SaveModelAs1, &QAction::triggered, this, &ModelDocument::save_model_as);
    connect(&analyser_, &Analyser::model_edited, this, &ModelDocument::show_model_caption);
    // The form's caption comes back with the language: the model's name and mark go on it again.
    connect(&window_, &MainWindow::retranslated, this, &ModelDocument::show_model_caption);
    // The linkage view and the chart show the surface chosen at once, as for a setup loaded.
    connect(&analyser_, &Analyser::current_surface_changed, &window_, [this] { window_.refresh(); });
    // The signals connected above report only later changes, so the menu and the actions are
    // brought up to date once here.
    list_recent_models();
    show_model_caption();
}

void ModelDocument::new_model() {
    if (!may_replace_model()) return;
    ModelProject model;
    // A name of the user's language, kept with the model as the user's own names are.
    const std::string first_surface_name = tr("Surface 1").toStdString();
    ModelSurface first = surface_of_setup(analyser_.current_setup(), first_surface_name);
    first.name = first_surface_name;
    model.surfaces.push_back(first);
    // The empty path stands for a model without a file; save_model asks for a place as long as the
    // path is empty.
    take_model(model, QString());
}

void ModelDocument::choose_model() {
    // Answering "discard" drops nothing yet: if the file dialog is then cancelled, the open model
    // stays with its changes.
    if (!may_replace_model()) return;
    const QString& current = analyser_.model_on_disk.file;
    // With /models/wing.vmodel open, the dialog is given /models.
    const QString folder = current.isEmpty() ? QString() : QFileInfo(current).path();
    const QString file =
        files_.choose_file(FileDialogKind::open, QApplication::activeWindow(), open_caption(), model_filter(), folder);
    if (!file.isEmpty()) open_model(file);
}

// Does not ask about unsaved changes itself: a caller runs may_replace_model first.
bool ModelDocument::open_model(const QString& file) {
    const ModelReadResult read = read_model_file(as_path(file));
    if (const auto* error = std::get_if<SetupError>(&read)) {
        messages_.show_message(QString::fromStdString(error->message), open_caption());
        return false;
    }
    // An absolute path still finds the file from the recent list when the program is started in
    // another folder.
    const QString absolute = QFileInfo(file).absoluteFilePath();
    take_model(std::get<ModelProject>(read), absolute);
    remember_recent_model(absolute);
    list_recent_models();
    return true;
}

void ModelDocument::take_model(const ModelProject& model, const QString& file) {
    analyser_.take_model(model, file);
    emit model_taken();
}

// True only once the file is written; may_replace_model relies on this before it lets the model
// go.
bool ModelDocument::save_model() {
    if (!analyser_.model_open()) return false;
    const QString& file = analyser_.model_on_disk.file;
    return file.isEmpty() ? save_model_as() : write_model(file);
}

bool ModelDocument::save_model_as() {
    if (!analyser_.model_open()) return false;
    const ModelOnDisk& on_disk = analyser_.model_on_disk;
    const QString start = on_disk.file.isEmpty() ? shown_name(on_disk.model.name, QString()) : on_disk.file;
    const QString file = files_.choose_file(FileDialogKind::save, QApplication::activeWindow(), tr("Save model as"),
                                            model_filter(), start);
    // An empty name means that no file was chosen, and nothing is written.
    return !file.isEmpty() && write_model(with_extension(file, model_file_extension));
}

bool ModelDocument::write_model(const QString& file) {
    if (const auto failure = save_model_file(as_path(file), analyser_.model())) {
        messages_.show_message(QString::fromStdString(failure->message) +
                                   tr("\n\nThe model is not saved: choose another place with \"Save model as\"."),
                               save_caption());
        return false;
    }
    // Worked out before model_saved, because from save_model `file` refers to the Analyser's own
    // path.
    const QString absolute = QFileInfo(file).absoluteFilePath();
    // Reached only after a successful write, so a failed one leaves the model marked as changed.
    analyser_.model_saved(absolute);
    remember_recent_model(absolute);
    list_recent_models();
    return true;
}

bool ModelDocument::may_replace_model() {
    if (!analyser_.model_changed()) return true;
    const QString name = shown_model_name(analyser_.model_on_disk);
    const QString text = tr("The model \"%1\" has unsaved changes. Save them first?").arg(name);
    switch (files_.ask_about_unsaved_changes(QApplication::activeWindow(), text, tr("Unsaved changes"))) {
    // A failed write, or a cancelled dialog for a model without a file, also keeps the old model.
    case UnsavedAnswer::save: return save_model();
    case UnsavedAnswer::discard: return true;
    case UnsavedAnswer::cancel: return false;
    }
    return false;
}

void ModelDocument::show_model_caption() {
    window_.ui.SaveModel1->setEnabled(analyser_.model_open());
    window_.ui.SaveModelAs1->setEnabled(analyser_.model_open());
    window_.ui.PrintTemplate1->setEnabled(analyser_.model_open());
    // Without a model the caption is left as it stands.
    if (!analyser_.model_open()) return;
    show_document_caption(window_, shown_model_name(analyser_.model_on_disk), analyser_.model_changed());
}

void ModelDocument::list_recent_models() {
    QMenu& menu = *window_.ui.RecentModels1;
    // Only the items made by the last call are handed over for removal, so they have to be kept in
    // recent_model_items_.
    remove_menu_items(menu, recent_model_items_);
    const QStringList files = recent_models();
    menu.setEnabled(!files.isEmpty());
    recent_model_items_ = recent_file_items(menu, nullptr, files, [this](const QString& file) {
        // The order matters: a refusal stops before opening, and a successful open has already
        // rebuilt the list, so only a failed open goes on to check whether the file exists.
        if (may_replace_model() && !open_model(file) && !QFileInfo::exists(file)) {
            // A file that is gone leaves the list; one that is only unreadable stays.
            forget_recent_model(file);
            list_recent_models();
        }
    });
}

}  // namespace varnet
