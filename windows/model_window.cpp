// SPDX-License-Identifier: GPL-3.0-or-later
#include "model_window.h"

#include "analyser/analyser.h"
#include "model/servo_load.h"
#include "model/surface_travel.h"
#include "platform/number_format.h"
#include "render/linkage_view.h"
#include "setup/model_file.h"
#include "widgets/file_dialog.h"
#include "widgets/image_box.h"
#include "widgets/message_box.h"
#include "windows/servo_load_window.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QLocale>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>
#include <string>
#include <variant>

using namespace varnet;

namespace {

// A function rather than a constant, so that each call translates into the language of the moment.
QString setup_filter() { return ModelWindow::tr("Servo setups (*.vservo)"); }
// Enough views side by side for a wing's four surfaces; more go into further rows.
constexpr int views_per_row = 4;
// The table grows to show this many surfaces before it scrolls.
constexpr int rows_shown_at_least = 8;
// The text colour of a pair whose throws differ by more than pair_mismatch_mm.
const QColor pair_fault_colour(200, 0, 0);

// The enumerators are the table's column indices from 0, so column_count, being last, is the
// number of columns. A new column goes before it and needs its title at the same place in
// column_titles().
enum Column { name_column, role_column, channel_column, reverse_column, minus_column, plus_column,
              differential_column, load_column, pair_column, column_count };

// The titles stand in the order of Column, since the table assigns them by position. They are
// fetched again after a change of language.
QStringList column_titles() {
    return {ModelWindow::tr("Name"),         ModelWindow::tr("Role"),        ModelWindow::tr("Channel"),
            ModelWindow::tr("Reverse"),      ModelWindow::tr("At −100 %"),   ModelWindow::tr("At +100 %"),
            ModelWindow::tr("Differential"), ModelWindow::tr("Peak torque"), ModelWindow::tr("Pair")};
}

// A role as the window names it: in English the model file's own word for it, in another
// language that language's.
QString role_caption(SurfaceRole role) {
    // There is no default label, so a compiler that checks switches can point out a role without a
    // case. The role `other` leaves the switch for the return below it.
    switch (role) {
    case SurfaceRole::aileron_left: return ModelWindow::tr("aileron-left");
    case SurfaceRole::aileron_right: return ModelWindow::tr("aileron-right");
    case SurfaceRole::flap_left: return ModelWindow::tr("flap-left");
    case SurfaceRole::flap_right: return ModelWindow::tr("flap-right");
    case SurfaceRole::elevator: return ModelWindow::tr("elevator");
    case SurfaceRole::elevator_left: return ModelWindow::tr("elevator-left");
    case SurfaceRole::elevator_right: return ModelWindow::tr("elevator-right");
    case SurfaceRole::rudder: return ModelWindow::tr("rudder");
    case SurfaceRole::vtail_left: return ModelWindow::tr("vtail-left");
    case SurfaceRole::vtail_right: return ModelWindow::tr("vtail-right");
    case SurfaceRole::elevon_left: return ModelWindow::tr("elevon-left");
    case SurfaceRole::elevon_right: return ModelWindow::tr("elevon-right");
    case SurfaceRole::other: break;
    }
    return ModelWindow::tr("other");
}

// The decimal separator is the system locale's, not that of the program's language.
QString fixed(double value, int decimals) {
    return QString::fromStdString(format_fixed(value, decimals, QLocale::system().decimalPoint().toStdString()));
}

// The words of a pose the linkage cannot take, for a person rather than a script.
QString status_text(SolveStatus status) {
    switch (status) {
    case SolveStatus::arm_range: return ModelWindow::tr("arm out of range");
    case SolveStatus::unreachable: return ModelWindow::tr("unreachable");
    case SolveStatus::ok: break;
    }
    // A pose that was solved has no words: the text is empty.
    return {};
}

// One end of the travel as a table cell. When the linkage cannot take the pose, the reason stands
// in place of the angle and the throw. An angle of 20 with a throw of 8.5 reads "20.0°, 8.5 mm"
// where the separator is a point.
QString travel_end_text(const TravelEnd& end) {
    if (end.status != SolveStatus::ok) return status_text(end.status);
    return QString("%1°, %2 mm").arg(fixed(end.surf_angle, 1), fixed(end.throw_mm, 1));
}

// Decides which rows show a differential.
bool is_aileron(SurfaceRole role) { return role == SurfaceRole::aileron_left || role == SurfaceRole::aileron_right; }

// The flags leave out Qt::ItemIsEditable, so a cell cannot be changed in place: edits go through
// the fields below the table and their check. The item has no owner until setItem() gives it to
// the table.
QTableWidgetItem* item_of(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return item;
}

// A surface's name that none of `surfaces` has: "Surface N" from the count on.
std::string free_surface_name(const std::vector<ModelSurface>& surfaces) {
    // With three surfaces of which one is already called "Surface 4", the search starts at 4,
    // finds it taken and returns "Surface 5". It ends because a finite list cannot hold every
    // number.
    for (std::size_t n = surfaces.size() + 1;; ++n) {
        const std::string name = ModelWindow::tr("Surface %1").arg(n).toStdString();
        if (std::none_of(surfaces.begin(), surfaces.end(), [&](const ModelSurface& s) { return s.name == name; }))
            return name;
    }
}

// The first channel no surface uses yet, so that a surface added moves on its own.
int free_channel(const std::vector<ModelSurface>& surfaces) {
    // Channels count from 1. With 1, 2 and 4 in use the result is 3.
    for (int channel = 1; channel <= max_channels; ++channel) {
        if (std::none_of(surfaces.begin(), surfaces.end(), [&](const ModelSurface& s) { return s.channel == channel; }))
            return channel;
    }
    // With every channel taken the new surface shares channel 1.
    return 1;
}

}  // namespace

