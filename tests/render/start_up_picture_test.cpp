// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the picture the analyser shows at start-up and writes the three images, so that a
// person and other checks can look at them: into $VARNET_IMAGE_DIR, or the working folder.
#include "render/linkage_view.h"

#include "render_fixture.h"

#include <QDir>
#include <QImage>

#include <cstdlib>

namespace varnet {
namespace {

QString image_dir() {
    const char* dir = std::getenv("VARNET_IMAGE_DIR");
    return dir && *dir ? QString::fromLocal8Bit(dir) : QDir::currentPath();
}

class StartUpPicture : public test::RenderTest {};

TEST_F(StartUpPicture, isDrawnAndWrittenAsPng) {
    rebuild_geometry();
    solve_at(90.0);
    images.multi_servo_visible = true;
    draw_linkage_view(images, params, state);

    const std::pair<const char*, const Canvas*> pictures[] = {
        {"linkage-view.png", &images.linkage_view},
        {"chart.png", &images.chart},
        {"multi-servo.png", &images.multi_servo},
    };
    const QDir dir(image_dir());
    ASSERT_TRUE(dir.exists()) << dir.path().toStdString();
    for (const auto& [name, canvas] : pictures) {
        const QString path = dir.filePath(name);
        ASSERT_TRUE(canvas->image().save(path, "PNG")) << path.toStdString();
        EXPECT_EQ(QImage(path).convertToFormat(QImage::Format_RGB32), canvas->image()) << name << " read back";
    }
    // The picture is the centred linkage with the chart's markers at the centre.
    EXPECT_EQ(test::colour_name(images.linkage_view.image().pixel(450, 200)), test::colour_name(clGreen));
    EXPECT_EQ(test::colour_name(images.chart.image().pixel(125, 175)), test::colour_name(clRed));
}

}  // namespace
}  // namespace varnet
