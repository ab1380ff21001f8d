// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/languages.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>

namespace varnet {

Language start_language(std::optional<Language> asked, std::optional<Language> remembered, const QLocale& system) {
    if (asked) return *asked;
    if (remembered) return *remembered;
    return system.language() == QLocale::French ? Language::french : Language::english;
}

void Languages::load_french() {
    if (french_loaded_) return;
    // Built into the program's resources, so it is there wherever the program runs.
    if (!program_.load(":/i18n/varnet_fr.qm"))
        qWarning("varnet-analyser: the French translation is missing from the program; its texts stay English");
    // The system's copy, from the toolkit's package of translations: a missing one is no
    // fault, the standard buttons then read in English.
    (void)toolkit_.load("qtbase_fr", QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    french_loaded_ = true;
}

void Languages::choose(Language language) {
    if (language == current_) return;
    current_ = language;
    if (language == Language::french) {
        load_french();
        for (QTranslator* translator : {&toolkit_, &program_}) {
            if (!translator->isEmpty()) QCoreApplication::installTranslator(translator);
        }
    } else {
        for (QTranslator* translator : {&toolkit_, &program_}) QCoreApplication::removeTranslator(translator);
    }
    emit chosen(language);
}

}  // namespace varnet
