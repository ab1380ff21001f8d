// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The questions the program asks about files: which file to open, under which name to
// save, and what to do with unsaved changes. The platform's own dialogs; tests answer
// in their place so that nothing waits for a person.

#include <QString>

#include <functional>

class QWidget;

namespace varnet {

enum class FileDialogKind { open, save };

// The chosen file, or an empty string when the user cancelled.
QString ask_file_name(FileDialogKind kind, QWidget* parent, const QString& caption, const QString& filter,
                      const QString& start = {});

enum class UnsavedAnswer { save, discard, cancel };

UnsavedAnswer ask_about_unsaved_changes(QWidget* parent, const QString& text, const QString& caption);

// When set, answer instead of the dialogs (for tests). The file dialog's override is
// given the kind and the caption; the question's its text and caption.
extern std::function<QString(FileDialogKind kind, const QString& caption)> file_dialog_override;
extern std::function<UnsavedAnswer(const QString& text, const QString& caption)> unsaved_question_override;

}  // namespace varnet
