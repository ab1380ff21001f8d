// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/linkage_view.h"

#include "render_fixture.h"

#include <functional>
#include <vector>

namespace varnet {
namespace {

using test::colour_name;

// Lays down a pose with round numbers, the rest pose of the start values, so that the
// expected pixels do not hang on the solver's last digits: arm from the shaft (200, 200)
// up to (200, 220), rod to the horn tip (400, 230), horn down to the hinge, surface level
// to (500, 200). In view pixels the arm is column 200 from row 200 up to 181, the rod runs
// from (200, 180) to (400, 170) through (300, 175), the horn is column 400 from row 170
// to 199 and the surface row 200 from column 400 to 499.
void place_rest_pose(LinkageState& pose) {
    pose.servo_x = 200;
    pose.servo_y = 200;
    pose.arm_tip_x = 200;
    pose.arm_tip_y = 220;
    pose.horn_tip_x = 400;
    pose.horn_tip_y = 230;
    pose.surf_tip_x = 500;
    pose.surf_tip_y = 200;
    pose.linkage_error = false;
}

// An upright arm at x 199.7 from view row 100 up to row 50.
void place_arm_upright_at_x_199_7(LinkageParameters&, LinkageState& pose) {
    pose.servo_x = pose.arm_tip_x = 199.7;
    pose.servo_y = 300;
    pose.arm_tip_y = 350;
}

struct Expected {
    int x, y;
    QRgb colour;
};

struct ViewCase {
    const char* name;
    // Changes to the parameters and the rest pose.
    std::function<void(LinkageParameters&, LinkageState&)> arrange;
    std::vector<Expected> pixels;  // in device pixels
};

// Draws one picture from a pose placed by hand: the view never solves by itself.
class LinkageView : public test::RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        params.geom_dirty = false;
        place_rest_pose(state);
    }
    void draw() { draw_linkage_view(images, params, state); }
    const QImage& view() const { return images.linkage_view.image(); }

    // Draws the case on a fresh view at `ratio` and checks its pixels.
    void expect_drawn(const ViewCase& c, double ratio) {
        SetUp();
        images.set_main_window_ratio(ratio);
        c.arrange(params, state);
        draw();
        for (const Expected& e : c.pixels) {
            EXPECT_EQ(colour_name(view().pixel(e.x, e.y)), colour_name(e.colour))
                << c.name << ", ratio " << ratio << ", pixel (" << e.x << ", " << e.y << ")";
        }
    }
};

TEST_F(LinkageView, drawsDecorationsAndMechanismWhereTheyBelong) {
    const ViewCase cases[] = {
        {"grid ends and crossings", [](auto&, auto&) {},
         {{50, 100, clSilver}, {49, 100, clWhite}, {549, 300, clSilver}, {550, 300, clWhite},
          {100, 50, clSilver}, {100, 49, clWhite}, {500, 349, clSilver}, {500, 350, clWhite},
          {300, 100, clSilver}, {100, 300, clSilver}}},
        {"hinge dot, right and bottom edges and corners left out", [](auto&, auto&) {},
         {{398, 199, clRed}, {401, 199, clRed}, {399, 201, clRed}, {402, 199, clWhite}, {399, 202, clWhite},
          {398, 198, clWhite}, {401, 201, clWhite}}},
        {"shaft dot on the grid crossing at hoff 200", [](auto&, auto&) {},
         {{198, 199, clBlue}, {201, 199, clBlue}, {199, 201, clBlue}, {202, 199, clWhite}, {199, 202, clWhite},
          {198, 198, clWhite}}},
        {"shaft dot 50 below the hinge line at voff 50", [](auto& p, auto&) { p.voff.value = 50; },
         {{198, 249, clBlue}, {201, 249, clBlue}, {199, 251, clBlue}, {202, 249, clWhite}, {199, 252, clWhite},
          {198, 199, clWhite}}},
        {"shaft dot outside the view at hoff 500 is clipped", [](auto& p, auto&) { p.hoff.value = 500; },
         {{198, 199, clWhite}, {0, 200, clWhite}}},
        {"mechanism colours of a valid pose", [](auto&, auto&) {},
         {{200, 190, clBlack}, {300, 175, clGreen}, {400, 185, clBlack}, {450, 200, clGreen}}},
        {"error colours: red arm, white rod cutting the grid, black horn, green surface",
         [](auto&, auto& pose) { pose.linkage_error = true; },
         {{200, 190, clRed}, {300, 175, clWhite}, {400, 185, clBlack}, {450, 200, clGreen}}},
        {"x 199.7 is drawn in column 199", place_arm_upright_at_x_199_7, {{199, 75, clBlack}, {200, 75, clSilver}}},
        {"x -0.5 is drawn in column 0",
         [](auto&, auto& pose) {
             pose.servo_x = pose.arm_tip_x = -0.5;
             pose.servo_y = 300;
             pose.arm_tip_y = 350;
         },
         {{0, 75, clBlack}}},
        {"a view y of -0.5 is drawn in row 0",
         [](auto&, auto& pose) {
             pose.servo_x = 10;
             pose.arm_tip_x = 60;
             pose.servo_y = pose.arm_tip_y = 400.5;
         },
         {{30, 0, clBlack}}},
        {"y turns over with the view's 400 rows: y 1 is drawn in the bottom row",
         [](auto&, auto& pose) {
             pose.servo_x = 10;
             pose.arm_tip_x = 60;
             pose.servo_y = pose.arm_tip_y = 1;
         },
         {{30, 399, clBlack}, {30, 398, clWhite}}},
    };
    for (const ViewCase& c : cases) expect_drawn(c, 1.0);
}

