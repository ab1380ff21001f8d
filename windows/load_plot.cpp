// SPDX-License-Identifier: GPL-3.0-or-later
#include "load_plot.h"

#include <QLocale>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// The servo command runs over the whole travel of the characteristic chart.
constexpr double command_limit = 100.0;
constexpr int tick_length = 4;

// A round step for about four divisions of `range`: 1, 2 or 5 times a power of ten.
double tick_step(double range) {
    const double rough = range / 4.0;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (const double factor : {1.0, 2.0, 5.0}) {
        if (factor * power >= rough) return factor * power;
    }
    return 10.0 * power;
}

// The torque axis reaches a whole step above the highest line, so that none runs along
// the top edge.
double torque_axis_top(const LoadPlot::Curves& c) {
    double top = c.servo_torque;
    for (const QPointF& point : c.needed) top = std::max(top, point.y() * c.safety_factor);
    if (!(top > 0) || !std::isfinite(top)) return 1.0;
    const double step = tick_step(top);
    return std::ceil(top * 1.05 / step) * step;
}

QString number(double value) {
    QLocale locale = QLocale::system();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'g', 6);
}

}  // namespace

LoadPlot::LoadPlot(QWidget* parent) : QWidget(parent) {
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
}

QColor LoadPlot::needed_colour() { return {0, 0, 255}; }
QColor LoadPlot::servo_colour() { return {0, 128, 0}; }

QSize LoadPlot::minimumSizeHint() const {
    const QFontMetrics metrics = fontMetrics();
    return {metrics.horizontalAdvance("0") * 50, metrics.height() * 14};
}

void LoadPlot::show_curves(Curves curves) {
    curves_ = std::move(curves);
    update();
}

void LoadPlot::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics metrics = fontMetrics();
    const int line = metrics.height();
    const double top_torque = torque_axis_top(curves_);
    const double torque_step = tick_step(top_torque);

    // Room for the tick numbers and the axis titles: the legend above, the command's
    // title below, the torque's title turned up along the left edge.
    const int left = line + metrics.horizontalAdvance(number(top_torque)) + 2 * tick_length;
    const QRectF area(left, 2 * line, width() - left - metrics.horizontalAdvance("100") / 2.0 - 4,
                      height() - 5 * line);
    if (area.width() < 10 || area.height() < 10) return;
    const auto at = [&](double percent, double torque) {
        return QPointF(area.left() + (percent + command_limit) / (2 * command_limit) * area.width(),
                       area.bottom() - torque / top_torque * area.height());
    };

    painter.setPen(palette().color(QPalette::Text));
    painter.drawRect(area);
    for (double percent = -command_limit; percent <= command_limit; percent += 50) {
        const QPointF foot = at(percent, 0);
        painter.drawLine(foot, foot + QPointF(0, tick_length));
        const QString text = number(percent);
        painter.drawText(QPointF(foot.x() - metrics.horizontalAdvance(text) / 2.0, foot.y() + tick_length + line),
                         text);
    }
    for (double torque = 0; torque <= top_torque * 1.0001; torque += torque_step) {
        const QPointF foot = at(-command_limit, torque);
        painter.drawLine(foot, foot - QPointF(tick_length, 0));
        const QString text = number(torque);
        painter.drawText(QPointF(foot.x() - tick_length - 2 - metrics.horizontalAdvance(text),
                                 foot.y() + metrics.ascent() / 2.0),
                         text);
    }
    const QString command_title = tr("servo command (%)");
    painter.drawText(QPointF(area.center().x() - metrics.horizontalAdvance(command_title) / 2.0,
                             area.bottom() + tick_length + 2 * line),
                     command_title);
    const QString torque_title = tr("torque (N.cm)");
    painter.save();
    painter.translate(metrics.ascent(), area.center().y() + metrics.horizontalAdvance(torque_title) / 2.0);
    painter.rotate(-90);
    painter.drawText(QPointF(0, 0), torque_title);
    painter.restore();

    painter.setClipRect(area);
    if (curves_.now_percent) {
        // In the text's colour and dense, so that it reads at a glance beside the curves;
        // on the middle of a pixel column, where antialiasing would grey it over two.
        QPen now_pen(palette().color(QPalette::Text), 1, Qt::CustomDashLine);
        now_pen.setDashPattern({2, 2});
        painter.setPen(now_pen);
        const double x = std::floor(at(*curves_.now_percent, 0).x()) + 0.5;
        painter.drawLine(QPointF(x, area.bottom()), QPointF(x, area.top()));
    }
    painter.setPen(QPen(servo_colour(), 2));
    painter.drawLine(at(-command_limit, curves_.servo_torque), at(command_limit, curves_.servo_torque));
    const auto draw_needed = [&](double factor, Qt::PenStyle style) {
        QPainterPath path;
        for (const QPointF& point : curves_.needed) {
            const QPointF place = at(point.x(), point.y() * factor);
            if (path.elementCount() == 0) path.moveTo(place); else path.lineTo(place);
        }
        painter.setPen(QPen(needed_colour(), 2, style));
        painter.drawPath(path);
    };
    draw_needed(curves_.safety_factor, Qt::DashLine);
    draw_needed(1.0, Qt::SolidLine);
    painter.setClipping(false);

    // The legend, one line above the plot.
    const auto legend = [&](double x, const QPen& pen, const QString& text) {
        const double y = line;
        painter.setPen(pen);
        painter.drawLine(QPointF(x, y), QPointF(x + 2 * line, y));
        painter.setPen(palette().color(QPalette::Text));
        painter.drawText(QPointF(x + 2 * line + 4, y + metrics.ascent() / 2.0), text);
        return x + 3 * line + 4 + metrics.horizontalAdvance(text);
    };
    double x = area.left();
    x = legend(x, QPen(needed_colour(), 2), tr("needed"));
    x = legend(x, QPen(needed_colour(), 2, Qt::DashLine), tr("needed × %1").arg(number(curves_.safety_factor)));
    legend(x, QPen(servo_colour(), 2), tr("servo"));
}
