// SPDX-License-Identifier: GPL-3.0-or-later
// The picture control repaints only what a drawing changed, and never leaves the screen
// behind the picture.
#include "widgets/image_box.h"

#include <QEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

// Failures name the rectangles rather than the bytes of the region.
void PrintTo(const QRegion& region, std::ostream* out) {
    *out << "{";
    for (const QRect& r : region) *out << " " << r.width() << "x" << r.height() << "+" << r.x() << "+" << r.y();
    *out << " }";
}

namespace varnet::testing {
namespace {

QImage white_image() {
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

std::vector<QRect> everywhere_in(const QImage& image) { return {image.rect()}; }

struct ChangeCase {
    const char* name;
    std::vector<QPoint> changed_pixels;
    QRegion expected;
};

TEST(ChangedRegion, boundsTheChangesOfEachBandOfRows) {
    const std::vector<ChangeCase> cases{
        {"nothing changed", {}, QRegion()},
        {"one pixel", {{5, 7}}, QRegion(5, 7, 1, 1)},
        {"first and last pixel of a row", {{0, 3}, {63, 3}}, QRegion(0, 3, 64, 1)},
        {"bottom right corner", {{63, 47}}, QRegion(63, 47, 1, 1)},
        {"a slant within one band", {{2, 1}, {3, 2}, {4, 3}}, QRegion(2, 1, 3, 3)},
        {"top and bottom: nothing repainted between", {{10, 0}, {20, 47}},
         QRegion(10, 0, 1, 1) + QRegion(20, 47, 1, 1)},
    };
    const QImage before = white_image();
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        QImage after = before.copy();
        for (const QPoint& pixel : c.changed_pixels) after.setPixel(pixel, qRgb(0, 0, 0));
        EXPECT_EQ(changed_region(before, after, everywhere_in(after)), c.expected);
    }
}

TEST(ChangedRegion, looksOnlyWithinTheGivenArea) {
    const QImage before = white_image();
    QImage after = before.copy();
    for (const QPoint pixel : {QPoint(5, 7), QPoint(40, 7), QPoint(40, 30)}) after.setPixel(pixel, qRgb(0, 0, 0));
    // Rectangles may overlap, and may reach beyond the picture.
    const std::vector<QRect> within{{0, 0, 32, 48}, {20, 0, 8, 20}, {36, 28, 40, 40}};
    EXPECT_EQ(changed_region(before, after, within), QRegion(5, 7, 1, 1) + QRegion(40, 30, 1, 1));
    // A picture of another size is new everywhere, whatever the area.
    EXPECT_EQ(changed_region(QImage(), after, within), QRegion(after.rect()));
}

TEST(ChangedRegion, isTheWholePictureWhenNothingWasPaintedBefore) {
    const QImage after = white_image();
    EXPECT_EQ(changed_region(QImage(), after, everywhere_in(after)), QRegion(after.rect()));
}

// A shown control over a picture, counting what each paint covered.
class ImageBoxPaints : public ::testing::Test, public QObject {
protected:
    void SetUp() override {
        box.setImage(&picture);
        box.resize(picture.deviceIndependentSize().toSize());
        box.installEventFilter(this);
        box.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
        ASSERT_TRUE(painted_soon());
        settle();
        painted = QRegion();
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
    // Waits for a paint; QTRY_ macros would not fail a test here, outside a QTest run.
    bool painted_soon() {
        return QTest::qWaitFor([this] { return !painted.isEmpty(); }, 2000);
    }
    // Lets every repaint asked for so far happen.
    static void settle() { QCoreApplication::sendPostedEvents(); QCoreApplication::processEvents(); }


    QImage picture = white_image();
    ImageBox box;
    QRegion painted;
};

TEST_F(ImageBoxPaints, repaintsOnlyTheChangedPixels) {
    picture.setPixel(30, 20, qRgb(255, 0, 0));
    box.showChanges(everywhere_in(picture));
    ASSERT_TRUE(painted_soon());
    EXPECT_EQ(painted, QRegion(30, 20, 1, 1));
}

TEST_F(ImageBoxPaints, repaintsNothingForTheSameDrawing) {
    picture.setPixel(30, 20, qRgb(255, 255, 255));
    box.showChanges(everywhere_in(picture));
    settle();
    EXPECT_TRUE(painted.isEmpty());
}

// A pixel that a whole repaint showed red and the next drawing turns white again must be
// repainted, although the picture ends as it was before the red.
TEST_F(ImageBoxPaints, followsPaintsItWasNotAskedFor) {
    picture.setPixel(30, 20, qRgb(255, 0, 0));
    box.update();
    ASSERT_TRUE(painted_soon());
    settle();
    painted = QRegion();
    picture.setPixel(30, 20, qRgb(255, 255, 255));
    box.showChanges(everywhere_in(picture));
    ASSERT_TRUE(painted_soon());
    EXPECT_EQ(painted, QRegion(30, 20, 1, 1));
}

// The same control over a picture for a screen of ratio 2: 128 x 96 pixels shown in
// 64 x 48 of the control's.
class ImageBoxPaintsAtRatioTwo : public ImageBoxPaints {
protected:
    void SetUp() override {
        picture = QImage(128, 96, QImage::Format_RGB32);
        picture.fill(Qt::white);
        picture.setDevicePixelRatio(2);
        ImageBoxPaints::SetUp();
    }
};

TEST_F(ImageBoxPaintsAtRatioTwo, showsEveryPixelOfThePictureAsItIs) {
    // A checkerboard of single pixels: any scaling or offset breaks it.
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            picture.setPixel(x, y, (x + y) % 2 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
        }
    }
    QImage shown(picture.size(), QImage::Format_RGB32);
    shown.setDevicePixelRatio(2);
    shown.fill(qRgb(255, 0, 0));
    box.render(&shown);
    int differing = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) differing += shown.pixel(x, y) != picture.pixel(x, y);
    }
    EXPECT_EQ(differing, 0) << "pixels shown otherwise than the picture has them";
}