// The analyser, the file chooser and the message sink are kept as references, so they must outlive
// the window. The fields change nothing themselves: each connection hands a small edit to
// edit_shown_surface(), and the analyser's model_edited signal brings the result back through
// show_model().
ModelWindow::ModelWindow(Analyser& analyser, FileChooser& files, MessageSink& messages, QWidget* parent)
    : QDialog(parent), analyser_(analyser), files_(files), messages_(messages) {
    ui.setupUi(this);
    QTableWidget& table = *ui.SurfaceTable;
    table.setColumnCount(column_count);
    table.setHorizontalHeaderLabels(column_titles());
    table.verticalHeader()->hide();
    table.horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The box lists the roles in the order of every_surface_role, so an index in the box is also
    // an index into that array. The edit of the role, the change of language and show_fields()
    // rely on this.
    for (const SurfaceRole role : every_surface_role) ui.RoleBox->addItem(role_caption(role));

    // Of the signal's four arguments the lambda takes the first, the new current row.
    connect(&table, &QTableWidget::currentCellChanged, this, [this](int row) { row_chosen(row); });
    connect(ui.NameEdit, &QLineEdit::editingFinished, this, [this] {
        const std::string name = ui.NameEdit->text().toStdString();
        edit_shown_surface([&name](ModelSurface& s) { s.name = name; });
    });
    // activated comes from the user's choice only, whereas the signals of the channel and reverse
    // boxes also fire when code sets their values; show_fields() blocks them for that reason.
    connect(ui.RoleBox, &QComboBox::activated, this, [this](int index) {
        edit_shown_surface([index](ModelSurface& s) { s.role = every_surface_role[index]; });
    });
    connect(ui.ChannelBox, &QSpinBox::valueChanged, this, [this](int channel) {
        edit_shown_surface([channel](ModelSurface& s) { s.channel = channel; });
    });
    connect(ui.ReverseBox, &QCheckBox::toggled, this, [this](bool reverse) {
        edit_shown_surface([reverse](ModelSurface& s) { s.reverse = reverse; });
    });
    connect(ui.AddB, &QPushButton::clicked, this, &ModelWindow::add_surface);
    connect(ui.AddSetupB, &QPushButton::clicked, this, &ModelWindow::add_servo_setup);
    connect(ui.RemoveB, &QPushButton::clicked, this, &ModelWindow::remove_surface);
    connect(ui.SaveSetupB, &QPushButton::clicked, this, &ModelWindow::save_surface_as_setup);
    connect(&analyser_, &Analyser::model_edited, this, &ModelWindow::show_model);
    show_model();
}

void ModelWindow::showEvent(QShowEvent* event) {
    // Qt marks a widget visible before it sends the show event, so the visibility test in
    // show_model() passes here.
    QDialog::showEvent(event);
    // A hidden window does not follow the model: it catches up as it shows.
    show_model();
}

