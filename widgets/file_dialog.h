// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The questions the program asks about files: which file to open, under which name to
// save, and what to do with unsaved changes. In the program the platform's own dialogs;
// tests answer in their place so that nothing waits for a person.

#include <QString>

#include <string_view>

class QWidget;

namespace varnet {

enum class FileDialogKind { open, save };

enum class UnsavedAnswer { save, discard, cancel };

class FileChooser {
public:
    virtual ~FileChooser() = default;
    // The chosen file, or an empty string when the user cancelled.
    virtual QString choose_file(FileDialogKind kind, QWidget* parent, const QString& caption, const QString& filter,
                                const QString& start = {}) = 0;
    virtual UnsavedAnswer ask_about_unsaved_changes(QWidget* parent, const QString& text, const QString& caption) = 0;
};

// The file dialogs of some platforms leave the extension to the user: `file` with
// `extension` (".vservo") added unless it ends in it already, in any case.
QString with_extension(const QString& file, std::string_view extension);

// The program's chooser: the platform's file dialogs and a Save, Discard, Cancel box.
class FileDialogs final : public FileChooser {
public:
    QString choose_file(FileDialogKind kind, QWidget* parent, const QString& caption, const QString& filter,
                        const QString& start = {}) override;
    UnsavedAnswer ask_about_unsaved_changes(QWidget* parent, const QString& text, const QString& caption) override;
};

}  // namespace varnet
