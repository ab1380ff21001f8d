#pragma once
// A control that shows a picture kept elsewhere: the drawing code paints into the
// QImage, the control only repaints from it, so the picture stays between drawings.

#include <QImage>
#include <QWidget>

namespace varnet {

class ImageBox : public QWidget {
    Q_OBJECT
public:
    explicit ImageBox(QWidget* parent = nullptr);

    // Shows `image` from now on; the image must outlive the control. Null shows white.
    void setImage(const QImage* image);
    const QImage* image() const { return image_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const QImage* image_ = nullptr;
};

}  // namespace varnet

// Form descriptions name the control without our namespace.
using varnet::ImageBox;