// The table and the fields are made again from the model, in the new words.
void ModelWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        ui.retranslateUi(this);
        ui.SurfaceTable->setHorizontalHeaderLabels(column_titles());
        // The entries were added by code, so retranslateUi() does not know them. They are renamed
        // in place, which keeps the chosen index.
        for (int index = 0; index < int(every_surface_role.size()); ++index)
            ui.RoleBox->setItemText(index, role_caption(every_surface_role[index]));
        show_model();
    }
    QDialog::changeEvent(event);
}

// Brings the table, the fields and the views in line with the model. It may be called at any time:
// while the window is hidden or no model is open it does nothing.
void ModelWindow::show_model() {
    if (!isVisible() || !analyser_.model_open()) return;
    show_table();
    show_fields();
    show_views();
}

// Builds every row anew. `roles` and `travels` run parallel to the model's surfaces, so one index
// means the same surface in them, in surfaces_live and as a table row.
void ModelWindow::show_table() {
    const ModelProject& model = analyser_.model();
    const std::vector<ModelSurface>& surfaces = model.surfaces;
    std::vector<SurfaceRole> roles;
    std::vector<FullTravel> travels;
    for (const ModelSurface& surface : surfaces) {
        roles.push_back(surface.role);
        // The role was pushed just before, so its list's size less one is this surface's index: 0
        // for the first, when the size is 1.
        travels.push_back(full_travel(analyser_.surfaces_live[roles.size() - 1]->params, surface.reverse));
    }
    QTableWidget& table = *ui.SurfaceTable;
    // Changing the rows or the current cell would emit currentCellChanged and so have row_chosen()
    // choose another surface in the middle of the refresh. The block lasts to the end of the
    // method.
    const QSignalBlocker quiet(table);
    table.setRowCount(int(surfaces.size()));
    for (std::size_t index = 0; index < surfaces.size(); ++index) {
        const ModelSurface& surface = surfaces[index];
        const FullTravel& travel = travels[index];
        const int row = int(index);
        // setItem() takes ownership of the new item and deletes the one it replaces, so refilling
        // the table leaks nothing.
        table.setItem(row, name_column, item_of(QString::fromStdString(surface.name)));
        table.setItem(row, role_column, item_of(role_caption(surface.role)));
        table.setItem(row, channel_column, item_of(QString::number(surface.channel)));
        table.setItem(row, reverse_column, item_of(surface.reverse ? tr("reversed") : QString()));
        table.setItem(row, minus_column, item_of(travel_end_text(travel.minus100)));
        table.setItem(row, plus_column, item_of(travel_end_text(travel.plus100)));
        QString differential_shown;
        // Other roles leave the cell empty; an aileron without a ratio says so in words.
        if (is_aileron(surface.role)) {
            const std::optional<double> ratio = differential(travel);
            differential_shown = ratio ? fixed(*ratio, 2) : tr("none");
        }
        table.setItem(row, differential_column, item_of(differential_shown));
        // A surface without load data keeps this empty item.
        QTableWidgetItem* load = item_of({});
        if (surface.load) {
            const LinkageParameters& params = analyser_.surfaces_live[index]->params;
            const LoadPeak peak = load_peak_over_travel(*surface.load, params);
            // The highest torque needed over the travel beside the servo's own torque; the colour
            // follows whether the servo covers the peak.
            load->setText(
                tr("%1 of %2 N.cm").arg(fixed(peak.servo_torque_needed_ncm, 1), fixed(surface.linkage.torq, 0)));
            load->setForeground(load_verdict_colour(peak.covered));
        }
        table.setItem(row, load_column, load);
        // Every row gets an empty item here, because the loop over the pairs fetches it with
        // item(), which returns null for a cell never set.
        table.setItem(row, pair_column, item_of({}));
    }
    for (const PairComparison& pair : compare_pairs(roles, travels)) {
        // Each comparison is written into both rows, each naming the other as partner. For a pair
        // of rows 0 and 1, row 0 is handled with partner 1, then row 1 with partner 0.
        for (const auto& [self, other] : {std::pair{pair.left, pair.right}, std::pair{pair.right, pair.left}}) {
            QTableWidgetItem* item = table.item(int(self), pair_column);
            const QString partner = QString::fromStdString(surfaces[other].name);
            // The difference in throw is read only for a comparable pair. Up to pair_matched_mm it
            // counts as matched, above that the figure is shown, and beyond pair_mismatch_mm the
            // figure is coloured too.
            if (!pair.comparable) {
                item->setText(tr("no full travel to compare with %1").arg(partner));
            } else if (pair.throw_difference_mm <= pair_matched_mm) {
                item->setText(tr("matched within %1 mm").arg(fixed(pair_matched_mm, 1)));
            } else {
                item->setText(tr("%1 mm from %2").arg(fixed(pair.throw_difference_mm, 1), partner));
                if (pair.throw_difference_mm > pair_mismatch_mm) item->setForeground(pair_fault_colour);
            }
        }
    }
    // The analyser decides which surface is current and the table follows; this stays silent under
    // the blocker above.
    table.setCurrentCell(int(analyser_.current_surface()), name_column);
    fit_table();
}

