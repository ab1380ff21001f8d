// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a window shows a user in words, for the tests of its languages: its caption, the
// texts, titles and tool tips of its visible controls, the items of its combo boxes, the
// headers of its tables, the titles and items of its menus, and the status bar's message. Each text is keyed
// by where it is shown, so that the same place can be compared in two languages.

#include <QString>

#include <map>

class QWidget;

namespace varnet::testing {

// Place ("TForm1/Panel1.toolTip", "TForm1/menu File1/Loadservo1.text") to text, for the
// non-empty texts of `window`, a top-level window.
using ShownTexts = std::map<QString, QString>;
ShownTexts shown_texts(const QWidget& window);

}  // namespace varnet::testing
