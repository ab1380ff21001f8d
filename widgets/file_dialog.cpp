// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_dialog.h"

#include <QFileDialog>
#include <QMessageBox>

namespace varnet {

// Puts the file questions to the user in modal Qt dialogs, each call blocking until it is answered
// and keeping no state; choose_file returns the name without applying with_extension, which is
// left to the caller.
QString FileDialogs::choose_file(FileDialogKind kind, QWidget* parent, const QString& caption, const QString& filter,
                                const QString& start) {
    return kind == FileDialogKind::open ? QFileDialog::getOpenFileName(parent, caption, start, filter)
                                        : QFileDialog::getSaveFileName(parent, caption, start, filter);
}

QString with_extension(const QString& file, std::string_view extension) {
    // A string_view need not end in a null, so its length goes along.
    const QString wanted = QString::fromUtf8(extension.data(), qsizetype(extension.size()));
    // "a.VSERVO" stays as it is and "a" becomes "a.vservo", but an empty name, a cancelled choice,
    // would become ".vservo": test for it first.
    return file.endsWith(wanted, Qt::CaseInsensitive) ? file : file + wanted;
}

UnsavedAnswer FileDialogs::ask_about_unsaved_changes(QWidget* parent, const QString& text, const QString& caption) {
    QMessageBox box(QMessageBox::Warning, caption, text, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                    parent);
    box.setDefaultButton(QMessageBox::Save);
    switch (box.exec()) {
    case QMessageBox::Save: return UnsavedAnswer::save;
    case QMessageBox::Discard: return UnsavedAnswer::discard;
    // Escape or closing the box also lands here, so neither discards changes.
    default: return UnsavedAnswer::cancel;
    }
}

}  // namespace varnet