void ModelWindow::fit_table() {
    // Every column whole and a few rows at least, so that the window grows with its
    // contents rather than hiding them behind scroll bars.
    QTableWidget& table = *ui.SurfaceTable;
    // The columns are resized first, since the header's length is read below for the minimum
    // width.
    table.resizeColumnsToContents();
    const int frame = 2 * table.frameWidth();
    // Three surfaces ask for three rows; twelve ask for eight, and the rest scroll.
    const int rows = std::min(table.rowCount(), rows_shown_at_least);
    // An empty table has no row to measure, so the header's default height stands in.
    const int row_height = table.rowCount() > 0 ? table.rowHeight(0) : table.verticalHeader()->defaultSectionSize();
    // Room for the vertical scroll bar is always included, so that its appearance does not cover
    // the last column.
    table.setMinimumWidth(table.horizontalHeader()->length() + table.verticalScrollBar()->sizeHint().width() + frame);
    table.setMinimumHeight(table.horizontalHeader()->height() + rows * row_height + frame);
}

// Needs an open model with a valid current surface. edit_shown_surface() also calls it after a
// refused edit, to put the model's values back into the fields.
void ModelWindow::show_fields() {
    const ModelProject& model = analyser_.model();
    const ModelSurface& surface = model.surfaces[analyser_.current_surface()];
    // Filling the fields must not look like the user's input: without the blockers, setting the
    // channel or the reverse box would start an edit of the model while it is being shown.
    const QSignalBlocker quiet_name(ui.NameEdit);
    const QSignalBlocker quiet_role(ui.RoleBox);
    const QSignalBlocker quiet_channel(ui.ChannelBox);
    const QSignalBlocker quiet_reverse(ui.ReverseBox);
    ui.NameEdit->setText(QString::fromStdString(surface.name));
    ui.RoleBox->setCurrentIndex(int(std::ranges::find(every_surface_role, surface.role) - every_surface_role.begin()));
    ui.ChannelBox->setValue(surface.channel);
    ui.ReverseBox->setChecked(surface.reverse);
    // The buttons keep the count between 1 and model_max_surfaces. The last surface cannot be
    // removed, as this method and show_views() need one to show.
    ui.AddB->setEnabled(model.surfaces.size() < model_max_surfaces);
    ui.AddSetupB->setEnabled(model.surfaces.size() < model_max_surfaces);
    ui.RemoveB->setEnabled(model.surfaces.size() > 1);
}

void ModelWindow::row_chosen(int row) {
    // Qt reports row -1 when the table has no current cell. The current surface's own row needs no
    // action, and stopping here keeps the table and the analyser from answering each other.
    if (row < 0 || std::size_t(row) == analyser_.current_surface()) return;
    analyser_.choose_surface(std::size_t(row));
}

// Every field's edit passes through here. The edit is made on a copy of the whole model, because
// check_model() judges the surface together with the others; only when it passes does the changed
// surface go to the analyser. A refused edit leaves the model untouched.
void ModelWindow::edit_shown_surface(const std::function<void(ModelSurface&)>& edit) {
    if (!analyser_.model_open()) return;
    const std::size_t index = analyser_.current_surface();
    ModelProject edited = analyser_.model();
    edit(edited.surfaces[index]);
    if (const std::optional<std::string> refusal = check_model(edited)) {
        messages_.show_message(QString::fromStdString(*refusal), tr("Model"));
        show_fields();
        return;
    }
    analyser_.edit_surface(index, edited.surfaces[index]);
}

