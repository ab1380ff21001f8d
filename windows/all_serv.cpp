// SPDX-License-Identifier: GPL-3.0-or-later
#include "all_serv.h"

#include "platform/forms.h"
#include "serial/channel_table.h"
#include "windows/print_window.h"

#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionComplex>

TAll_servos* All_servos = nullptr;

namespace {

// Draws the bars exactly as the application's style does, but in strips of 64 rows. Qt's
// raster engine hands any blend of 96 rows or more to its thread pool; for a 150-pixel
// bar that moves on every display tick, waking those threads and waiting for them cost
// more than the drawing itself (measured: half of the bars' painting time).
// It also lays the window's background first, so that a bar covers its whole place and
// a tick repaints only the bars, not the window beneath each one.
class StripSliderStyle final : public QProxyStyle {
public:
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override {
        if (control != CC_Slider) return QProxyStyle::drawComplexControl(control, option, painter, widget);
        constexpr int strip_rows = 64;
        const QRect area = option->rect;
        painter->fillRect(area, option->palette.window());
        for (int top = area.top(); top <= area.bottom(); top += strip_rows) {
            painter->save();
            painter->setClipRect(QRect(area.left(), top, area.width(), strip_rows),
                                 painter->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            painter->restore();
        }
    }
};

}  // namespace

TAll_servos::TAll_servos(QWidget* parent) : QDialog(parent) {
    ui.setupUi(this);
    varnet::fit_auto_size_labels(*this);
    bars_ = {ui.Bar1, ui.Bar2, ui.Bar3, ui.Bar4, ui.Bar5, ui.Bar6,
             ui.Bar7, ui.Bar8, ui.Bar9, ui.Bar10, ui.Bar11, ui.Bar12};
    percent_labels_ = {ui.C1P_L, ui.C2P_L, ui.C3P_L, ui.C4P_L,  ui.C5P_L,  ui.C6P_L,
                       ui.C7P_L, ui.C8P_L, ui.C9P_L, ui.C10P_L, ui.C11P_L, ui.C12P_L};
    bar_style_ = new StripSliderStyle;
    bar_style_->setParent(this);
    for (QSlider* bar : bars_) {
        bar->setStyle(bar_style_);
        bar->setAttribute(Qt::WA_OpaquePaintEvent);
    }
    // The percent labels change on every tick and cover nothing but the window's plain
    // background: filling it themselves spares repainting the window beneath each one.
    for (QLabel* label : percent_labels_) label->setAutoFillBackground(true);
    const std::array radios{ui.RadioButton1, ui.RadioButton2, ui.RadioButton3,  ui.RadioButton4,
                            ui.RadioButton5, ui.RadioButton6, ui.RadioButton7,  ui.RadioButton8,
                            ui.RadioButton9, ui.RadioButton10, ui.RadioButton11, ui.RadioButton12};
    for (int channel = 1; channel <= varnet::channel_count; ++channel) {
        connect(radios[static_cast<size_t>(channel - 1)], &QRadioButton::clicked, this,
                [this, channel] { RadioButtonClick(channel); });
    }
    // The banner only informs: the bars beneath behave as without it.
    ui.NoSignal_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(ui.QuitA_b, &QPushButton::clicked, this, &TAll_servos::QuitA_bClick);
    connect(ui.Button1, &QPushButton::clicked, this, &TAll_servos::Button1Click);
}

void TAll_servos::show_no_signal(bool missing) { ui.NoSignal_label->setVisible(missing); }

void TAll_servos::RadioButtonClick(int channel) { varnet::channel_table.mon_channel = channel; }

void TAll_servos::Button1Click() { varnet::print_window(*this); }

void TAll_servos::QuitA_bClick() { hide(); }
