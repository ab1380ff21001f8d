// SPDX-License-Identifier: GPL-3.0-or-later
#include "memo.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>

namespace varnet {

// Lines are the document's text blocks, so a number past the last one finds an invalid block,
// whose text is empty.
QString memo_line(const QPlainTextEdit& memo, int line) {
    return memo.document()->findBlockByNumber(line).text();
}

void set_memo_line(QPlainTextEdit& memo, int line, const QString& text) {
    QTextDocument& document = *memo.document();
    while (document.blockCount() <= line) {
        QTextCursor end(&document);
        end.movePosition(QTextCursor::End);
        end.insertBlock();
    }
    QTextCursor cursor(document.findBlockByNumber(line));
    // The selection stops before the block separator, so the following lines stay separate.
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    cursor.insertText(text);
}

void set_memo_lines(QPlainTextEdit& memo, const QStringList& lines) { memo.setPlainText(lines.join('\n')); }

}  // namespace varnet
