// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The English help file: where it is looked for and how its text is read.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace varnet {

inline constexpr const char* english_help_name = "HelpE.txt";

// Where the file is looked for, first found first: the working folder (a copy there
// overrides the installed one), next to the program, then the installed data folder.
QStringList english_help_files();

struct EnglishHelp {
    QStringList lines;
    std::optional<QString> failure;  // for the user: which file could not be read and why
};

// Reads the first of `files` that exists.
EnglishHelp read_english_help(const QStringList& files);

// The lines of a help file's bytes: UTF-8, or Latin-1 when they are not valid UTF-8.
// Lines end with CR LF, LF or CR; a break at the very end opens no further line, and an
// empty file has no lines.
QStringList help_lines(const QByteArray& bytes);

}  // namespace varnet
