// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The form library's text areas are addressed line by line; these do the same on a
// QPlainTextEdit, whose lines are its text blocks.

#include <QString>
#include <QStringList>

class QPlainTextEdit;

namespace varnet {

// Line `line` (from 0); empty when the area has fewer lines.
QString memo_line(const QPlainTextEdit& memo, int line);

// Replaces line `line`. When the user has deleted lines, empty ones are added first, so
// that the line written is always line `line`.
void set_memo_line(QPlainTextEdit& memo, int line, const QString& text);

// Replaces the whole text by `lines`; no lines gives an empty area.
void set_memo_lines(QPlainTextEdit& memo, const QStringList& lines);

}  // namespace varnet
