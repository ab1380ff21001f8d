// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/model_template.h"

#include "model/linkage_solver.h"
#include "model/surface_travel.h"
#include "render/template_parts.h"

#include <QLocale>
#include <QMarginsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <vector>

namespace varnet {

namespace {

constexpr double margin_mm = 10.0;
constexpr double footer_mm = 6.0;          // kept free at the foot of every page for its footer
constexpr double part_gap_mm = 3.0;        // between the parts of one surface
constexpr double surface_gap_mm = 10.0;    // between surfaces, a rule in the middle
constexpr double figure_gap_mm = 12.0;     // between the servo arm and the control horn side by side
const QColor rule_colour{200, 200, 200};

// A drawing moved so that the top left of what it shows is at the origin.
Drawing normalised(Drawing drawing) {
    drawing.translate(-drawing.bounds().topLeft());
    return drawing;
}

QString status_words(SolveStatus status) {
    switch (status) {
    case SolveStatus::ok: return "ok";
    case SolveStatus::arm_range: return "out of reach: the servo arm would leave its range";
    case SolveStatus::unreachable: return "out of reach: the linkage cannot follow";
    }
    return {};
}

QString travel_end_text(const QString& command, const TravelEnd& end) {
    if (end.status != SolveStatus::ok) return "At " + command + ": " + status_words(end.status);
    return "At " + command + ": surface " + one_decimal(end.surf_angle) + "°, throw " + one_decimal(end.throw_mm) +
           " mm at the trailing edge";
}

QString surface_facts(const ModelSurface& surface) {
    QString facts = QString::fromStdString(std::string(role_name(surface.role))) + ", channel " +
                    QString::number(surface.channel);
    if (surface.reverse) facts += ", reversed";
    return facts;
}

LinkageParameters parameters_of(const ModelSurface& surface) {
    LinkageParameters params;
    apply_setup(setup_of_surface(surface), params);
    return params;
}

Drawing surface_heading(const ModelSurface& surface, double width, const Typesetter& type) {
    Drawing d;
    d.labels.push_back(type.label(QString::fromStdString(surface.name), TextStyle::heading, {0, 0},
                                  Qt::AlignLeft | Qt::AlignTop, width * 0.6));
    const Label& name = d.labels.back();
    const double after = name.box.right() + 4;
    d.labels.push_back(type.label(surface_facts(surface), TextStyle::body, {after, name.box.center().y()},
                                  Qt::AlignLeft | Qt::AlignVCenter, width - after));
    return d;
}

// What one surface shows, in the order it is read: its heading, the servo arm and the
// control horn (side by side where they fit), the push rod, the travel at the ends.
std::vector<Drawing> surface_parts(const ModelSurface& surface, double width, const Typesetter& type) {
    const LinkageParameters params = parameters_of(surface);
    LinkageState rest;
    rest_layout(params, rest);
    const FullTravel travel = full_travel(params, surface.reverse);

    std::vector<Drawing> parts{normalised(surface_heading(surface, width, type))};
    Drawing arm = lever_figure({"Servo arm", "shaft", params.lc.value, params.abc.value}, type);
    Drawing horn = lever_figure({"Control horn", "hinge", params.lg.value, params.ag.value}, type);
    // Side by side, shaft and hinge on one level as on the model.
    const double horn_left = arm.bounds().right() + figure_gap_mm - horn.bounds().left();
    if (arm.bounds().width() + figure_gap_mm + horn.bounds().width() <= width) {
        horn.translate({horn_left, 0});
        arm.append(horn);
        parts.push_back(normalised(arm));
    } else {
        parts.push_back(normalised(arm));
        parts.push_back(normalised(horn));
    }
    parts.push_back(normalised(rod_dimension(rest.rod_length, width, type)));
    parts.push_back(normalised(text_lines(
        {travel_end_text("-100 %", travel.minus100), travel_end_text("+100 %", travel.plus100)}, TextStyle::body,
        type)));
    return parts;
}

double height_of(const std::vector<Drawing>& parts) {
    double height = 0;
    for (const Drawing& part : parts) height += part.bounds().height();
    return height + part_gap_mm * double(parts.size() - 1);
}

// Parts go down the page one under the other; a new page starts where the next does not
// fit. A surface is kept on one page whenever it fits on one.
class PageFlow {
public:
    explicit PageFlow(QSizeF room) : room_(room), pages_(1) {}

    void place(Drawing part, double gap) {
        if (y_ > 0) y_ += gap;
        if (y_ > 0 && y_ + part.bounds().height() > room_.height()) new_page();
        part.translate({0, y_});
        y_ = part.bounds().bottom();
        pages_.back().append(part);
    }

    void place_surface(std::vector<Drawing> parts) {
        const double needed = height_of(parts);
        if (y_ > 0 && y_ + surface_gap_mm + needed > room_.height() && needed <= room_.height()) new_page();
        if (y_ > 0) {
            const double rule_y = y_ + surface_gap_mm / 2;
            QPainterPath rule({0, rule_y});
            rule.lineTo(room_.width(), rule_y);
            pages_.back().strokes.push_back({rule, rule_colour, 0.2, false});
        }
        double gap = surface_gap_mm;
        for (Drawing& part : parts) {
            place(std::move(part), gap);
            gap = part_gap_mm;
        }
    }

