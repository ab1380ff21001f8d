// SPDX-License-Identifier: GPL-3.0-or-later
// The Channel assignment window through its real arrows and text columns.
#include "analyser_fixture.h"
#include "window_activation.h"

#include "widgets/memo.h"
#include "windows/channel_assignment_window.h"

#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QToolButton>

#include <vector>

namespace varnet::testing {
namespace {

using Direction = UpDown::Direction;

// Rows count from 0 while channels count from 1, so row 15 belongs to CH16.
constexpr int last_row = max_channels - 1;

class ChannelAssignment : public AnalyserFixture {
protected:
    void open_assignment() { ASSERT_TRUE(show_active(main_window(), assignment())); }
    ChannelAssignmentWindow& assignment() const { return *windows->channel_assignment; }
    // Which way an arrow moves depends on the control: count_up on UpDown1 takes the cursor
    // towards row 0, on UpDown2 it steps forward through the functions. With `times` at 0 nothing
    // is clicked.
    static void press(UpDown* arrows, Direction direction, int times = 1) {
        QToolButton* arrow = direction == Direction::count_up ? arrows->count_up_button() : arrows->count_down_button();
        for (int i = 0; i < times; ++i) QTest::mouseClick(arrow, Qt::LeftButton);
    }
    // Works from any starting row because the cursor stops at row 0: last_row clicks up are enough
    // to get there, and `row` clicks down then count from a known place. From row 4 to row 2, four
    // of the 15 clicks up move the cursor, the other 11 leave it on row 0, and two clicks down
    // follow.
    void go_to_row(int row) {
        press(assignment().ui.UpDown1, Direction::count_up, last_row);
        press(assignment().ui.UpDown1, Direction::count_down, row);
    }
    // Empty lines are kept by the split, so the size is the column's full line count.
    static QStringList lines(const QPlainTextEdit* memo) { return memo->toPlainText().split('\n'); }
    // Collects every marked row instead of stopping at the first, so a ">" left behind on a row
    // the cursor has moved away from shows up as an extra entry.
    std::vector<int> cursor_rows() const {
        std::vector<int> rows;
        for (int row = 0; row < max_channels; ++row)
            if (memo_line(*assignment().ui.Memo5, row) == ">") rows.push_back(row);
        return rows;
    }
};

TEST_F(ChannelAssignment, firstActivationPutsTheCursorOnRowZeroOnly) {
    open_assignment();
    EXPECT_TRUE(assignment().isModal());
    EXPECT_EQ(cursor_rows(), std::vector<int>{0});
    const QStringList channels = lines(assignment().ui.Memo1);
    const QStringList functions = lines(assignment().ui.Memo2);
    const QStringList marks = lines(assignment().ui.Memo3);
    ASSERT_EQ(channels.size(), max_channels);
    ASSERT_EQ(functions.size(), max_channels);
    ASSERT_EQ(marks.size(), max_channels);
    EXPECT_EQ(channels[0], "CH 1");
    EXPECT_EQ(channels[9], "CH10");
    EXPECT_EQ(channels[15], "CH16");
    EXPECT_EQ(functions[0], "Channel  1");
    EXPECT_EQ(functions[11], "Channel 12");
    EXPECT_EQ(functions[15], "Channel 16");
    // Only row 1, channel 2, starts out marked R.
    EXPECT_EQ(marks.join(""), "-R--------------");
    EXPECT_FALSE(assignment().ui.Memo4->isVisible());
    // The hidden column has 18 lines, which agrees with the function indexes 0 to 17 that the
    // arrows can reach.
    EXPECT_EQ(lines(assignment().ui.Memo4).size(), 18);
}

TEST_F(ChannelAssignment, functionStepsStayWithinTheList) {
    struct Case {
        const char* name;
        int row;
        int rights, lefts;
        int index;
        const char* text;
    };
    // Each case has a row of its own, because a row remembers its function and a reused one would
    // not start from index 0. A click rewrites the text even when the index cannot move: one left
    // arrow on row 0 stays at index 0 but turns "Channel  1" into "N.A.".
    const Case cases[] = {{"left arrow on N.A.", 0, 0, 1, 0, "N.A."},
                          {"seventeen right arrows", 1, 17, 0, 17, "Volet2D"},
                          {"more right arrows than functions", 2, 20, 0, 17, "Volet2D"},
                          {"right then left", 3, 1, 1, 0, "N.A."},
                          {"eight right arrows", 4, 8, 0, 8, "Profondeur/Elevator"},
                          {"last row, nine right arrows", last_row, 9, 0, 9, "Direction/Rudder"}};
    open_assignment();
    for (const Case& c : cases) {
        go_to_row(c.row);
        press(assignment().ui.UpDown2, Direction::count_up, c.rights);
        press(assignment().ui.UpDown2, Direction::count_down, c.lefts);
        // The stored index and the displayed text are checked separately, since either could
        // change without the other.
        EXPECT_EQ(assignment().channel_functions[size_t(c.row)], c.index) << c.name;
        EXPECT_EQ(memo_line(*assignment().ui.Memo2, c.row), c.text) << c.name;
    }
}

TEST_F(ChannelAssignment, rowKeepsItsFunctionWhenTheCursorComesBack) {
    open_assignment();
    press(assignment().ui.UpDown2, Direction::count_up, 3);  // row 0: "Aileron G/L"
    press(assignment().ui.UpDown1, Direction::count_down);
    press(assignment().ui.UpDown2, Direction::count_up);     // row 1: "Gaz/Throttle"
    press(assignment().ui.UpDown1, Direction::count_up);
    // Coming back must reload row 0's own index: 3 steps to 4, "Aileron D/R". Carrying on from row
    // 1's index of 1 would give 2 instead.
    press(assignment().ui.UpDown2, Direction::count_up);
    EXPECT_EQ(memo_line(*assignment().ui.Memo2, 0), "Aileron D/R");
    EXPECT_EQ(memo_line(*assignment().ui.Memo2, 1), "Gaz/Throttle");
}

TEST_F(ChannelAssignment, markArrowsToggleTheMark) {
    struct Case {
        const char* name;
        int row;
        const char* typed;  // null: the line as it stands
        Direction arrow;
        const char* mark;
    };
    // Both arrows do the same thing: "-" becomes R, and anything else, typed text included,
    // becomes "-".
    const Case cases[] = {{"R becomes -", 1, nullptr, Direction::count_up, "-"},
                          {"- becomes R", 0, nullptr, Direction::count_down, "R"},
                          {"typed-over text becomes -", 2, "x", Direction::count_up, "-"},
                          {"typed-over r becomes -", 3, "r", Direction::count_down, "-"},
                          {"- on the last row becomes R", last_row, nullptr, Direction::count_up, "R"}};
    open_assignment();
    for (const Case& c : cases) {
        go_to_row(c.row);
        if (c.typed) set_memo_line(*assignment().ui.Memo3, c.row, c.typed);
        press(assignment().ui.UpDown3, c.arrow);
        EXPECT_EQ(memo_line(*assignment().ui.Memo3, c.row), c.mark) << c.name;
    }
}

TEST_F(ChannelAssignment, cursorStopsAtBothEnds) {
    open_assignment();
    press(assignment().ui.UpDown1, Direction::count_up);
    EXPECT_EQ(cursor_rows(), std::vector<int>{0});
    // From row 0, 15 clicks reach the last row and the remaining two must change nothing.
    press(assignment().ui.UpDown1, Direction::count_down, max_channels + 1);
    EXPECT_EQ(assignment().cursor_row, last_row);
    EXPECT_EQ(cursor_rows(), std::vector<int>{last_row});
}

// The columns have no scroll bars: a row below a column's box could not be seen at all.
TEST_F(ChannelAssignment, everyColumnShowsAllItsRowsInsideItsBox) {
    open_assignment();
    go_to_row(last_row);  // the cursor column has its lines only down to the cursor
    const Ui::ChannelAssignmentWindow& ui = assignment().ui;
    for (const QPlainTextEdit* column : {ui.Memo5, ui.Memo1, ui.Memo2, ui.Memo3}) {
        SCOPED_TRACE(column->objectName().toStdString());
        const QTextDocument& text = *column->document();
        // Must hold before the rectangles are taken: with fewer lines, the block looked up for the
        // last row would not exist.
        ASSERT_EQ(text.blockCount(), max_channels);
        const QRect first = column->cursorRect(QTextCursor(text.firstBlock()));
        const QRect last = column->cursorRect(QTextCursor(text.findBlockByNumber(last_row)));
        EXPECT_GE(first.top(), 0);
        // Cursor rectangles are in viewport coordinates, and QRect's bottom is the last row of
        // pixels inside it, hence the - 1.
        EXPECT_LE(last.bottom(), column->viewport()->height() - 1);
    }
}

TEST_F(ChannelAssignment, eachShowingStartsOnRowZeroWithItsFunction) {
    open_assignment();
    press(assignment().ui.UpDown2, Direction::count_up, 2);
    // Leaves the cursor on a row whose function is still index 0, so a reopened window that kept
    // this row's choice would not report row 0's 2.
    go_to_row(5);
    assignment().hide();
    open_assignment();
    EXPECT_EQ(cursor_rows(), std::vector<int>{0});
    EXPECT_EQ(assignment().chosen_function, 2);
    press(assignment().ui.UpDown2, Direction::count_up);
    EXPECT_EQ(memo_line(*assignment().ui.Memo2, 0), "Aileron G/L");
}

TEST_F(ChannelAssignment, quitEndsTheModalShowingWithOk) {
    ChannelAssignmentWindow* window = &assignment();
    // Queued before exec(), which blocks in its own event loop; the timer fires once that loop
    // runs, while the window is modal.
    QTimer::singleShot(0, window, [window] {
        EXPECT_EQ(QApplication::activeModalWidget(), window);
        window->ui.Quit1->trigger();
        if (window->isVisible()) window->done(-1);  // keeps a failure from blocking the run
    });
    // 1 is QDialog::Accepted; the fallback's -1 fails here.
    EXPECT_EQ(window->exec(), 1);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(ChannelAssignment, screenshot) {
    open_assignment();
    press(assignment().ui.UpDown2, Direction::count_up, 1);
    go_to_row(2);
    press(assignment().ui.UpDown2, Direction::count_up, 8);
    go_to_row(14);
    press(assignment().ui.UpDown2, Direction::count_up, 10);
    // The picture is not compared with anything; the test fails only if it cannot be saved.
    ASSERT_TRUE(assignment().grab().save(image_path("channel-assignment.png")));
}

}  // namespace
}  // namespace varnet::testing
