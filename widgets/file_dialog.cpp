// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_dialog.h"

#include <QFileDialog>
#include <QMessageBox>

namespace varnet {

std::function<QString(FileDialogKind kind, const QString& caption)> file_dialog_override;
std::function<UnsavedAnswer(const QString& text, const QString& caption)> unsaved_question_override;

QString ask_file_name(FileDialogKind kind, QWidget* parent, const QString& caption, const QString& filter,
                      const QString& start) {
    if (file_dialog_override) return file_dialog_override(kind, caption);
    return kind == FileDialogKind::open ? QFileDialog::getOpenFileName(parent, caption, start, filter)
                                        : QFileDialog::getSaveFileName(parent, caption, start, filter);
}

UnsavedAnswer ask_about_unsaved_changes(QWidget* parent, const QString& text, const QString& caption) {
    if (unsaved_question_override) return unsaved_question_override(text, caption);
    QMessageBox box(QMessageBox::Warning, caption, text, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                    parent);
    box.setDefaultButton(QMessageBox::Save);
    switch (box.exec()) {
    case QMessageBox::Save: return UnsavedAnswer::save;
    case QMessageBox::Discard: return UnsavedAnswer::discard;
    default: return UnsavedAnswer::cancel;
    }
}

}  // namespace varnet
