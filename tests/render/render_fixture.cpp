// SPDX-License-Identifier: GPL-3.0-or-later
#include "render_fixture.h"

#include <iomanip>
#include <sstream>

namespace varnet::test {

// Pixel helpers turn image contents into ordered sets and readable names, so that a failed
// comparison prints colours and coordinates. The fixture gives each test fresh state: a geometry
// rebuild lays out the linkage and redraws the chart, and a solve then places the markers on it.
std::string colour_name(QRgb colour) {
    const std::pair<QRgb, const char*> names[] = {{clWhite, "clWhite"}, {clBlack, "clBlack"},
                                                  {clSilver, "clSilver"}, {clRed, "clRed"},
                                                  {clBlue, "clBlue"},   {clGreen, "clGreen"}};
    for (const auto& [value, name] : names) {
        if (value == colour) return name;
    }
    std::ostringstream text;
    text << "#" << std::hex << std::setw(6) << std::setfill('0') << (colour & 0xffffff);
    return text.str();
}

std::ostream& operator<<(std::ostream& out, const Pixel& p) { return out << "(" << p.x << ", " << p.y << ")"; }

std::set<Pixel> pixels_of(const QImage& image, QRgb colour) {
    std::set<Pixel> found;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == colour) found.insert({x, y});
        }
    }
    return found;
}

std::set<Pixel> dot_pixels(int cx, int cy, const QImage& image) {
    std::set<Pixel> dot;
    // The offsets run from -2 to 1, so the box leans up and left: a dot at (10, 10) covers 8 to 11
    // both ways, 12 pixels without the corners.
    for (int dy = -2; dy <= 1; ++dy) {
        for (int dx = -2; dx <= 1; ++dx) {
            const bool corner = (dx == -2 || dx == 1) && (dy == -2 || dy == 1);
            if (!corner && image.valid(cx + dx, cy + dy)) dot.insert({cx + dx, cy + dy});
        }
    }
    return dot;
}

void RenderTest::SetUp() {
    params = LinkageParameters{};
    state = LinkageState{};
    chart = ChartState{};
    images = ViewImages{};
}

void RenderTest::rebuild_geometry() {
    params.geom_dirty = false;
    // The layout comes first because the sweep behind the chart reads the state it is given.
    rest_layout(params, state);
    redraw_chart();
}

void RenderTest::redraw_chart() {
    clear_chart(images.chart);
    draw_chart(chart, images.chart, characteristic_sweep(params, state));
}

void RenderTest::solve_at(double servo_angle) {
    // The angle stays stored when the solve fails; only the markers are then left alone.
    state.servo_angle = servo_angle;
    if (solve_linkage(params, state) == SolveStatus::ok) draw_chart_markers_if_ready(chart, images.chart, state);
}

}  // namespace varnet::test
