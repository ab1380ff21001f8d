// SPDX-License-Identifier: GPL-3.0-or-later
// `varnet-analyser --print-template` as a person runs it: a separate process on the
// offscreen platform that writes the PDF or says why not, with its exit status, and never
// leaves part of a file behind.
#include "../cli/child_process.h"
#include "../render/pdf_pages.h"

#include "setup/model_file.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace varnet::testing {
namespace {

// Sets an environment variable (or removes it, for a null value) for the programs
// started while it lives, then puts the old value back.
class EnvironmentVariable {
public:
    // The old value is read in the initialisers, before the body changes it. The name is kept as a
    // pointer, so it must outlive this object, as a string literal does.
    EnvironmentVariable(const char* name, const char* value)
        : name_(name), old_(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt) {
        if (value) qputenv(name, value);
        else qunsetenv(name);
    }
    ~EnvironmentVariable() {
        if (old_) qputenv(name_, *old_);
        else qunsetenv(name_);
    }
    // A copy would put the old value back a second time, perhaps over a later change.
    EnvironmentVariable(const EnvironmentVariable&) = delete;
    EnvironmentVariable& operator=(const EnvironmentVariable&) = delete;

private:
    const char* name_;
    // Empty if the variable was unset, which differs from set to an empty value: the destructor
    // then removes it again.
    std::optional<QByteArray> old_;
};

class TemplateCommand : public ::testing::Test {
protected:
    // Makes one model that the command accepts and one that it must refuse: notes.vmodel is
    // well-formed JSON but has no surfaces. A fatal failure here keeps the test body from running.
    void SetUp() override {
        ModelProject model;
        model.name = "Trainer";
        ModelSurface elevator;
        elevator.name = "Elevator";
        elevator.role = SurfaceRole::elevator;
        model.surfaces.push_back(elevator);
        ASSERT_FALSE(save_model_file(in_folder("trainer.vmodel"), model));
        QFile not_a_model(QString::fromStdString(in_folder("notes.vmodel")));
        ASSERT_TRUE(not_a_model.open(QIODevice::WriteOnly));
        not_a_model.write(R"({"format": "varnet model", "version": 1, "surfaces": []})");
    }

    // Only joins the names, so the file need not exist; an empty name gives the folder itself.
    std::string in_folder(const char* name) const { return folder.filePath(name).toStdString(); }

    struct Run {
        int status;
        std::string error;
    };
    // The arguments are taken by value, so putting the program's path in front leaves the caller's
    // list as it was.
    static Run run(std::vector<std::string> args) {
        args.insert(args.begin(), VARNET_ANALYSER_EXECUTABLE);
        test::ChildProcess program(args);
        // The wait comes before the error output is read, so that the text belongs to a finished
        // run.
        const int status = program.wait_for_exit(std::chrono::seconds(60));
        return {status, program.error_output()};
    }

