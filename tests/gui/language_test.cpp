// SPDX-License-Identifier: GPL-3.0-or-later
// The Language menu: every window in French after F and in English after E, at once and
// without a restart; the choice remembered for the next run; the language a run starts
// in, from the command line, the last choice or the system.
#include "analyser_fixture.h"
#include "program_windows.h"
#include "shown_texts.h"

#include "app/command_line.h"
#include "app/program_settings.h"
#include "widgets/file_dialog.h"
#include "widgets/memo.h"
#include "windows/channel_assignment_window.h"
#include "windows/help_window.h"

#include <QCoreApplication>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace varnet::testing {
namespace {

// Texts a French reader reads as they are: names, the modes' words, units and the
// protocols, and the items that name a language or a help in the language they open.
bool same_in_both_languages(const QString& text) {
    const std::set<QString> same{
        "OK",       "MONITOR",  "MANUAL", "Monitor", "CH",      "Contact", "&Contact", "&COMx", "Pause",
        "FAILSAFE", "failsafe", "servo",  "&Servo",  "RedrawB", "Multi-servos", "&F",  "&E",
        "&Aide en français", "Help in &English", "&Cable 19200", "C&RSF", "&SBUS", "&iBUS",
    };
    if (same.contains(text)) return true;
    // Numbers with their units or signs only.
    QString words = text;
    words.remove(QRegularExpression("[-+0-9.,%° ]"));
    if (words.isEmpty() || words == "s" || words == "cm" || words == "Ncm" || words == "µ") return true;
    // The form's codes for the places of the servos (G1_L, M2_L), port names and the
    // build's contact address.
    const bool code = !text.contains(' ') && text.contains(QRegularExpression("[0-9_]"));
    return code || text.startsWith("COM ") || text.startsWith("/dev/") || text.contains('@');
}

// The forms' texts that say it in both languages already, or in French alone, as the
// form was drawn; they read the same whatever the language chosen.
bool bilingual_layout_text(const QString& text) {
    const std::set<QString> bilingual{
        "Volet", "Surface", "Force(N)", "Servo Couple(Torque)=", "Debatt./Throw(mm):", "Couple transmis",
        "Cabestan/Servo Arm", "Guignol/Control Arm", "Volet/Control Surface",
        "CCW(counter-clock wise) = anti-horlogique", "CW(clockwise)= horlogique", "Servo à montrer / Servo to show",
        "Servo à gauche, volet à droite / The servo is shown on left, the control surface on right",
        "A l'extrémité du volet / At surface edge", "Debattement du volet/Surface throw",
        "Canal monitoré / Monitored channel",
        "Passer de la commande manuelle au câble / Switches from manual to cable",
        "Actionner le servo manuellement / Manual servo action",
        "Modifier servo et volet / Modify Servo and control surface", "Efface la trace/Erases track",
    };
    return bilingual.contains(text);
}

class Languages_ : public AnalyserFixture {
protected:
    // The menu item chosen, and the windows told, as the event loop would tell them.
    static void choose(QAction* item) {
        item->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    }

    // Every window opened once, as its command opens it.
    void open_every_window() {
        for (const WindowCase& window_case : every_window(*windows)) {
            QWidget* window = window_case.open();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window)) << window_case.name;
            opened_.emplace_back(window_case.name, window);
        }
    }

    // The texts of every window opened, the COMx menu listed as it opens, and of every
    // message box the menus raise, made in the language of the moment.
    std::map<QString, ShownTexts> texts_of_everything() {
        emit main_window().ui.COMN1->aboutToShow();
        std::map<QString, ShownTexts> texts;
        for (const auto& [name, window] : opened_) texts[name] = shown_texts(*window);
        for (const MessageCase& message_case : every_menu_message(*windows, *analyser, services)) {
            const auto box = raised_message_box(message_case, services, &main_window());
            if (!box) continue;
            box->show();
            texts[QString("message-") + message_case.name] = shown_texts(*box);
        }
        return texts;
    }

    QString load_item() const { return shown_text(*main_window().ui.Loadservo1); }

private:
    std::vector<std::pair<QString, QWidget*>> opened_;
};

