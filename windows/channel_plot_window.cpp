// SPDX-License-Identifier: GPL-3.0-or-later
#include "channel_plot_window.h"

#include "platform/number_format.h"
#include "serial/channel_table.h"

#include <QCheckBox>
#include <QLocale>
#include <QMouseEvent>
#include <QPixmap>
#include <QStringList>

#include <optional>
#include <vector>

using namespace varnet;

namespace {

// Ten drawings a second follow a stick smoothly; each draws only the columns the time
// since the last one added (see bench/channel_plot_bench.cpp).
constexpr std::chrono::milliseconds drain_interval{100};

// The spans offered, in seconds.
constexpr std::array span_choices{10, 30, 60};
static_assert(span_choices.back() == StripChart::kept_seconds);

QString fixed(double value, int decimals) {
    static const std::string separator = QLocale::system().decimalPoint().toStdString();
    return QString::fromStdString(format_fixed(value, decimals, separator));
}

QPixmap colour_swatch(const QColor& colour) {
    QPixmap swatch(12, 12);
    swatch.fill(colour);
    return swatch;
}

}  // namespace

ChannelPlotWindow::ChannelPlotWindow(SerialLink& link, QWidget* parent) : QDialog(parent), link_(link) {
    ui.setupUi(this);
    build_channel_boxes();
    for (const int seconds : span_choices) ui.SpanBox->addItem(QString("%1 s").arg(seconds), seconds);
    ui.Plot->set_span(span_choices.front());
    connect(ui.SpanBox, &QComboBox::currentIndexChanged, this,
            [this] { ui.Plot->set_span(ui.SpanBox->currentData().toDouble()); });
    connect(ui.PauseB, &QPushButton::toggled, this, &ChannelPlotWindow::pause_toggled);
    drain_timer_.setInterval(drain_interval);
    connect(&drain_timer_, &QTimer::timeout, this, &ChannelPlotWindow::drain);
    ui.Plot->installEventFilter(this);
    show_pointer_hint();
}

// The port is closed before the windows go (the main window's close handler), so once
// the slot is cleared no reader is left that could still hold the queue.
ChannelPlotWindow::~ChannelPlotWindow() { listen(false); }

void ChannelPlotWindow::build_channel_boxes() {
    for (int channel = 1; channel <= max_channels; ++channel) {
        const QColor colour = StripChart::channel_colour(channel);
        auto* box = new QCheckBox(QString::number(channel), ui.ChannelsBox);
        box->setObjectName(QString("Channel%1Box").arg(channel));
        box->setChecked(true);
        box->setIcon(colour_swatch(colour));
        QPalette palette = box->palette();
        palette.setColor(QPalette::WindowText, colour);
        box->setPalette(palette);
        ui.ChannelsLayout->addWidget(box);
        connect(box, &QCheckBox::toggled, this,
                [this, channel](bool shown) { ui.Plot->set_channel_shown(channel, shown); });
        boxes_[channel - 1] = box;
    }
    // The cable's channels until the source is known.
    set_channel_count(channel_count);
}

void ChannelPlotWindow::set_channel_count(int count) {
    for (int channel = 1; channel <= max_channels; ++channel) channel_box(channel).setVisible(channel <= count);
}

void ChannelPlotWindow::show_plot() {
    show();
    raise();
    activateWindow();
}

bool ChannelPlotWindow::listening() const { return link_.frame_sinks[plot_sink].load() == &queue_; }

void ChannelPlotWindow::listen(bool on) {
    if (!on) {
        link_.frame_sinks[plot_sink].store(nullptr);
        drain_timer_.stop();
        return;
    }
    while (queue_.pop()) {
    }
    link_.frame_sinks[plot_sink].store(&queue_);
    drain_timer_.start();
}

// Shown again, the plot starts over: what it showed before may be long past.
void ChannelPlotWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    ui.Plot->clear();
    listen(!ui.PauseB->isChecked());
}

void ChannelPlotWindow::hideEvent(QHideEvent* event) {
    listen(false);
    QDialog::hideEvent(event);
}

void ChannelPlotWindow::show_pause_button(bool paused) { ui.PauseB->setText(paused ? tr("Resume") : tr("Pause")); }

void ChannelPlotWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        ui.retranslateUi(this);
        show_pause_button(ui.PauseB->isChecked());
        show_pointer_hint();
    }
    QDialog::changeEvent(event);
}

// A pause keeps the plot: resumed, it goes on from where it stood, the time paused
// left out of its time axis.
void ChannelPlotWindow::pause_toggled(bool paused) {
    show_pause_button(paused);
    if (!paused) ui.Plot->leave_out_gap();
    if (isVisible()) listen(!paused);
}

void ChannelPlotWindow::drain() {
    std::vector<ReceivedFrame> frames;
    while (const std::optional<ReceivedFrame> frame = queue_.pop()) frames.push_back(*frame);
    take_frames(frames);
}

void ChannelPlotWindow::take_frames(std::span<const ReceivedFrame> frames) {
    if (listening()) ui.Plot->append(frames, traits_of(link_.protocol).scale);
}

// From the frames themselves, not from the picture, which keeps only each column's
// extremes.
QString ChannelPlotWindow::values_at(double seconds) const {
    const QString at = tr("At %1 s:").arg(fixed(seconds, 2));
    const StripChart::Sample* sample = ui.Plot->frame_at(seconds);
    if (!sample || seconds < ui.Plot->start_seconds()) return at + tr(" no frame");
    QStringList values;
    for (int channel = 1; channel <= max_channels; ++channel) {
        if (ui.Plot->channel_shown(channel) && channel <= sample->length)
            values << QString("%1: %2 %").arg(channel).arg(fixed(sample->percent[channel - 1], 0));
    }
    if (values.isEmpty()) return at + tr(" no channel shown");
    return at + "  " + values.join("   ");
}

bool ChannelPlotWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui.Plot && event->type() == QEvent::MouseMove)
        show_values_under(static_cast<QMouseEvent*>(event)->position().toPoint());
    if (watched == ui.Plot && event->type() == QEvent::Leave) show_pointer_hint();
    return QDialog::eventFilter(watched, event);
}

// Values shown for a place the pointer has left would pass for the place's values now.
void ChannelPlotWindow::show_values_under(const QPoint& position) {
    if (!ui.Plot->plot_area().contains(position)) return show_pointer_hint();
    ui.ValuesLabel->setText(values_at(ui.Plot->seconds_at(position)));
}

void ChannelPlotWindow::show_pointer_hint() {
    ui.ValuesLabel->setText(tr("Point at the plot to read the channels at that time."));
}
