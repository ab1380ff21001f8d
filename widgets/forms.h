// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the form descriptions expect of the form library beyond Qt's own widgets.

class QString;
class QWidget;

namespace varnet {

// The forms were laid out for "MS Sans Serif" at 11 pixels, which Linux does not have.
// DejaVu Sans Condensed keeps every caption inside its box at the same pixel height;
// text set in "Arial" is shown in Liberation Sans, which has its metrics.
// Call once, before any window is made.
void use_form_font();

// Labels marked with the property autoSize grow or shrink to their caption, as the
// form library's labels do, so that no caption is cut whatever font or language it is
// shown in; a right-aligned one keeps its right edge. Again after each change of language.
void fit_auto_size_labels(QWidget& form);

// The width a window needs for the window manager to show `caption` whole in its title
// bar. The title bar is not ours to measure: this allows for a title font larger and
// bolder than the forms' and for the window icon and three frame buttons beside it.
int title_bar_width(const QString& caption);

}  // namespace varnet