// Each picture pixel lies in the control's pixel at half its coordinates.
TEST_F(ImageBoxPaintsAtRatioTwo, repaintsTheControlsPixelsOverChangedPicturePixels) {
    const ChangeCase cases[] = {
        {"an odd pixel", {{61, 41}}, QRegion(30, 20, 1, 1)},
        {"the first corner", {{0, 0}}, QRegion(0, 0, 1, 1)},
        {"the last corner", {{127, 95}}, QRegion(63, 47, 1, 1)},
        {"two pixels of one control pixel", {{20, 10}, {21, 11}}, QRegion(10, 5, 1, 1)},
        {"two neighbours across control pixels", {{21, 10}, {22, 10}}, QRegion(10, 5, 2, 1)},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QPoint& pixel : c.changed_pixels) picture.setPixel(pixel, qRgb(255, 0, 0));
        painted = QRegion();
        box.showChanges(everywhere_in(picture));
        ASSERT_TRUE(painted_soon());
        EXPECT_EQ(painted, c.expected);
    }
}

// A control asks for its picture again only when the picture's ratio is not its screen's.
TEST(ImageBoxScreen, asksForThePictureAtTheScreensRatioWhenItsOwnDiffers) {
    for (const bool differs : {false, true}) {
        SCOPED_TRACE(differs ? "picture at another ratio" : "picture at the screen's ratio");
        ImageBox box;
        const double screen = box.devicePixelRatioF();
        QImage picture = white_image();
        picture.setDevicePixelRatio(differs ? screen + 1 : screen);
        box.setImage(&picture);
        QSignalSpy asked(&box, &ImageBox::screenRatioChanged);
        box.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
        if (!differs) {
            EXPECT_EQ(asked.count(), 0);
            continue;
        }
        ASSERT_EQ(asked.count(), 1);
        EXPECT_EQ(asked.front().front().toDouble(), screen);
    }
}

}  // namespace
}  // namespace varnet::testing
