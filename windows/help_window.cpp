// SPDX-License-Identifier: GPL-3.0-or-later
#include "help_window.h"

#include "widgets/memo.h"
#include "widgets/message_box.h"
#include "windows/english_help.h"

#include <QEvent>
#include <QShowEvent>

using namespace varnet;

namespace {

// Fills a read-only choice of two help texts into the dialog's memo: the bilingual one built in
// here, or the English one read from files. The text is chosen anew when the program shows the
// window, by language_, and a failed read falls back to the built-in lines with a message.
const QStringList& built_in_help() {
    // Built at the first call and kept until the program ends, so the reference returned stays
    // valid.
    static const QStringList lines{
        "(English Help follows the french help)",
        QString(86, '-'),
        "Aide de l' Analyser de la série logicielle Varnet",
        "",
        "Le bouton GEOMETRY donne acces aux parametres d'angles, de longueurs ",
        "et de couple de la connexion palonnier-guignol.",
        "La barre dans le bas de l'écran permet d'actionner avec la souris.",
        "Le bouton MONITOR permet d'actionner à partir de l'émetteur (câble Varnet).",
        "Dans le menu on peut modifier le port COM.",
        "Dans la fenêtre des canaux, on peut sélectionner celui qui apparaît dans ",
        "le graphique.",
        "Des aides (hints) apparaissent en amenant le curseur sur l'élément.",
        "",
        "",
        QString(88, '-'),
        "Help for the ANALYSER (Varnet software series)",
        "",
        "The GEOMETRY button gives access to angle, length and torque values.",
        "The lower scroll bar allows to activate the graph under mouse control.",
        "The MONITOR button allows to control from the RC transmitter with the Varnet cable.",
        "The COM port may be selected in the MENU bar.",
        "The channels window allows to select the channel that will be displayed graphically.",
        "Get hints by bringing the cursor on an element.",
    };
    return lines;
}

}  // namespace

HelpWindow::HelpWindow(MessageSink& messages, QWidget* parent) : QDialog(parent), messages_(messages) {
    ui.setupUi(this);
    // Gives the memo a text from the start, before any show has chosen one.
    set_memo_lines(*ui.Memo1, built_in_help());
    connect(ui.Button1, &QPushButton::clicked, this, &HelpWindow::quit);
}

// When the English file cannot be read the user is told why, and gets the built-in
// help, which has an English part too, rather than an empty window.
void HelpWindow::show_help_text() {
    // Any language but English takes the built-in text, and no file is read.
    if (language_ != Language::english) return set_memo_lines(*ui.Memo1, built_in_help());
    const EnglishHelp english = read_english_help(english_help_files());
    if (english.failure) {
        // The fallback goes in before the message, so the window already has its text when the
        // reason is given.
        set_memo_lines(*ui.Memo1, built_in_help());
        messages_.show_message(*english.failure, tr("Help"));
        return;
    }
    set_memo_lines(*ui.Memo1, english.lines);
}

void HelpWindow::showEvent(QShowEvent* event) {
    // A spontaneous show comes from the window system, as when a minimised window is restored;
    // skipping it avoids reading the files again and repeating a failure message.
    if (!event->spontaneous()) show_help_text();
    QDialog::showEvent(event);
}

// Only the form's own texts are handled here; the choice of help text rests on language_, which
// this leaves alone.
void HelpWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) ui.retranslateUi(this);
    QDialog::changeEvent(event);
}

// Closes with result 2, which is neither Accepted (1) nor Rejected (0), so QDialog emits finished
// but neither accepted nor rejected.
void HelpWindow::quit() { done(2); }
