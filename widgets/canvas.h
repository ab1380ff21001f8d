// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A drawing surface with the rules the analyser's pictures were designed for, which are
// not QPainter's: a line leaves out its end pixel, an ellipse stays inside the pixels of
// its bounding box with the right and bottom edges left out, one-pixel solid pens, no
// antialiasing, and whatever falls outside the image is clipped. Every picture of the
// program is drawn through it, so the same call always lights the same pixels.
//
// Callers draw in logical pixels, those of the window's layout; the image has `ratio`
// device pixels to each of them, so that a screen that doubles every logical pixel shows
// the picture at its own resolution. Each coordinate is turned into a device pixel once,
// by pixel() after scaling: areas (fills, ellipses) grow with the ratio, while a line or a
// point stays one device pixel wide. At ratio 1 a call lights the pixels it always did.
//
// A picture may also be shown smaller than it is drawn: at `scale` screen pixels to each
// of its own (the Model window's small views of every surface). Its lines then stay one
// device pixel wide while everything else shrinks, and the same drawing code serves both.

#include <QImage>
#include <QRect>
#include <QRgb>

#include <utility>
#include <vector>

namespace varnet {

// The colour constants of the form library the pictures were designed with.
inline constexpr QRgb clWhite = qRgb(255, 255, 255);
inline constexpr QRgb clBlack = qRgb(0, 0, 0);
inline constexpr QRgb clSilver = qRgb(192, 192, 192);
inline constexpr QRgb clRed = qRgb(255, 0, 0);
inline constexpr QRgb clBlue = qRgb(0, 0, 255);
inline constexpr QRgb clGreen = qRgb(0, 128, 0);

// The one conversion of a computed coordinate to a pixel: truncation toward zero, never
// rounding, so 199.7 is 199 and -0.5 is 0. Coordinates far beyond any image are held
// at a bound far outside it (NaN at 0) because converting them to int is undefined.
int pixel(double coordinate);

// An image with its pen, brush and pen position, which last from call to call.
class Canvas {
public:
    // A white image of width x height logical pixels; the pen starts black and the brush
    // white. Shown at `scale` screen pixels to each logical one.
    Canvas(int width, int height, double ratio = 1.0, double scale = 1.0);

    // In device pixels, with the screen's ratio as its device pixel ratio, so that a
    // control paints it at its logical size times the scale.
    const QImage& image() const { return image_; }
    // In logical pixels.
    int width() const { return width_; }
    int height() const { return height_; }
    // Device pixels to each logical pixel: the screen's ratio times the scale.
    double ratio() const { return ratio_; }
    // Starts over, white, at another screen ratio: the screen showing the picture changed.
    void set_ratio(double ratio);
    // `coordinate` cut toward zero to the resolution of the picture, as pixel() cuts it to
    // whole logical pixels: to halves at ratio 2. A curve plotted point by point passes its
    // points through it to be as smooth as the screen allows.
    double resolved(double coordinate) const { return pixel(coordinate * ratio_) / ratio_; }

    void set_pen_color(QRgb colour) { pen_ = colour; }
    void set_brush_color(QRgb colour) { brush_ = colour; }

    // Fills x1 <= x < x2, y1 <= y < y2 with the brush.
    void fill_rect(double x1, double y1, double x2, double y2);
    void move_to(double x, double y);
    // A line with the pen from the pen position up to, not including, the device pixel of
    // (x, y), which then becomes the pen position.
    void line_to(double x, double y);
    // The ellipse inscribed in x1 <= x < x2, y1 <= y < y2: its pixels are those whose
    // centre lies inside it; those on its rim (a side neighbour outside) take the pen,
    // the others the brush.
    void ellipse(double x1, double y1, double x2, double y2);
    // The one device pixel at (x, y).
    void set_pixel(double x, double y, QRgb colour);

    // Makes the picture equal to `base` again, which must have the same size. When it was
    // last made equal to the same base and the base has not been drawn on since, only what
    // was drawn here since is copied: a view whose fixed parts are drawn once into a base
    // then costs a tick no more than its moving parts.
    void restore(const Canvas& base);

    // Where the calls since the last take may have changed pixels, in device pixels, as
    // rectangles that may overlap, and starts over. The control showing the picture
    // compares only there: the views are drawn anew on every display tick, yet most of
    // their pixels are the same white each time.
    std::vector<QRect> take_drawn_area();
    // The same into `area`, whose storage is kept: a picture drawn on every tick among
    // many then allocates nothing for it.
    void take_drawn_area(std::vector<QRect>& area);

private:
    // Rectangles touched by drawing, each once, kept few by merging them into their
    // bounding box once there are many: a chart's sweep sets its pixels one by one.
    class Rects {
    public:
        void add(const QRect& rect);
        const std::vector<QRect>& list() const { return rects_; }
        void clear() { rects_.clear(); }
        std::vector<QRect> take() { return std::exchange(rects_, {}); }
        void swap(std::vector<QRect>& other) { rects_.swap(other); }

    private:
        std::vector<QRect> rects_;
    };

    // Direct access to the pixels for one drawing call: asking the image for each row or
    // pixel checks for sharing every time, which cost more than the drawing.
    struct Pixels {
        QRgb* bits;
        qsizetype stride;  // pixels from one row to the next
        int width, height;
        QRgb* row(int y) const { return bits + y * stride; }
        void put(int x, int y, QRgb colour) const {
            if (x >= 0 && y >= 0 && x < width && y < height) row(y)[x] = colour;
        }
    };
    Pixels pixels();
    // The device pixel of a logical coordinate.
    int device(double coordinate) const { return pixel(coordinate * ratio_); }
    void note_drawn(const QRect& rect);
    void fill_clipped(const Pixels& pixels, const QRect& area);

    // What the picture was made equal to when `since_base_` started: a colour, or another
    // canvas as it was at one of its revisions.
    struct Base {
        const Canvas* canvas = nullptr;
        quint64 revision = 0;
        QRgb colour = clWhite;
        bool operator==(const Base&) const = default;
    };
    // Makes the picture `base` again, copying only `since_base_` when it still equals it.
    void renew(const Base& base, const Pixels& target);
    void copy_from(const Canvas& base, const QRect& wanted);

    QImage image_;
    int width_;
    int height_;
    double scale_;
    double ratio_;
    // Drawn since the last take_drawn_area.
    Rects drawn_;
    // Every pixel outside `since_base_` is as in `base_`: making the picture equal to it
    // again needs to renew only those rectangles.
    Base base_;
    Rects since_base_;
    // Counts the drawing calls, so that a canvas restored from this one knows whether it
    // is still the base it copied.
    quint64 revision_ = 0;
    QRgb pen_ = clBlack;
    QRgb brush_ = clWhite;
    int pen_x_ = 0;  // device pixels
    int pen_y_ = 0;
};

}  // namespace varnet