// The common end of both ways to add a surface. The surface comes by value, so it can be renamed
// here without touching the caller's. At model_max_surfaces nothing is added, even if a button was
// still enabled.
void ModelWindow::append_surface(ModelSurface surface) {
    const std::vector<ModelSurface>& surfaces = analyser_.model().surfaces;
    if (surfaces.size() >= model_max_surfaces) return;
    // An empty name or one already in use is replaced by a free "Surface N"; any other name is
    // kept.
    if (surface.name.empty() || std::any_of(surfaces.begin(), surfaces.end(), [&](const ModelSurface& s) {
            return s.name == surface.name;
        })) {
        surface.name = free_surface_name(surfaces);
    }
    analyser_.add_surface(surface);
}

void ModelWindow::add_surface() {
    if (!analyser_.model_open()) return;
    const std::vector<ModelSurface>& surfaces = analyser_.model().surfaces;
    // The current surface's linkage under a name and on a channel of its own.
    ModelSurface surface = surface_of_setup(analyser_.current_setup(), {});
    // The empty name makes append_surface() choose a free one.
    surface.name.clear();
    surface.channel = free_channel(surfaces);
    append_surface(surface);
}

void ModelWindow::add_servo_setup() {
    if (!analyser_.model_open()) return;
    const QString file =
        files_.choose_file(FileDialogKind::open, this, tr("Add servo setup"), setup_filter(), QString());
    // An empty path ends the command without a message.
    if (file.isEmpty()) return;
    const SetupReadResult read = read_setup_file(file.toStdString());
    // The result holds either an error or a setup, so once the error is ruled out std::get below
    // finds the setup.
    if (const auto* error = std::get_if<SetupError>(&read)) {
        messages_.show_message(QString::fromStdString(error->message), tr("Add servo setup"));
        return;
    }
    append_surface(surface_of_setup(std::get<ServoSetup>(read), {}));
}

void ModelWindow::remove_surface() {
    if (analyser_.model_open()) analyser_.remove_surface(analyser_.current_surface());
}

void ModelWindow::save_surface_as_setup() {
    if (!analyser_.model_open()) return;
    const ModelSurface& surface = analyser_.model().surfaces[analyser_.current_surface()];
    // The surface's name is offered as the file name.
    const QString file = files_.choose_file(FileDialogKind::save, this, tr("Save surface as servo setup"),
                                            setup_filter(), QString::fromStdString(surface.name));
    if (file.isEmpty()) return;
    const QString target = with_extension(file, setup_file_extension);
    // A message appears only when saving failed.
    if (const auto failure = save_setup_file(target.toStdString(), setup_of_surface(surface)))
        messages_.show_message(QString::fromStdString(failure->message), tr("Save surface as servo setup"));
}

// Makes the number of view panels match the surfaces, removing or adding at the end, then binds
// each panel to the surface of the same index, sizes the scroll area and draws. Panels are reused,
// so an edit that keeps the count creates no widgets.
void ModelWindow::show_views() {
    const std::vector<ModelSurface>& surfaces = analyser_.model().surfaces;
    while (views_.size() > surfaces.size()) {
        // Deleting the panel also deletes its label and picture, which are its children, and takes
        // it out of the layout. The entry with the dangling pointers is dropped right after.
        delete views_.back().panel;
        views_.pop_back();
    }
    // Every view is as large as the picture it shows, whatever the screen's ratio.
    const QSize size = analyser_.surfaces_live.front()->picture.view.image().deviceIndependentSize().toSize();
    while (views_.size() < surfaces.size()) {
        const int index = int(views_.size());
        auto* panel = new QWidget(ui.ViewsPanel);
        panel->setObjectName(QString("SurfaceView%1").arg(index + 1));
        auto* name = new QLabel(panel);
        name->setObjectName(QString("SurfaceName%1").arg(index + 1));
        name->setFixedWidth(size.width());
        auto* picture = new ImageBox(panel);
        picture->setObjectName(QString("SurfacePicture%1").arg(index + 1));
        picture->setFixedSize(size);
        auto* layout = new QVBoxLayout(panel);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(name);
        layout->addWidget(picture);
        // The grid fills row by row: index 5 lands in row 1, column 1, both counted from 0.
        ui.ViewsLayout->addWidget(panel, index / views_per_row, index % views_per_row);
        // A child not shown yet counts for nothing in its layout: shown at once rather than
        // when the layout gets round to it, it counts in the panel's size below.
        panel->show();
        connect(picture, &ImageBox::screenRatioChanged, this, &ModelWindow::draw_at_screen_ratio);
        views_.push_back({panel, name, picture});
    }
    for (std::size_t index = 0; index < views_.size(); ++index) {
        const SurfaceViewControls& view = views_[index];
        // A panel may now stand for another surface, for instance after one in the middle was
        // removed, so picture and name are set for all panels, not only for new ones.
        view.picture->setImage(&analyser_.surfaces_live[index]->picture.view.image());
        const QString name = QString::fromStdString(surfaces[index].name);
        // A long name is cut to the picture's width; the tool tip has it whole.
        view.name->setText(view.name->fontMetrics().elidedText(name, Qt::ElideRight, size.width()));
        view.name->setToolTip(name);
    }
    // Two rows of views in sight, the rest a scroll away. The scroll area fits the panel
    // to its view port, never below the panel's minimum: all its views.
    ui.ViewsLayout->activate();
    // Read after activate(), which recomputes the layout with the panels added or removed above.
    const QSize panel = ui.ViewsLayout->minimumSize();
    ui.ViewsPanel->setMinimumSize(panel);
    // Division rounded up: 4 views give 7 / 4 = 1 row, 5 views give 8 / 4 = 2.
    const int rows = (int(views_.size()) + views_per_row - 1) / views_per_row;
    const int shown_rows = std::min(rows, 2);
    const int frame = 2 * ui.ViewsArea->frameWidth();
    ui.ViewsArea->setMinimumWidth(panel.width() + ui.ViewsArea->verticalScrollBar()->sizeHint().width() + frame);
    // The share of the panel's height that belongs to the rows in sight: with 3 rows in 900 units,
    // 900 * 2 / 3 = 600. The test for zero rows keeps the division valid.
    ui.ViewsArea->setMinimumHeight(rows == 0 ? 0 : panel.height() * shown_rows / rows + frame);
    draw_views();
}

