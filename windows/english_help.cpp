// SPDX-License-Identifier: GPL-3.0-or-later
#include "english_help.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>

namespace varnet {

namespace {

// Decodes strictly as UTF-8 first, because hasError is only meaningful after decode has run. One
// invalid sequence has the whole text read again as Latin-1, where every byte is a character: the
// bytes E9 20 become "é" and a space.
QString decode(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

QString not_found_message(const QStringList& files) {
    QStringList folders;
    for (const QString& file : files) folders << QDir::toNativeSeparators(QFileInfo(file).absolutePath());
    return QCoreApplication::translate("EnglishHelp",
                                       "The English help file %1 could not be read: it is in none of these folders: "
                                       "%2. Put %1 into one of them, or install the analyser again. The built-in "
                                       "help is shown instead.")
        .arg(english_help_name, folders.join(", "));
}

}  // namespace

QStringList english_help_files() {
    return {QDir::current().filePath(english_help_name),
            QDir(QCoreApplication::applicationDirPath()).filePath(english_help_name),
            QDir(QDir::cleanPath(QCoreApplication::applicationDirPath() + "/" + VARNET_DATA_FROM_BIN))
                .filePath(english_help_name)};
}

// Tries one file only: if the first that exists cannot be opened, the later ones are not tried,
// and the failure names that file. On failure the lines are empty.
EnglishHelp read_english_help(const QStringList& files) {
    const auto found = std::find_if(files.begin(), files.end(), [](const QString& f) { return QFileInfo::exists(f); });
    if (found == files.end()) return {{}, not_found_message(files)};
    QFile file(*found);
    if (!file.open(QIODevice::ReadOnly)) {
        return {{},
                QCoreApplication::translate("EnglishHelp",
                                            "The English help file %1 could not be read: %2. Check that it is a "
                                            "readable text file, then open the help again. The built-in help is "
                                            "shown instead.")
                    .arg(QDir::toNativeSeparators(*found), file.errorString())};
    }
    return {help_lines(file.readAll()), std::nullopt};
}

QStringList help_lines(const QByteArray& bytes) {
    // Splitting an empty string would give one empty line, not none.
    if (bytes.isEmpty()) return {};
    QString text = decode(bytes);
    // CR LF has to go first: replacing CR alone before it would turn "a\r\nb" into three lines,
    // the middle one empty.
    text.replace("\r\n", "\n").replace('\r', '\n');
    // Only one break is dropped, so "a\n" gives one line, while "a\n\n" keeps its empty second
    // line.
    if (text.endsWith('\n')) text.chop(1);
    return text.split('\n');
}

}  // namespace varnet