TEST_F(Languages_, everyTextOfEveryWindowAndMessageIsFrenchAfterFAndEnglishAgainAfterE) {
    // No system port in the COMx menu: its items are then the program's own.
    services.list_ports = [] { return std::vector<PresentPort>{}; };
    start();
    open_every_window();
    const auto english = texts_of_everything();
    choose(main_window().ui.F1);
    const auto french = texts_of_everything();
    choose(main_window().ui.E1);
    const auto english_again = texts_of_everything();

    ASSERT_FALSE(english.empty());
    // The names of the model's surfaces are the user's, kept as typed in any language.
    std::set<QString> users_names;
    for (const ModelSurface& surface : analyser->model().surfaces)
        users_names.insert(QString::fromStdString(surface.name));
    for (const auto& [window, texts] : english) {
        SCOPED_TRACE(window.toStdString());
        const ShownTexts& in_french = french.at(window);
        for (const auto& [place, text] : texts) {
            const auto found = in_french.find(place);
            if (found == in_french.end()) {
                ADD_FAILURE() << place.toStdString() << " \"" << text.toStdString() << "\" shows nothing in French";
                continue;
            }
            if (found->second == text && !same_in_both_languages(text) && !bilingual_layout_text(text) &&
                !users_names.contains(text))
                ADD_FAILURE() << place.toStdString() << " is still English in French: \"" << text.toStdString() << '"';
        }
        for (const auto& [place, text] : in_french) {
            EXPECT_TRUE(texts.contains(place)) << place.toStdString() << " \"" << text.toStdString()
                                               << "\" shows only in French";
        }
        // Back in English, every place reads as it did before French was chosen.
        for (const auto& [place, text] : english_again.at(window)) {
            const auto before = texts.find(place);
            EXPECT_TRUE(before != texts.end() && before->second == text)
                << place.toStdString() << " reads \"" << text.toStdString() << "\" after E";
        }
        EXPECT_EQ(english_again.at(window).size(), texts.size());
    }
}

// The channel assignment's rows name their channel until a function is chosen for them,
// which then stays whatever the language.
TEST_F(Languages_, fAndEChangeTheMenusAtOnceTheirMarkFollowsAndTheChoiceIsRemembered) {
    start();
    EXPECT_EQ(load_item(), "Load servo…");
    EXPECT_EQ(remembered_language(), std::nullopt);
    ChannelAssignmentWindow& assignment = *windows->channel_assignment;
    assignment.show();
    assignment.step_function(UpDown::Direction::count_up);
    const struct {
        const char* name;
        QAction* item;
        const char* load_item;
        const char* window_title;
        const char* second_row;
    } cases[] = {
        {"F", main_window().ui.F1, "Ouvrir un servo…", "Analyseur de signaux Varnet ", "Voie  2"},
        {"E", main_window().ui.E1, "Load servo…", "Varnet signal analyser ", "Channel  2"},
        {"F again", main_window().ui.F1, "Ouvrir un servo…", "Analyseur de signaux Varnet ", "Voie  2"},
    };
    for (const auto& language_case : cases) {
        SCOPED_TRACE(language_case.name);
        choose(language_case.item);
        EXPECT_EQ(load_item(), language_case.load_item);
        EXPECT_EQ(main_window().windowTitle(), language_case.window_title);
        EXPECT_EQ(memo_line(*assignment.ui.Memo2, 0), "Gaz/Throttle");
        EXPECT_EQ(memo_line(*assignment.ui.Memo2, 1), language_case.second_row);
        const bool french = language_case.item == main_window().ui.F1;
        EXPECT_EQ(main_window().ui.F1->isChecked(), french);
        EXPECT_EQ(main_window().ui.E1->isChecked(), !french);
        EXPECT_EQ(remembered_language(), french ? Language::french : Language::english);
    }
}

