// SPDX-License-Identifier: GPL-3.0-or-later
// The Help window and the English help file.
#include "analyser_fixture.h"

#include "windows/english_help.h"
#include "windows/help_window.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace varnet::testing {
namespace {

// The built-in help as the user must see it; the accented letters are given in Latin-1.
QStringList built_in_help() {
    // Accented letters go through fromLatin1 because a plain literal is read as UTF-8, where a
    // lone \xe9 is invalid. Some literals are cut after the escape: in "\xe9" "cran" the c is
    // itself a hexadecimal digit and would otherwise be taken into the escape. Trailing blanks
    // count, as the lines are compared exactly.
    return {
        "(English Help follows the french help)",
        QString(86, '-'),
        QString::fromLatin1("Aide de l' Analyser de la s\xe9rie logicielle Varnet"),
        "",
        "Le bouton GEOMETRY donne acces aux parametres d'angles, de longueurs ",
        "et de couple de la connexion palonnier-guignol.",
        QString::fromLatin1("La barre dans le bas de l'\xe9" "cran permet d'actionner avec la souris."),
        QString::fromLatin1("Le bouton MONITOR permet d'actionner \xe0 partir de l'\xe9metteur (c\xe2" "ble Varnet)."),
        "Dans le menu on peut modifier le port COM.",
        QString::fromLatin1("Dans la fen\xeatre des canaux, on peut s\xe9lectionner celui qui appara\xeet dans "),
        "le graphique.",
        QString::fromLatin1("Des aides (hints) apparaissent en amenant le curseur sur l'\xe9l\xe9ment."),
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
}

using Language = ::HelpWindow::Language;

// Gives each test an empty temporary folder as its working folder, the first place where the
// English help is looked for. A test thus decides by write_help_file whether a help file exists
// and what it holds.
class HelpWindow : public AnalyserFixture {
protected:
    void SetUp() override {
        AnalyserFixture::SetUp();
        ASSERT_TRUE(folder.isValid());
        // Read before the change of folder, or TearDown would return to the temporary one.
        previous_folder = QDir::currentPath();
        QDir::setCurrent(folder.path());
    }
    void TearDown() override {
        // The process leaves the folder before the fixture is destroyed and QTemporaryDir deletes
        // it; some systems refuse to remove a folder that is still in use.
        QDir::setCurrent(previous_folder);
        AnalyserFixture::TearDown();
    }
    ::HelpWindow& help() const { return *windows->help; }
    // Shows the help in `language` as the help commands do, and closes it again.
    QStringList show_help(Language language) {
        help().set_language(language);
        help().show();
        const QString text = help().ui.Memo1->toPlainText();
        help().ui.Button1->click();
        // Splitting an empty text would give one empty line, so it is turned into a list of no
        // lines, which the empty file case expects.
        return text.isEmpty() ? QStringList{} : text.split('\n');
    }
    // Replaces an earlier help file, since WriteOnly truncates. The file is opened without the
    // Text flag, so the bytes reach the disk as given, carriage returns included.
    void write_help_file(const QByteArray& bytes) {
        QFile file(folder.filePath(english_help_name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir folder;  // the working folder during the test
    QString previous_folder;
};

TEST_F(HelpWindow, frenchHelpShowsTheTwentyThreeBuiltInLines) {
    EXPECT_EQ(show_help(Language::french), built_in_help());
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(HelpWindow, eachShowingTakesTheTextOfItsLanguage) {
    // Mixes both kinds of line break. The blank line in the middle is kept, while the break at the
    // very end adds no fifth line.
    write_help_file("First line\r\nSecond line\n\nLast line\n");
    const QStringList english{"First line", "Second line", "", "Last line"};
    EXPECT_EQ(show_help(Language::english), english);
    EXPECT_EQ(show_help(Language::french), built_in_help());
    // English comes once more after French, so text left over from the showing before would be
    // noticed.
    EXPECT_EQ(show_help(Language::english), english);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(HelpWindow, typedTextDoesNotSurviveTheNextShowing) {
    for (Language language : {Language::french, Language::english}) {
        write_help_file("Help\n");
        const QStringList first = show_help(language);
        // Done by hand because show_help closes the window at once and leaves no moment for
        // typing.
        help().set_language(language);
        help().show();
        QTest::keyClicks(help().ui.Memo1, "typed by the user");
        help().ui.Button1->click();
        EXPECT_EQ(show_help(language), first) << "language " << int(language);
    }
}

TEST_F(HelpWindow, helpFileTextIsReadAsUtf8OrLatin1) {
    struct Case {
        const char* name;
        QByteArray bytes;
        QStringList lines;
    };
    const QString cafe = QString::fromLatin1("caf\xe9");
    // In Latin-1 the accented letter is the single byte E9. In UTF-8 that byte opens a longer
    // sequence, which a line feed can't continue, so the text is not valid UTF-8 and has to be
    // read as Latin-1. The byte order mark must not appear in the first line.
    const Case cases[] = {
        {"empty file", "", {}},
        {"UTF-8", "caf\xc3\xa9\n", {cafe}},
        {"Latin-1", "caf\xe9\n", {cafe}},
        {"UTF-8 with byte order mark", "\xef\xbb\xbf" "caf\xc3\xa9", {cafe}},
        {"carriage returns alone", "a\rb\r", {"a", "b"}},
        {"no break at the end", "a\nb", {"a", "b"}},
    };
    for (const Case& c : cases) {
        write_help_file(c.bytes);
        EXPECT_EQ(show_help(Language::english), c.lines) << c.name;
    }
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(HelpWindow, unreadableHelpFileIsReportedAndTheBuiltInHelpShown) {
    ASSERT_TRUE(QDir(folder.path()).mkdir(english_help_name));  // a folder where the file should be
    // Opening a folder as a file fails whatever rights the test run has. The user still gets the
    // built-in text, besides the message.
    EXPECT_EQ(show_help(Language::english), built_in_help());
    ASSERT_EQ(messages.size(), 1);
    // Only the beginning is compared, because the reason after the colon depends on the system.
    EXPECT_TRUE(messages[0].startsWith("Help: The English help file " + folder.filePath(english_help_name) +
                                       " could not be read: "))
        << messages[0].toStdString();
}

TEST_F(HelpWindow, installedCopyServesWhenTheWorkingFolderHasNone) {
    QTemporaryDir installed;
    QFile copy(QDir(installed.path()).filePath(english_help_name));
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    copy.write("Installed help\n");
    // Closing flushes the buffered text; the reader opens the file by its path and might otherwise
    // find it empty.
    copy.close();
    const QString in_working_folder = folder.filePath(english_help_name);
    // The paths are tried in order. The first doesn't exist yet, so the second serves; once the
    // working folder has its own file, that one wins.
    EnglishHelp help = read_english_help({in_working_folder, copy.fileName()});
    EXPECT_FALSE(help.failure);
    EXPECT_EQ(help.lines, QStringList{"Installed help"});

    write_help_file("Own help\n");
    help = read_english_help({in_working_folder, copy.fileName()});
    EXPECT_EQ(help.lines, QStringList{"Own help"});

    // With neither file there, the failure names the path in the working folder, written with the
    // system's own separators.
    help = read_english_help({QDir(installed.path()).filePath("nothing/HelpE.txt"), folder.filePath("none/HelpE.txt")});
    ASSERT_TRUE(help.failure);
    EXPECT_TRUE(help.failure->contains(QDir::toNativeSeparators(folder.filePath("none")))) << help.failure->toStdString();
    EXPECT_EQ(english_help_files().first(), in_working_folder);
}

TEST_F(HelpWindow, quitAndTheCloseBoxEndTheModalShowing) {
    for (const char* way : {"Quit", "close box"}) {
        ::HelpWindow* window = &help();
        // exec() blocks in an event loop of its own, so the action is queued beforehand and runs
        // once that loop turns.
        QTimer::singleShot(0, window, [way, window] {
            EXPECT_EQ(QApplication::activeModalWidget(), window) << way;
            if (QString(way) == "Quit") {
                window->ui.Button1->click();
            } else {
                window->close();
            }
            if (window->isVisible()) window->done(-1);  // keeps a failure from blocking the run
        });
        const int result = window->exec();
        // Quit ends the dialog with 2, the close box with Rejected. The emergency exit's -1
        // matches neither, so it can't pass for a success.
        EXPECT_EQ(result, QString(way) == "Quit" ? 2 : int(QDialog::Rejected)) << way;
        EXPECT_FALSE(help().isVisible()) << way;
    }
}

// The copy that the build puts next to the program: the real help, readable, and the
// screenshot of the window showing it.
TEST_F(HelpWindow, screenshots) {
    help().set_language(Language::french);
    help().show();
    ASSERT_TRUE(help().grab().save(image_path("help.png")));
    help().hide();

    const QString built = QDir(QCoreApplication::applicationDirPath()).filePath("../app/HelpE.txt");
    ASSERT_TRUE(QFile::copy(built, folder.filePath(english_help_name))) << built.toStdString();
    const QStringList english = show_help(Language::english);
    // The built-in help has 23 lines, so more than 100 prove that the file was read and not
    // replaced by the fallback.
    EXPECT_GT(english.size(), 100);
    EXPECT_EQ(english.value(0), "VARNET SIGNAL ANALYSER - HELP");
    help().set_language(Language::english);
    help().show();
    ASSERT_TRUE(help().grab().save(image_path("help-english.png")));
}

}  // namespace
}  // namespace varnet::testing