    std::vector<Drawing> take_pages() { return std::move(pages_); }

private:
    void new_page() {
        pages_.emplace_back();
        y_ = 0;
    }

    QSizeF room_;
    std::vector<Drawing> pages_;
    double y_ = 0;
};

QString model_title(const ModelProject& model) {
    return model.name.empty() ? QString("Unnamed model") : QString::fromStdString(model.name);
}

// The first page's head: the model, the check line, and the surfaces that follow.
std::vector<Drawing> first_page_head(const ModelProject& model, double width, const Typesetter& type) {
    Drawing title;
    title.labels.push_back(type.label(model_title(model) + ": linkage template", TextStyle::title, {0, 0},
                                      Qt::AlignLeft | Qt::AlignTop, width));
    QStringList surfaces{"Surfaces:"};
    for (const ModelSurface& surface : model.surfaces)
        surfaces << "  " + QString::fromStdString(surface.name) + " (" + surface_facts(surface) + ")";
    Drawing list = text_lines(surfaces, TextStyle::body, type, width);
    return {normalised(title), normalised(check_line(type)), normalised(list)};
}

Drawing footer(const ModelProject& model, int page, int pages, QSizeF room, const Typesetter& type) {
    const QString text = model_title(model) + ": page " + QString::number(page) + " of " + QString::number(pages) +
                         ". Print at 100 %, no fit to page.";
    Drawing d;
    d.labels.push_back(type.label(text, TextStyle::note, {0, room.height()}, Qt::AlignLeft | Qt::AlignBottom,
                                  room.width()));
    return d;
}

std::vector<Drawing> template_pages(const ModelProject& model, QSizeF paint_area, const Typesetter& type) {
    const QSizeF room(paint_area.width(), paint_area.height() - footer_mm);
    PageFlow flow(room);
    double gap = 0;
    for (Drawing& part : first_page_head(model, room.width(), type)) {
        flow.place(std::move(part), gap);
        gap = 8;
    }
    for (const ModelSurface& surface : model.surfaces) flow.place_surface(surface_parts(surface, room.width(), type));
    std::vector<Drawing> pages = flow.take_pages();
    for (std::size_t i = 0; i < pages.size(); ++i)
        pages[i].append(footer(model, int(i) + 1, int(pages.size()), paint_area, type));
    return pages;
}

}  // namespace

QPageSize template_page_size(const QLocale& locale) {
    // Only the United States and the few that measure as it does print on Letter; the
    // United Kingdom measures in imperial units, yet its paper is A4.
    return QPageSize(locale.measurementSystem() == QLocale::ImperialUSSystem ? QPageSize::Letter : QPageSize::A4);
}

QPageLayout template_page_layout(const QPageSize& size) {
    return QPageLayout(size, QPageLayout::Portrait, QMarginsF(margin_mm, margin_mm, margin_mm, margin_mm),
                       QPageLayout::Millimeter);
}

TemplatePaint paint_model_template(QPagedPaintDevice& device, const ModelProject& model) {
    const Typesetter type(device);
    const std::vector<Drawing> pages =
        template_pages(model, device.pageLayout().paintRect(QPageLayout::Millimeter).size(), type);
    QPainter painter;
    if (!painter.begin(&device)) return TemplatePaint::not_started;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (i > 0 && !device.newPage()) return TemplatePaint::not_finished;
        paint_drawing(painter, pages[i]);
    }
    return painter.end() ? TemplatePaint::done : TemplatePaint::not_finished;
}

std::optional<std::string> write_model_template_pdf(const std::filesystem::path& file, const ModelProject& model,
                                                    const QPageSize& page_size) {
    const std::string name = file.string();
    const auto failure = [&name](const QString& why) {
        return "could not write the template " + name + ": " + why.toStdString() +
               "; give a PDF file in a folder that exists and that you may write to";
    };
    // Written under a temporary name and renamed once complete, so that a failure leaves
    // no half-written PDF behind and an older template as it was.
    QSaveFile out(QString::fromStdString(name));
    if (!out.open(QIODevice::WriteOnly)) return failure(out.errorString());
    {
        QPdfWriter pdf(&out);
        // Fine enough that a line is placed to a fiftieth of a millimetre.
        pdf.setResolution(1200);
        pdf.setPageLayout(template_page_layout(page_size));
        pdf.setTitle(model_title(model) + ": linkage template");
        pdf.setCreator("Varnet signal analyser");
        if (paint_model_template(pdf, model) != TemplatePaint::done) {
            out.cancelWriting();
            return failure("the pages could not be drawn");
        }
    }
    if (!out.commit()) return failure(out.errorString());
    return std::nullopt;
}

}  // namespace varnet