// The toolkit's own buttons (here the unsaved-changes question's) come from its French
// translation, which the program's dependencies install.
TEST_F(Languages_, theToolkitsStandardButtonsAreFrenchToo) {
    start();
    const auto cancel_text = [] {
        QMessageBox box(QMessageBox::Warning, "", "", QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
        return box.button(QMessageBox::Cancel)->text();
    };
    EXPECT_EQ(cancel_text(), "Cancel");
    choose(main_window().ui.F1);
    EXPECT_EQ(cancel_text(), "Annuler");
    choose(main_window().ui.E1);
    EXPECT_EQ(cancel_text(), "Cancel");
}

// The help's two items keep their texts: each opens the help it names, whatever the
// language; only the window's caption and button follow the language.
TEST_F(Languages_, theHelpKeepsTheTextItsItemAsksForWhileItsButtonFollowsTheLanguage) {
    start();
    HelpWindow& help = *windows->help;
    const auto shown_help = [&help](HelpWindow::Language language) {
        help.set_language(language);
        help.show_help_text();
        return help.ui.Memo1->toPlainText();
    };
    const QString french_help = shown_help(HelpWindow::Language::french);
    const QString english_help = shown_help(HelpWindow::Language::english);
    choose(main_window().ui.F1);
    EXPECT_EQ(shown_help(HelpWindow::Language::french), french_help);
    EXPECT_EQ(shown_help(HelpWindow::Language::english), english_help);
    EXPECT_EQ(help.ui.Button1->text(), "Quitter");
    EXPECT_EQ(help.windowTitle(), "Aide");
    EXPECT_EQ(shown_text(*main_window().ui.Help1), "Aide en français");
    EXPECT_EQ(shown_text(*main_window().ui.HelpinEnglish1), "Help in English");
}

// A new run, as main() makes it: the same settings store, a new owner of the language.
TEST_F(Languages_, aNewRunStartsInTheLanguageChosenLastUnlessTheCommandLineSaysOtherwise) {
    start();
    choose(main_window().ui.F1);
    const struct {
        const char* name;
        std::vector<std::string> args;
        const char* load_item;
        bool french;
    } runs[] = {
        {"French remembered", {}, "Ouvrir un servo…", true},
        {"--language en over it", {"--language", "en"}, "Load servo…", false},
        {"French still remembered", {}, "Ouvrir un servo…", true},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.name);
        main_window().close();
        windows.reset();
        languages = std::make_unique<Languages>();
        const auto command_line = parse_analyser_command_line(run.args);
        ASSERT_TRUE(command_line.options) << command_line.error;
        languages->choose(start_language(command_line.options->language, remembered_language(), QLocale("en_GB")));
        make_windows();
        start();
        EXPECT_EQ(load_item(), run.load_item);
        EXPECT_EQ(main_window().ui.F1->isChecked(), run.french);
        EXPECT_EQ(main_window().ui.E1->isChecked(), !run.french);
    }
}

TEST(StartLanguage, theCommandLineThenTheLastChoiceThenTheSystemsLanguage) {
    const struct {
        const char* name;
        std::optional<Language> asked;
        std::optional<Language> remembered;
        const char* system;
        Language expected;
    } cases[] = {
        {"first start, France", std::nullopt, std::nullopt, "fr_FR", Language::french},
        {"first start, Quebec", std::nullopt, std::nullopt, "fr_CA", Language::french},
        {"first start, Belgium", std::nullopt, std::nullopt, "fr_BE", Language::french},
        {"first start, England", std::nullopt, std::nullopt, "en_GB", Language::english},
        {"first start, Germany", std::nullopt, std::nullopt, "de_DE", Language::english},
        {"first start, C locale", std::nullopt, std::nullopt, "C", Language::english},
        {"English chosen on a French system", std::nullopt, Language::english, "fr_FR", Language::english},
        {"French chosen on a German system", std::nullopt, Language::french, "de_DE", Language::french},
        {"--language en over French chosen", Language::english, Language::french, "fr_FR", Language::english},
        {"--language fr on a first start", Language::french, std::nullopt, "en_US", Language::french},
    };
    for (const auto& start_case : cases) {
        SCOPED_TRACE(start_case.name);
        EXPECT_EQ(start_language(start_case.asked, start_case.remembered, QLocale(start_case.system)),
                  start_case.expected);
    }
}

}  // namespace
}  // namespace varnet::testing