    // What the folder holds besides the two models made for every test.
    QStringList written() const {
        // Folders are listed as well as files, so a folder the command created would show up too;
        // "." and ".." would otherwise be among them.
        QStringList files = QDir(folder.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
        files.removeAll("trainer.vmodel");
        files.removeAll("notes.vmodel");
        return files;
    }

    // Each test has its own fixture object and so a new folder, which is removed with its contents
    // when the test ends.
    QTemporaryDir folder;
};

TEST_F(TemplateCommand, writesThePdfAndEndsWithStatus0) {
    const Run result = run({"--print-template", in_folder("trainer.pdf"), in_folder("trainer.vmodel")});
    EXPECT_EQ(result.status, 0) << result.error;
    // The whole listing is compared, so a leftover beside the PDF fails the test as surely as a
    // missing PDF.
    EXPECT_EQ(written(), QStringList{"trainer.pdf"});
    const QString pdf = QString::fromStdString(in_folder("trainer.pdf"));
    EXPECT_EQ(test::pdf_page_sizes(pdf).size(), 1u);
    EXPECT_TRUE(test::pdf_text(pdf).contains("Trainer: linkage template"));
}

// No platform named and no display to open: the template needs neither.
TEST_F(TemplateCommand, writesThePdfWithoutAScreen) {
    // A null value removes the variable. The three objects live to the end of the test, so the
    // program starts without these variables and later tests get them back.
    const EnvironmentVariable platform("QT_QPA_PLATFORM", nullptr);
    const EnvironmentVariable display("DISPLAY", nullptr);
    const EnvironmentVariable wayland("WAYLAND_DISPLAY", nullptr);
    const Run result = run({"--print-template", in_folder("trainer.pdf"), in_folder("trainer.vmodel")});
    EXPECT_EQ(result.status, 0) << result.error;
    EXPECT_EQ(written(), QStringList{"trainer.pdf"});
}

// The statuses fall into two groups: 2 for a model with unacceptable content or a missing
// argument, 1 for a model that is not there or a PDF that can't be written.
TEST_F(TemplateCommand, failuresSayWhyWithTheirStatusAndWriteNothing) {
    const std::string pdf = in_folder("trainer.pdf");
    const struct {
        const char* name;
        std::vector<std::string> args;
        int status;
        // A part of the error output, not the whole of it: the check searches for it, so other
        // words may stand around it.
        std::string message;
    } cases[] = {
        {"not a valid model", {"--print-template", pdf, in_folder("notes.vmodel")}, 2, in_folder("notes.vmodel")},
        {"no such model", {"--print-template", pdf, in_folder("missing.vmodel")}, 1, in_folder("missing.vmodel")},
        {"no such folder for the PDF",
         {"--print-template", in_folder("missing/trainer.pdf"), in_folder("trainer.vmodel")},
         1,
         "could not write the template " + in_folder("missing/trainer.pdf")},
        {"a folder in place of the PDF", {"--print-template", in_folder(""), in_folder("trainer.vmodel")}, 1,
         "could not write the template " + in_folder("")},
        {"no model given",
         {"--print-template", pdf},
         2,
         "usage: varnet-analyser --print-template OUT.pdf MODEL.vmodel"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Run result = run(c.args);
        EXPECT_EQ(result.status, c.status);
        EXPECT_NE(result.error.find("varnet-analyser: "), std::string::npos) << result.error;
        EXPECT_NE(result.error.find(c.message), std::string::npos) << result.error;
        // The cases share one folder, so this also means that each starts with nothing left by the
        // one before. For "missing/trainer.pdf" it shows that the folder "missing" was not
        // created.
        EXPECT_EQ(written(), QStringList{});
    }
}

TEST_F(TemplateCommand, paperFollowsTheLocale) {
    const struct {
        const char* name;
        const char* locale;
        QSizeF points;
    } cases[] = {{"United States", "en_US.UTF-8", test::letter_points},
                 {"Germany", "de_DE.UTF-8", test::a4_points},
                 {"United Kingdom", "en_GB.UTF-8", test::a4_points}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // LC_ALL overrides LANG and the single LC_ categories, so the machine's own settings don't
        // decide the paper. It is restored at the end of each pass.
        const EnvironmentVariable locale("LC_ALL", c.locale);
        const Run result = run({"--print-template", in_folder("trainer.pdf"), in_folder("trainer.vmodel")});
        // Every pass writes to the same path, so a failed run must stop the test here, before the
        // PDF of the previous pass is measured in its place.
        ASSERT_EQ(result.status, 0) << result.error;
        const std::vector<QSizeF> pages = test::pdf_page_sizes(QString::fromStdString(in_folder("trainer.pdf")));
        // Must be fatal, because pages[0] is read next.
        ASSERT_EQ(pages.size(), 1u);
        // Half a point allows for rounding yet keeps the papers apart: Letter is 612 by 792
        // points, A4 about 595 by 842.
        EXPECT_NEAR(pages[0].width(), c.points.width(), 0.5);
        EXPECT_NEAR(pages[0].height(), c.points.height(), 0.5);
    }
}

}  // namespace
}  // namespace varnet::testing