struct RulerCase {
    const char* name;
    double scale;
    double resolution;
    int end_x;
    std::vector<int> ticks;
};

constexpr int ruler_top = 380;
constexpr int ruler_bottom = 386;

// The black columns of row `y`.
std::vector<int> black_columns(const QImage& image, int y) {
    std::vector<int> columns;
    for (int x = 0; x < image.width(); ++x) {
        if (image.pixel(x, y) == clBlack) columns.push_back(x);
    }
    return columns;
}

std::vector<int> columns_from_to(int first, int last) {
    std::vector<int> columns;
    for (int x = first; x <= last; ++x) columns.push_back(x);
    return columns;
}

TEST_F(LinkageView, rulerFollowsScaleAndResolutionAndNothingElseDoes) {
    draw();
    const QImage at_defaults = view().copy();

    const RulerCase cases[] = {
        {"defaults", 1.0, 25.4, 400, {300, 310, 320, 330, 340, 350, 360, 370, 380, 390, 400}},
        {"scale 2", 2.0, 25.4, 500, {300, 320, 340, 360, 380, 400, 420, 440, 460, 480, 500}},
        // A step of 11.81 pixels: each tick is truncated on its own, not accumulated.
        {"resolution 30", 1.0, 30.0, 418, {300, 311, 323, 335, 347, 359, 370, 382, 394, 406, 418}},
    };
    for (const RulerCase& c : cases) {
        SetUp();
        params.scale.value = c.scale;
        params.resolution.value = c.resolution;
        draw();
        // The upper line meets the last tick; the lower one stops a pixel short of it.
        std::vector<int> upper = columns_from_to(300, c.end_x);
        EXPECT_EQ(black_columns(view(), ruler_top), upper) << c.name << ", upper line";
        upper.pop_back();
        EXPECT_EQ(black_columns(view(), ruler_bottom), upper) << c.name << ", lower line";
        EXPECT_EQ(black_columns(view(), ruler_top + 3), c.ticks) << c.name << ", ticks";

        bool same_elsewhere = true;
        for (int y = 0; y < view().height(); ++y) {
            if (y >= ruler_top && y <= ruler_bottom) continue;
            for (int x = 0; x < view().width(); ++x) same_elsewhere &= view().pixel(x, y) == at_defaults.pixel(x, y);
        }
        EXPECT_TRUE(same_elsewhere) << c.name << ": only the ruler may change";
    }
}