// Draws one surface in its present pose, then passes the area drawn on to its widget. The index
// must be valid in both surfaces_live and views_, so show_views() has to have run since the last
// change in the number of surfaces.
void ModelWindow::draw_view(std::size_t index) {
    SurfaceLive& live = *analyser_.surfaces_live[index];
    draw_linkage(live.picture, live.params, live.pose);
    live.picture.view.take_drawn_area(live.drawn);
    views_[index].picture->showChanges(live.drawn);
}

void ModelWindow::draw_views() {
    for (std::size_t index = 0; index < views_.size(); ++index) draw_view(index);
}

void ModelWindow::draw_at_screen_ratio(double ratio) {
    // Every view reports the screen's ratio, so one move to another screen can call this several
    // times; only the first call with a new ratio does the work.
    if (analyser_.surface_view_ratio == ratio) return;
    analyser_.surface_view_ratio = ratio;
    // All pictures take the new ratio before show_views() reads the first one's size and draws
    // them again.
    for (const auto& live : analyser_.surfaces_live) live->picture.set_ratio(ratio);
    show_views();
}

void ModelWindow::follow_channels(const ChannelValues& raw, ChannelScale scale) {
    // Nothing shows the surfaces' poses but their views: while the window is hidden the
    // tick does no work for them, and the next tick after it shows moves them again.
    if (!analyser_.model_open() || !isVisible()) return;
    analyser_.move_surfaces(raw, scale);
    draw_views();
}

void ModelWindow::show_manual() {
    if (!analyser_.model_open()) return;
    // The poses are reset even while the window is hidden; only the drawing waits for it to be
    // visible.
    analyser_.put_surfaces_at_rest();
    if (isVisible()) draw_views();
    // Last, so that the current surface leaves its rest pose for the main servo's angle; the call
    // does nothing while monitoring runs or the window is hidden.
    follow_main_servo();
}

// Outside monitoring, the current surface's view moves with the main window's servo while the
// other views stay as they are. During monitoring follow_channels() moves the surfaces instead.
void ModelWindow::follow_main_servo() {
    if (!analyser_.model_open() || analyser_.monitoring || !isVisible()) return;
    const std::size_t current = analyser_.current_surface();
    // The views are built only once the window shows, so there may be none yet for this index.
    if (current >= views_.size()) return;
    SurfaceLive& live = *analyser_.surfaces_live[current];
    live.pose.servo_angle = analyser_.pose.servo_angle;
    // Only the servo angle is copied; the rest of the pose is solved from this surface's own
    // parameters, and it must be solved before it is drawn.
    solve_linkage(live.params, live.pose);
    draw_view(current);
}
