// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The servo setup on disk: Load servo, Save servo, Save servo as, the recent setups of
// the File menu, the question before unsaved changes are lost, and the main window's
// caption that names the setup and marks unsaved changes.

#include <QObject>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class MainWindow;
class QAction;
class QMenu;
class QWidget;

namespace varnet {

// What the setup and the model documents share.
// A file name as the platform's file functions take it.
std::filesystem::path as_path(const QString& file);
// A document with no name of its own goes by its file name; empty for neither.
QString shown_name(const std::string& name, const QString& file);
// The main window's caption names the document, cut short to fit, and marks unsaved
// changes with "*".
void show_document_caption(QWidget& window, const QString& name, bool changed);
// Numbered items of `menu` for `files`, before `before` (null: at the end); choosing one
// calls `open` with its file.
std::vector<QAction*> recent_file_items(QMenu& menu, QAction* before, const QStringList& files,
                                        const std::function<void(const QString&)>& open);
// Takes `items` out of `menu`.
void remove_menu_items(QMenu& menu, std::vector<QAction*>& items);

class Analyser;
class FileChooser;
class MessageSink;
struct ServoSetup;

class SetupDocument : public QObject {
    Q_OBJECT
public:
    SetupDocument(Analyser& analyser, MainWindow& window, FileChooser& files, MessageSink& messages);

    // Asks for a file (after the question about unsaved changes) and opens it.
    void load_setup();
    // Opening reports a bad file in a message box and changes nothing; true when the
    // setup was opened or saved.
    bool open_setup(const QString& file);
    bool save_setup();
    bool save_setup_as();
    // The file the setup was last loaded from or saved to; empty before either.
    const QString& setup_file() const;
    // True when the linkage, the scale, the monitored channel or the load inputs differ
    // from the setup as last loaded or saved (from the start values before either).
    bool setup_changed() const;
    // Save, discard or cancel: false when the user cancelled or the save failed.
    bool may_replace_setup();
    // The caption names the setup and marks unsaved changes.
    void show_setup_caption();

signals:
    // A setup was loaded or saved: the name it goes by, empty for none.
    void now_on_disk(const QString& shown_name);

private:
    void take_setup(const ServoSetup& setup, const QString& file);
    bool write_setup(const QString& file);
    void setup_now_on_disk(const ServoSetup& setup, const QString& file);
    void list_recent_setups();

    Analyser& analyser_;
    MainWindow& window_;
    FileChooser& files_;
    MessageSink& messages_;
    std::vector<QAction*> recent_setup_items_;
};

}  // namespace varnet