TEST_F(LinkageView, sketchIsDrawnOnlyWhileTheMultiServoWindowIsVisible) {
    const QImage untouched = images.multi_servo.image().copy();
    draw();
    EXPECT_EQ(images.multi_servo.image(), untouched) << "hidden window";

    images.multi_servo_visible = true;
    draw();
    const QImage& sketch = images.multi_servo.image();
    // Every circle: rim black, inside white, its box's right edge and corners left out.
    const test::Pixel centres[] = {{60, 100}, {270, 100}, {120, 220}, {210, 220}, {165, 220}};
    for (const test::Pixel& c : centres) {
        const std::pair<test::Pixel, QRgb> expected[] = {
            {{c.x, c.y - 3}, clBlack}, {{c.x - 3, c.y}, clBlack}, {{c.x + 2, c.y}, clBlack},
            {{c.x, c.y + 2}, clBlack}, {{c.x, c.y}, clWhite},     {{c.x + 3, c.y}, clWhite},
            {{c.x - 3, c.y - 3}, clWhite},
        };
        for (const auto& [p, colour] : expected) {
            EXPECT_EQ(colour_name(sketch.pixel(p.x, p.y)), colour_name(colour)) << "circle at " << c << ", pixel " << p;
        }
    }
    EXPECT_EQ(test::pixels_of(sketch, clBlack).size(), 5u * 16u) << "five rims and nothing else";

    const QImage last_sketch = sketch.copy();
    images.multi_servo_visible = false;
    state.linkage_error = true;
    draw();
    EXPECT_EQ(images.multi_servo.image(), last_sketch) << "hidden again, keeps the last sketch";
}

// The places along `image`'s column x (or row y, with `along_row`) that have `colour`.
std::vector<int> places_of(const QImage& image, QRgb colour, int at, bool along_row) {
    std::vector<int> places;
    const int length = along_row ? image.width() : image.height();
    for (int i = 0; i < length; ++i) {
        if ((along_row ? image.pixel(i, at) : image.pixel(at, i)) == colour) places.push_back(i);
    }
    return places;
}

TEST_F(LinkageView, atRatioTwoTheGridLandsOnDoubledLinesOneDevicePixelWide) {
    draw();
    const QImage at_ratio_1 = view().copy();
    images.set_main_window_ratio(2.0);
    draw();
    EXPECT_EQ(view().size(), QSize(1160, 800));
    EXPECT_EQ(view().devicePixelRatio(), 2.0);
    // Column 60 and row 60 cross only the grid lines of the other direction.
    EXPECT_EQ(places_of(at_ratio_1, clSilver, 60, false), (std::vector<int>{100, 200, 300}));
    EXPECT_EQ(places_of(view(), clSilver, 120, false), (std::vector<int>{200, 400, 600}));
    EXPECT_EQ(places_of(at_ratio_1, clSilver, 60, true), (std::vector<int>{100, 200, 300, 400, 500}));
    EXPECT_EQ(places_of(view(), clSilver, 120, true), (std::vector<int>{200, 400, 600, 800, 1000}));
}

TEST_F(LinkageView, atRatioTwoTheMechanismIsDrawnAtDeviceResolution) {
    const ViewCase cases[] = {
        {"the level surface is device row 400 over the grid, from the hinge to before column 1000",
         [](auto&, auto&) {},
         {{800, 400, clGreen}, {999, 400, clGreen}, {1000, 400, clSilver}, {900, 399, clWhite}, {900, 401, clWhite}}},
        {"the arm is device column 400 over the grid, from row 400 up to 361", [](auto&, auto&) {},
         {{400, 400, clBlack}, {400, 361, clBlack}, {400, 360, clGreen}, {401, 380, clWhite}, {399, 380, clWhite}}},
        {"x 199.7 is drawn in device column 399", place_arm_upright_at_x_199_7,
         {{399, 150, clBlack}, {398, 150, clWhite}}},
    };
    for (const ViewCase& c : cases) expect_drawn(c, 2.0);
}

TEST_F(LinkageView, atRatioTwoTheSketchCirclesKeepAOneDevicePixelRim) {
    images.multi_servo.set_ratio(2.0);
    draw_multi_servo_sketch(images.multi_servo);
    const QImage& sketch = images.multi_servo.image();
    EXPECT_EQ(sketch.size(), QSize(660, 560));
    // The first circle's box, (57, 97) to (63, 103), is device (114, 194) to (126, 206).
    const std::pair<test::Pixel, QRgb> expected[] = {
        {{120, 194}, clBlack}, {{120, 195}, clWhite}, {{114, 200}, clBlack}, {{115, 200}, clWhite},
        {{125, 200}, clBlack}, {{126, 200}, clWhite}, {{120, 200}, clWhite}, {{114, 194}, clWhite},
    };
    for (const auto& [p, colour] : expected) {
        EXPECT_EQ(colour_name(sketch.pixel(p.x, p.y)), colour_name(colour)) << "device pixel " << p;
    }
}

}  // namespace
}  // namespace varnet
