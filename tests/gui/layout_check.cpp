// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout_check.h"

#include "model/linkage_parameters.h"
#include "model/linkage_readings.h"
#include "model/linkage_solver.h"
#include "widgets/forms.h"
#include "widgets/image_box.h"
#include "widgets/readout_label.h"
#include "serial/channel_table.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>
#include <optional>
#include <vector>

namespace varnet::testing {

namespace {

// Opens the fault messages, directly or through control_name and menu_name, so a report names the
// window by the caption it shows at that moment.
QString window_name(const QWidget& window) { return QString("window \"%1\"").arg(window.windowTitle()); }

QString control_name(const QWidget& window, const QWidget& control) {
    // A control without an object name is still reported; its class name and the caption quoted
    // after it then have to identify it.
    const QString name = control.objectName().isEmpty() ? "(unnamed)" : control.objectName();
    return QString("%1, %2 %3").arg(window_name(window), control.metaObject()->className(), name);
}

QString rect_text(const QRect& r) {
    return QString("(%1, %2, %3 x %4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Where `text` is drawn in `box` with `alignment`, and whether its glyphs stay inside:
// the width by the text's advance, the height by the ink of its first and last line,
// so that a tall line box around small glyphs does not count as cut.
std::optional<QString> text_overflow(const QFontMetrics& metrics, const QRect& box, Qt::Alignment alignment,
                                     const QString& text) {
    // split() gives one empty line for an empty text, so the list has at least one entry and
    // first() and last() below can be called on it.
    const QStringList lines = text.split('\n');
    int width = 0;
    for (const QString& line : lines) width = std::max(width, metrics.horizontalAdvance(line));
    // The widest line decides, and a text exactly as wide as its box still fits.
    if (width > box.width())
        return QString("text is %1 px wide, its box %2 px").arg(width).arg(box.width());
    // One full line height, then one line spacing for each further line: with a height of 16 and a
    // spacing of 18, three lines take 16 + 2 * 18 = 52 px.
    const int block_height = metrics.height() + int(lines.size() - 1) * metrics.lineSpacing();
    // The block may be taller than the box and then sticks out of it, which is not yet a fault. A
    // 16 px block centred in a box of 12 rows, 0 to 11, starts at row -2; with an ascent of 13 its
    // baseline is at row 11, and a glyph reaching 9 px above that starts at row 2, inside the box.
    const QRect block = QStyle::alignedRect(Qt::LeftToRight, alignment, QSize(width, block_height), box);
    const int first_baseline = block.top() + metrics.ascent();
    const int last_baseline = first_baseline + int(lines.size() - 1) * metrics.lineSpacing();
    // tightBoundingRect() measures from the baseline with y growing downwards, so the top of
    // ordinary letters is negative and a descender's bottom is positive. Adding the baseline turns
    // both into rows of the box's own coordinates.
    const int ink_top = first_baseline + metrics.tightBoundingRect(lines.first()).top();
    const int ink_bottom = last_baseline + metrics.tightBoundingRect(lines.last()).bottom();
    // QRect::bottom() is the last row inside a rectangle, so ink on that very row still fits.
    if (ink_top < box.top() || ink_bottom > box.bottom())
        return QString("text's glyphs span rows %1 to %2, its box %3 to %4")
            .arg(ink_top).arg(ink_bottom).arg(box.top()).arg(box.bottom());
    return std::nullopt;
}

// The box is what the frame leaves, less the label's margin on each side. A label that does not
// wrap is measured by text_overflow; one that wraps needs its line breaks worked out first.
std::optional<QString> label_overflow(const QLabel& label) {
    QRect box = label.contentsRect();
    box.adjust(label.margin(), label.margin(), -label.margin(), -label.margin());
    QString shown = label.text();
    if (label.buddy()) shown.remove('&');  // a label with a buddy underlines its mnemonic
    if (!label.wordWrap()) return text_overflow(label.fontMetrics(), box, label.alignment(), shown);
    // The text is wrapped at the box's width, but the result may grow beyond the box: too many
    // lines make it taller, and a single word that cannot be broken makes it wider. Either way
    // contains() fails below.
    const QRect needed = label.fontMetrics().boundingRect(box, int(label.alignment()) | Qt::TextWordWrap, shown);
    if (box.contains(needed)) return std::nullopt;
    return QString("wrapped text needs %1, its box is %2").arg(rect_text(needed), rect_text(box));
}

// The widest texts each read-out can show, whatever it shows now: both ends of the
// cable's range for the input signal, a surface turned right round, the longest surface's
// full throw, the strongest servo, and a force no model linkage reaches.
QStringList widest_readout_texts(const QString& name) {
    // Made with its defaults, and only for the limits its parameters carry.
    const LinkageParameters bounds;
    const InputSignal lowest = input_signal(servo_angle_of_channel(0, cable_scale));
    const InputSignal highest = input_signal(servo_angle_of_channel(255, cable_scale));
    const struct {
        const char* name;
        Reading reading;
        std::vector<double> values;
    } ranges[] = {
        {"ac_label", Reading::input_degrees, {lowest.degrees, highest.degrees}},
        {"ac_perc_label", Reading::input_percent, {lowest.percent, highest.percent}},
        {"ac_micro_label", Reading::input_micros, {lowest.micros, highest.micros}},
        {"avolet_label", Reading::surface_angle, {-180.0}},
        {"DebatV", Reading::surface_throw, {-bounds.lv.max}},
        {"Force_label", Reading::edge_force, {-999.9}},
        {"Torq_label", Reading::servo_torque, {bounds.torq.max}},
    };
    // The decimal sign takes part in the width, so the texts are made with the one the system
    // uses, a comma in a French locale and a point in an English one.
    const std::string separator = QLocale::system().decimalPoint().toStdString();
    QStringList texts;
    for (const auto& range : ranges) {
        // The names in the table have to match the object names in the forms. A read-out not
        // listed gets an empty list, and only the text it shows now is measured.
        if (name != range.name) continue;
        for (const double value : range.values)
            texts << QString::fromStdString(reading_text(range.reading, value, separator));
    }
    return texts;
}

std::optional<QString> readout_overflow(const ReadoutLabel& readout, const QString& text) {
    const std::optional<QString> overflow =
        text_overflow(readout.fontMetrics(), readout.rect(), readout.alignment(), text);
    // The caller's message already quotes the text shown now, so another text is named only when
    // that one is the cause.
    if (!overflow || text == readout.text()) return overflow;
    return QString("when it shows \"%1\", %2").arg(text, *overflow);
}

std::optional<QString> readout_overflow(const ReadoutLabel& readout) {
    // The present text comes first, so its own fault is the one reported when a wider text would
    // be cut as well.
    for (const QString& text : QStringList{readout.text()} + widest_readout_texts(readout.objectName())) {
        // A read-out that is blank now is still measured with its widest texts.
        if (text.isEmpty()) continue;
        if (const std::optional<QString> overflow = readout_overflow(readout, text)) return overflow;
    }
    return std::nullopt;
}

// A push button centres its caption in what its style leaves inside the frame; a check
// box or radio button sets it left, beside its indicator.
std::optional<QString> button_overflow(const QAbstractButton& button) {
    // The style works out the contents from this option, so it has to carry the button's state,
    // size and font, and its caption, before subElementRect() is asked.
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    QStyle::SubElement element = QStyle::SE_PushButtonContents;
    Qt::Alignment alignment = Qt::AlignCenter;
    if (qobject_cast<const QCheckBox*>(&button) || qobject_cast<const QRadioButton*>(&button)) {
        element = qobject_cast<const QCheckBox*>(&button) ? QStyle::SE_CheckBoxContents
                                                          : QStyle::SE_RadioButtonContents;
        alignment = Qt::AlignLeft | Qt::AlignVCenter;
    }
    const QRect box = button.style()->subElementRect(element, &option, &button);
    QString shown = button.text();
    // The ampersand marks the mnemonic and takes no room: "&Servo" is measured as "Servo".
    shown.remove('&');
    return text_overflow(button.fontMetrics(), box, alignment, shown);
}

// The All-channels window's radio buttons show no caption; the last one has one all the
// same, hidden by its width as the window was laid out.
bool hides_its_caption(const QWidget& window, const QWidget& control) {
    return window.objectName() == "TAll_servos" && control.objectName() == "RadioButton12";
}

void check_caption(const QWidget& window, const QWidget& control, QStringList& faults) {
    std::optional<QString> overflow;
    QString text;
    if (hides_its_caption(window, control)) return;
    if (const auto* label = qobject_cast<const QLabel*>(&control)) {
        text = label->text();
        if (!text.isEmpty()) overflow = label_overflow(*label);
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(&control)) {
        text = button->text();
        if (!text.isEmpty()) overflow = button_overflow(*button);
    } else if (const auto* readout = qobject_cast<const ReadoutLabel*>(&control)) {
        text = readout->text();
        // Called even when the text is empty, unlike the two cases above, because the widest texts
        // may be cut although nothing shows yet.
        overflow = readout_overflow(*readout);
    }
    if (overflow)
        faults << QString("%1 \"%2\": caption cut, %3").arg(control_name(window, control), text, *overflow);
}

// A panel may carry labels; the labels lie wholly on it.
bool is_panel(const QWidget& widget) {
    // QLabel derives from QFrame and can look like one, but two labels over each other are a
    // fault, so a label must not pass as a panel.
    if (qobject_cast<const QLabel*>(&widget)) return false;
    return qobject_cast<const QGroupBox*>(&widget) || qobject_cast<const ImageBox*>(&widget) ||
           QString(widget.metaObject()->className()) == "QFrame";
}

// The channel windows lay thin coloured bars across their scroll bars on purpose, as
// reference lines at -100, 0 and +100 % and as column markers.
bool is_marker_line(const QWidget& widget) {
    // The shorter side decides, so both directions count: 2 x 150 and 300 x 3 are lines, 4 x 4 is
    // not.
    return QString(widget.metaObject()->className()) == "QFrame" && std::min(widget.width(), widget.height()) <= 3;
}

// The All-channels window lays its "NO SIGNAL" banner across the bars on purpose: the
// values beneath are stale while it shows.
bool is_overlay(const QWidget& widget) { return widget.objectName() == "NoSignal_label"; }

// Both are children of the same parent, so their geometries share one coordinate system. A label
// that reaches even one pixel past the panel's edge is not placed on it.
bool placed_on(const QWidget& label, const QWidget& panel) {
    return qobject_cast<const QLabel*>(&label) && is_panel(panel) && panel.geometry().contains(label.geometry());
}

QString shown_text(const QWidget& control) {
    if (const auto* label = qobject_cast<const QLabel*>(&control)) return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(&control)) return button->text();
    if (const auto* readout = qobject_cast<const ReadoutLabel*>(&control)) return readout->text();
    return {};
}

// Compares the direct children of one parent only; layout_faults calls it for the window and again
// for each visible control, which covers the deeper levels.
void check_siblings(const QWidget& window, const QWidget& parent, QStringList& faults) {
    QList<const QWidget*> shown;
    for (const QWidget* child : parent.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        // isVisibleTo() asks whether the child would show once the window does, so the window
        // itself need not be on screen.
        if (!child->isWindow() && child->isVisibleTo(&window)) shown << child;
    }
    for (qsizetype i = 0; i < shown.size(); ++i) {
        // Starting after i takes each pair once and no control with itself: four controls give six
        // pairs.
        for (qsizetype j = i + 1; j < shown.size(); ++j) {
            const QWidget& a = *shown[i];
            const QWidget& b = *shown[j];
            // Either of the two may be the panel, so placed_on is asked both ways round.
            if (!a.geometry().intersects(b.geometry()) || placed_on(a, b) || placed_on(b, a)) continue;
            if (is_marker_line(a) || is_marker_line(b) || is_overlay(a) || is_overlay(b)) continue;
            // One arg() call fills all six places at once, so a caption that contains something
            // like "%1" is not taken for a place to fill.
            faults << QString("%1 \"%2\" at %3 and %4 \"%5\" at %6 cover each other")
                          .arg(control_name(window, a), shown_text(a), rect_text(a.geometry()),
                               QString(b.metaObject()->className()) + " " + b.objectName(), shown_text(b),
                               rect_text(b.geometry()));
        }
    }
}

QString menu_name(const QWidget& window, const QWidget& menu) {
    const auto* as_menu = qobject_cast<const QMenu*>(&menu);
    const QString title = as_menu ? as_menu->title() : QString("menu bar");
    return QString("%1, menu \"%2\"").arg(window_name(window), title);
}

void check_menu_bar(const QWidget& window, const QMenuBar& bar, QStringList& faults) {
    for (QAction* item : bar.actions()) {
        const QRect place = bar.actionGeometry(item);
        // A title given no area at all counts as a misfit, just as one that reaches past the bar
        // does.
        if (place.isEmpty() || !bar.rect().contains(place))
            faults << QString("%1: title \"%2\" at %3 does not fit the bar %4")
                          .arg(menu_name(window, bar), item->text(), rect_text(place), rect_text(bar.rect()));
    }
}

void check_menu(const QWidget& window, const QMenu& menu, QStringList& faults) {
    for (QAction* item : menu.actions()) {
        if (item->isSeparator()) continue;
        // Such an item has an ordinary row and can be clicked, so it is reported for that and its
        // width is not measured.
        if (item->text() == "-") {
            faults << QString("%1: item \"-\" is a clickable item, not a separator line").arg(menu_name(window, menu));
            continue;
        }
        // Measured as stored, with any mnemonic ampersand, so the width asked for may be slightly
        // more than what is drawn. A text of 140 px in a row of 120 is reported; one of exactly
        // 120 is not.
        const int needed = menu.fontMetrics().horizontalAdvance(item->text());
        const int width = menu.actionGeometry(item).width();
        if (needed > width)
            faults << QString("%1: item \"%2\" is %3 px wide, its row %4 px")
                          .arg(menu_name(window, menu), item->text())
                          .arg(needed)
                          .arg(width);
    }
}

}  // namespace

QStringList layout_faults(const QWidget& window) {
    QStringList faults;
    const int caption_width = title_bar_width(window.windowTitle());
    if (caption_width > window.width())
        faults << QString("%1: caption needs %2 px of title bar, the window is %3 px wide")
                      .arg(window_name(window))
                      .arg(caption_width)
                      .arg(window.width());
    // findChildren() does not return the window itself, so its own children are compared here,
    // before the loop goes through the controls at every depth.
    check_siblings(window, window, faults);
    for (const QWidget* control : window.findChildren<QWidget*>()) {
        if (control->isWindow() || !control->isVisibleTo(&window)) continue;
        check_caption(window, *control, faults);
        check_siblings(window, *control, faults);
    }
    return faults;
}

QStringList menu_faults(const QWidget& window) {
    QStringList faults;
    // No visibility test here, unlike in layout_faults: a menu is hidden until it is opened, and
    // its rows have to be measured all the same.
    for (const QMenuBar* bar : window.findChildren<QMenuBar*>()) check_menu_bar(window, *bar, faults);
    for (const QMenu* menu : window.findChildren<QMenu*>()) check_menu(window, *menu, faults);
    return faults;
}

}  // namespace varnet::testing
