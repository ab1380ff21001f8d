// SPDX-License-Identifier: GPL-3.0-or-later
// The Parameters window through its real buttons, menu and text columns.
#include "analyser_fixture.h"
#include "window_activation.h"

#include "widgets/memo.h"
#include "windows/parameters_window.h"

#include <QLocale>
#include <QTest>

#include <functional>
#include <vector>

namespace varnet::testing {
namespace {

using Parameter = LinkageParameter LinkageParameters::*;

class ParametersWindow : public AnalyserFixture {
protected:
    // Waits for the window to be active, since it fills its columns on activation.
    void open_parameters() { ASSERT_TRUE(show_active(main_window(), window())); }
    ::ParametersWindow& window() const { return *windows->parameters; }
    const LinkageParameters& parameters() const { return analyser->parameters(); }
    // The flag cleared, as after the rebuild it asks for.
    void clear_geometry_change() { static_cast<void>(analyser->take_geometry_change()); }
    // Every parameter back at its start value, as in a new program.
    void start_parameters_anew() {
        // A default-constructed object holds the start values, so none are repeated here.
        const LinkageParameters start;
        for (Parameter member : {&LinkageParameters::scale, &LinkageParameters::resolution, &LinkageParameters::torq,
                                 &LinkageParameters::hoff, &LinkageParameters::voff, &LinkageParameters::lg,
                                 &LinkageParameters::lc, &LinkageParameters::abc, &LinkageParameters::ag,
                                 &LinkageParameters::lv})
            analyser->set_parameter(member, (start.*member).value, true);
    }
    void click(QPushButton* button, int times = 1) {
        for (int i = 0; i < times; ++i) QTest::mouseClick(button, Qt::LeftButton);
    }
    void go_to_line(int line) {
        click(window().ui.Up_b, 10);
        click(window().ui.Down_b, line);
    }
    QString value_text(int line) const { return memo_line(*window().ui.Memo3, line); }
    // The lines that carry the cursor mark.
    std::vector<int> marked_lines() const {
        // Returns all marked lines, so a mark left behind on an old line fails a comparison just
        // as a missing one does.
        std::vector<int> lines;
        for (int line = 0; line <= 10; ++line)
            if (memo_line(*window().ui.Memo2, line) == "<>") lines.push_back(line);
        return lines;
    }
};

// "12.50" in the system's decimal separator.
QString fixed2(const char* whole, const char* decimals) {
    // The window writes numbers in the system's locale, so a fixed "12.50" would fail where the
    // separator is a comma.
    return QString(whole) + QLocale::system().decimalPoint() + decimals;
}

TEST_F(ParametersWindow, activationListsTheParametersWithTheCursorOnTheFirstLine) {
    analyser->set_parameter(&LinkageParameters::hoff, 212.5, false);
    open_parameters();
    EXPECT_TRUE(window().isModal());
    const QStringList labels = window().ui.Memo1->toPlainText().split('\n');
    // Guards the indexes 5 and 9 used below.
    ASSERT_EQ(labels.size(), 11);
    EXPECT_EQ(labels[5], "Bras guignol (15)");
    EXPECT_EQ(labels[9], "Angle repos volet (0)");
    const std::vector<QString> values{fixed2("1", "00"),  fixed2("25", "40"),  fixed2("40", "00"), fixed2("212", "50"),
                                      fixed2("0", "00"),  fixed2("30", "00"),  fixed2("20", "00"), fixed2("90", "00"),
                                      fixed2("90", "00"), fixed2("0", "00"),   fixed2("100", "00")};
    for (int line = 0; line <= 10; ++line) EXPECT_EQ(value_text(line), values[size_t(line)]) << "line " << line;
    EXPECT_EQ(marked_lines(), std::vector<int>{0});
}

TEST_F(ParametersWindow, stepsMoveScaleAndArmsWithinTheirBounds) {
    // The values index the buttons array below, so both must keep the same order: minus is
    // Button1, plus_plus is Button4.
    enum Press { minus, plus, minus_minus, plus_plus };
    struct Case {
        const char* name;
        int line;
        double start;
        std::vector<Press> presses;
        double expected;
        QString text;
        bool geometry_changed;
    };
    // Single steps are 1 and double steps 5, cut off at the bounds: 3 to 80 for lc, up to 100 for
    // lg, 0.1 to 10 for scale. So lc 78 + 5 gives 80, and scale 1 - 1 gives 0.1. The geometry flag
    // is expected only when an arm really changes: not for scale, nor for lc pressed against its
    // bound.
    const std::vector<Case> cases{
        {"lc ++ four times", 6, 20, {plus_plus, plus_plus, plus_plus, plus_plus}, 40, fixed2("40", "00"), true},
        {"lc - - mirrors ++", 6, 20, {minus_minus}, 15, fixed2("15", "00"), true},
        {"lc - - at its minimum", 6, 3, {minus_minus}, 3, fixed2("3", "00"), false},
        {"lc + at its maximum", 6, 80, {plus}, 80, fixed2("80", "00"), false},
        {"lc ++ up to its maximum", 6, 78, {plus_plus}, 80, fixed2("80", "00"), true},
        {"lc - to its minimum", 6, 3.5, {minus}, 3, fixed2("3", "00"), true},
        {"lg -", 5, 30, {minus}, 29, fixed2("29", "00"), true},
        {"lg + and ++", 5, 30, {plus, plus_plus}, 36, fixed2("36", "00"), true},
        {"lg ++ up to its maximum", 5, 98, {plus_plus}, 100, fixed2("100", "00"), true},
        {"scale + ", 0, 1, {plus}, 2, fixed2("2", "00"), false},
        {"scale ++ up to 10", 0, 1, {plus_plus, plus_plus}, 10, fixed2("10", "00"), false},
        {"scale - down to 0.1", 0, 1, {minus}, 0.1, fixed2("0", "10"), false},
        {"scale - - and back", 0, 10, {minus_minus, plus}, 6, fixed2("6", "00"), false},
    };
    open_parameters();
    for (const Case& c : cases) {
        const Parameter stepped[] = {&LinkageParameters::scale, nullptr, nullptr, nullptr, nullptr,
                                     &LinkageParameters::lg,    &LinkageParameters::lc};
        const Parameter parameter = stepped[c.line];
        // The window is already open here, so the column must have caught up with this value by
        // the check, even where the press changes nothing, as with lc at 3.
        analyser->set_parameter(parameter, c.start, false);
        // Removes the flag that an earlier case may have raised; without this, a case expecting
        // false would fail.
        clear_geometry_change();
        go_to_line(c.line);
        QPushButton* buttons[] = {window().ui.Button1, window().ui.Button2, window().ui.Button3,
                                  window().ui.Button4};
        for (Press press : c.presses) click(buttons[press]);
        EXPECT_DOUBLE_EQ((parameters().*parameter).value, c.expected) << c.name;
        EXPECT_EQ(value_text(c.line), c.text) << c.name;
        EXPECT_EQ(parameters().geom_dirty, c.geometry_changed) << c.name;
    }
}

TEST_F(ParametersWindow, stepsOnTheOtherLinesChangeNothing) {
    open_parameters();
    // The whole column is compared, so a step that changed some other line would show up too.
    const QString values_before = window().ui.Memo3->toPlainText();
    clear_geometry_change();
    for (int line : {1, 2, 3, 4, 7, 8, 9, 10}) {
        go_to_line(line);
        for (QPushButton* button : {window().ui.Button1, window().ui.Button2, window().ui.Button3,
                                    window().ui.Button4})
            click(button);
        EXPECT_EQ(window().ui.Memo3->toPlainText(), values_before) << "line " << line;
    }
    // Also compares the values themselves, because the column shows only two decimals.
    const LinkageParameters start;
    for (auto member : {&LinkageParameters::scale, &LinkageParameters::resolution, &LinkageParameters::torq,
                        &LinkageParameters::hoff, &LinkageParameters::voff, &LinkageParameters::lg,
                        &LinkageParameters::lc, &LinkageParameters::abc, &LinkageParameters::ag,
                        &LinkageParameters::lv})
        EXPECT_EQ((parameters().*member).value, (start.*member).value);
    EXPECT_FALSE(parameters().geom_dirty);
}

TEST_F(ParametersWindow, cursorStaysWithinTheList) {
    open_parameters();
    click(window().ui.Up_b);
    EXPECT_EQ(window().cursor_line, 0);
    EXPECT_EQ(marked_lines(), std::vector<int>{0});
    // Two clicks more than the ten that reach the last line, so the cursor has to stop there.
    click(window().ui.Down_b, 12);
    EXPECT_EQ(window().cursor_line, 10);
    EXPECT_EQ(marked_lines(), std::vector<int>{10});
}

TEST_F(ParametersWindow, allDefaultsResetsScaleAndServoArmAndTheCursor) {
    open_parameters();
    click(window().ui.Button2);  // scale 2
    click(window().ui.Down_b, 5);
    click(window().ui.Button1);  // lg 29
    click(window().ui.Up_b, 2);
    // The lg step raised the flag. Cleared here, it can only be raised again by the reset of lc.
    clear_geometry_change();
    window().ui.Alldefaults1->trigger();
    EXPECT_TRUE(window().isVisible());
    EXPECT_EQ(window().cursor_line, 0);
    EXPECT_EQ(marked_lines(), std::vector<int>{0});
    EXPECT_EQ(parameters().scale.value, 1.0);
    EXPECT_EQ(parameters().lc.value, 15.0);
    // The reset leaves lg alone: the step from 30 to 29 stays.
    EXPECT_EQ(parameters().lg.value, 29.0);
    EXPECT_EQ(value_text(6), fixed2("15", "00"));
    EXPECT_TRUE(parameters().geom_dirty);  // the servo arm went from 20 to 15
}

TEST_F(ParametersWindow, cancelRestoresScaleAndServoArmOnly) {
    open_parameters();
    click(window().ui.Button4);  // scale 6
    click(window().ui.Down_b, 5);
    click(window().ui.Button1);  // lg 29
    click(window().ui.Down_b);
    click(window().ui.Button2);  // lc 21
    // Both arm steps raised the flag; cleared, it shows whether Cancel raises it itself.
    clear_geometry_change();
    click(window().ui.Cancel_b);
    EXPECT_FALSE(window().isVisible());
    // Neither QDialog::Rejected (0) nor QDialog::Accepted (1), so code that asks for the result
    // must compare with 2.
    EXPECT_EQ(window().result(), 2);
    EXPECT_EQ(parameters().scale.value, 1.0);
    // Cancel returns to the value from before the steps, 20, and not to the 15 that All defaults
    // sets.
    EXPECT_EQ(parameters().lc.value, 20.0);
    EXPECT_EQ(parameters().lg.value, 29.0);
    EXPECT_TRUE(parameters().geom_dirty);  // the servo arm went back from 21 to 20
}

TEST_F(ParametersWindow, acceptAndTheCloseBoxKeepTheSteps) {
    struct Case {
        const char* name;
        std::function<void()> end_showing;
    };
    // Each entry ends the showing in its own way; the checks after it are the same.
    const Case cases[] = {{"Accept", [this] { click(window().ui.Accept_b); }},
                          {"close box", [this] { window().close(); }}};
    for (const Case& c : cases) {
        // The first case leaves lc at 25; without a fresh start the second would end at 30.
        start_parameters_anew();
        open_parameters();
        click(window().ui.Down_b, 6);
        click(window().ui.Button4);
        c.end_showing();
        EXPECT_FALSE(window().isVisible()) << c.name;
        EXPECT_EQ(parameters().lc.value, 25.0) << c.name;
    }
}

TEST_F(ParametersWindow, screenshot) {
    open_parameters();
    click(window().ui.Down_b, 6);
    click(window().ui.Button4);
    ASSERT_TRUE(window().grab().save(image_path("parameters.png")));
}

}  // namespace
}  // namespace varnet::testing
