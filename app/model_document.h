// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The model on disk: New model, Open model, Save model, Save model as, the recent models
// of the File menu, the question before unsaved model changes are lost, and the main
// window's caption while a model is open. The model itself lives in the Analyser.

#include <QObject>
#include <QString>

#include <vector>

class MainWindow;
class QAction;

namespace varnet {

class Analyser;
class FileChooser;
class MessageSink;
struct ModelProject;

class ModelDocument : public QObject {
    Q_OBJECT
public:
    ModelDocument(Analyser& analyser, MainWindow& window, FileChooser& files, MessageSink& messages);

    // After the question about unsaved changes: a model of one surface, "Surface 1",
    // taken from the setup in use.
    void new_model();
    // Asks for a file (after the question) and opens it.
    void choose_model();
    // A bad file is reported in a message box and changes nothing; true when opened.
    bool open_model(const QString& file);
    bool save_model();
    bool save_model_as();
    // Save, discard or cancel: false when the user cancelled or the save failed; true at
    // once without a model or without unsaved changes.
    bool may_replace_model();
    void show_model_caption();

signals:
    // A model was begun or opened: the Model window shows it.
    void model_taken();

private:
    void take_model(const ModelProject& model, const QString& file);
    bool write_model(const QString& file);
    void list_recent_models();

    Analyser& analyser_;
    MainWindow& window_;
    FileChooser& files_;
    MessageSink& messages_;
    std::vector<QAction*> recent_model_items_;
};

}  // namespace varnet
