// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A one-line label whose size does not follow its text. A status line rewritten on every
// display tick would otherwise make its bar measure the new text, shaping it glyph by
// glyph, only to give the label the same place again.

#include <QLabel>

namespace varnet {

class StatusLine final : public QLabel {
public:
    using QLabel::QLabel;

    QSize sizeHint() const override {
        const QMargins margins = contentsMargins();
        return {margins.left() + margins.right(), fontMetrics().height() + margins.top() + margins.bottom()};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }
};

}  // namespace varnet
