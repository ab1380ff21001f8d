// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A control that shows a picture kept elsewhere: the drawing code paints into the
// QImage, the control only repaints from it, so the picture stays between drawings.
// The picture is painted at its logical size, its device pixel ratio taken into account,
// and the control tells when the screen it shows on wants another ratio.

#include <QImage>
#include <QRegion>
#include <QWidget>

#include <span>

namespace varnet {

class ImageBox : public QWidget {
    Q_OBJECT
public:
    explicit ImageBox(QWidget* parent = nullptr);

    // Shows `image` from now on; the image must outlive the control. Null shows white.
    void setImage(const QImage* image);
    const QImage* image() const { return image_; }

    // Repaints, after a new drawing into the image, only the pixels it changed, and
    // nothing when it came out the same: a drawing redone on every display tick then
    // costs the screen no more than what moved. Pixels are compared within `drawn`, in
    // the image's pixels, where the drawings since the last call may have changed it.
    void showChanges(std::span<const QRect> drawn);

signals:
    // The screen the control shows on has another device pixel ratio than the image, as
    // it is first shown or after its window moved to another screen: whoever draws the
    // image draws it again at `ratio` to be sharp there.
    void screenRatioChanged(double ratio);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void check_screen_ratio();

    const QImage* image_ = nullptr;
    // The image as last painted, to tell what a drawing changed.
    QImage painted_;
};

// The parts of `after` that differ from `before` within `within`, as a few rectangles:
// the changes of each band of rows of each of its rectangles, which may overlap, bounded
// by one. Everything
// when the two differ in size or format.
QRegion changed_region(const QImage& before, const QImage& after, std::span<const QRect> within);

}  // namespace varnet

// Form descriptions name the control without our namespace.
using varnet::ImageBox;
