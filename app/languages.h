// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The language the windows show now, owned once for the run: choosing one installs or
// removes the translations (the program's and the toolkit's own), and Qt then tells every
// window, which sets its texts again.

#include "app/language.h"

#include <QObject>
#include <QTranslator>

#include <optional>

class QLocale;

namespace varnet {

// The language a run starts in: the one asked for on the command line, else the one
// chosen in an earlier run, else the system's (French for any French locale, English
// for every other).
Language start_language(std::optional<Language> asked, std::optional<Language> remembered, const QLocale& system);

class Languages : public QObject {
    Q_OBJECT
public:
    // English until another is chosen: the texts need no translation for it.
    Languages() = default;

    void choose(Language language);
    Language current() const { return current_; }

signals:
    void chosen(Language language);

private:
    // The translations stay loaded once read; only their installation follows the choice.
    void load_french();

    QTranslator program_;
    // The toolkit's own texts (the standard buttons of message boxes and file dialogs),
    // where the system has their translation; without it they stay English.
    QTranslator toolkit_;
    bool french_loaded_ = false;
    Language current_ = Language::english;
};

}  // namespace varnet
