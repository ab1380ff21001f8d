// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The percent captions under the All-channels window's bars as one control. The display
// tick rewrites them all ten times a second: as one widget, a tick paints once for all
// the captions that changed, and a caption once shaped is drawn again from its cached
// layout instead of being shaped anew.

#include "serial/channel_table.h"

#include <QHash>
#include <QStaticText>
#include <QWidget>

#include <array>

namespace varnet {

class ChannelCaptions final : public QWidget {
    Q_OBJECT
public:
    // The room of one caption; the columns lie `column_pitch` apart.
    static constexpr int caption_width = 30;

    explicit ChannelCaptions(QWidget* parent = nullptr);

    // The caption of `channel` (1..16); the same text again paints nothing.
    void set_caption(int channel, const QString& caption);
    QString caption(int channel) const { return captions_[static_cast<size_t>(channel - 1)].text(); }

    // Where the caption of `channel` is shown, in this control's coordinates: its text
    // starts at the left and is centred from top to bottom, as a label sets it.
    QRect caption_rect(int channel) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QStaticText shaped(const QString& caption);
    void reshape_all();
    void place_text();

    std::array<QStaticText, max_channels> captions_;
    // Every caption shaped so far, by its text. A frame byte gives at most 255 different
    // percents; the bound only keeps a caller that writes ever new texts from growing it.
    static constexpr qsizetype most_shaped = 512;
    QHash<QString, QStaticText> shaped_;
    qreal text_top_ = 0;
    QRect changed_;  // what changed since the last paint
};

}  // namespace varnet

// Form descriptions name the control without our namespace.
using varnet::ChannelCaptions;
