// SPDX-License-Identifier: GPL-3.0-or-later
#include "find_linkage_window.h"

#include "analyser/analyser.h"
#include "cli/arguments.h"
#include "model/linkage_solver.h"
#include "model/servo_load.h"
#include "platform/number_format.h"
#include "render/linkage_view.h"

#include <QEvent>
#include <QHeaderView>
#include <QLocale>
#include <QMetaObject>
#include <QTableWidgetItem>

#include <cmath>

using namespace varnet;

namespace {

// Enough to choose from, few enough to read.
constexpr std::size_t rows_shown = 20;
// The last column, whose text may be words ("no load").
constexpr int margin_column = 7;

// The order must match the texts that fill_table writes, with the torque margin at margin_column.
// The titles are looked up on every call, so calling again after a change of language gives the
// new words.
QStringList column_titles() {
    return {FindLinkageWindow::tr("Arm hole (mm)"), FindLinkageWindow::tr("Horn hole (mm)"),
            FindLinkageWindow::tr("Arm rest (°)"),  FindLinkageWindow::tr("Horn rest (°)"),
            FindLinkageWindow::tr("At +100 % (°)"), FindLinkageWindow::tr("At −100 % (°)"),
            FindLinkageWindow::tr("Max gearing"),   FindLinkageWindow::tr("Torque margin")};
}

QString fixed(double value, int decimals) {
    return QString::fromStdString(format_fixed(value, decimals, QLocale::system().decimalPoint().toStdString()));
}

// A list of holes from its field, or what is wrong with it, naming the field.
std::variant<std::vector<double>, QString> holes_of(const QLineEdit& edit, const QString& field) {
    const std::string text = edit.text().toStdString();
    // An empty field is caught before parsing so that the message can say what to type. Any other
    // fault is the parser's own text behind the field's name.
    if (edit.text().trimmed().isEmpty())
        return FindLinkageWindow::tr("%1: type the holes in mm, separated by commas").arg(field);
    auto holes = cli::parse_number_list(text);
    if (auto* fault = std::get_if<std::string>(&holes)) return field + ": " + QString::fromStdString(*fault);
    return std::get<std::vector<double>>(holes);
}

// The leverage a builder reads: surface degrees per servo degree at the weakest point.
QString gearing_text(double gearing) { return fixed(gearing, 3); }

// The servo's torque over the most the air asks of it across the travel; a dash while
// the Servo load window has no airspeed or span to work from.
QString margin_text(const AirLoadInputs& inputs, const LinkageParameters& params) {
    // Written as a negated "both above zero", so that a NaN in either input also ends at the dash.
    if (!(inputs.speed_kmh > 0 && inputs.span_mm > 0)) return "—";
    const LoadPeak peak = load_peak_over_travel(inputs, params);
    // With no torque needed the ratio below would divide by zero or come out negative. Otherwise a
    // torq of 30 against a need of 12 reads "2.5 ×".
    if (peak.servo_torque_needed_ncm <= 0) return FindLinkageWindow::tr("no load");
    return fixed(params.torq.value / peak.servo_torque_needed_ncm, 1) + " ×";
}

// The item has no parent here; the table takes ownership when fill_table passes it to setItem.
QTableWidgetItem* cell(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

}  // namespace

// Sets up the table and ties the controls together. Selecting a row is what enables the Use button
// and redraws the preview; the Close button only hides the window, which also stops a running
// search through hideEvent.
FindLinkageWindow::FindLinkageWindow(Analyser& analyser, QWidget* parent) : QDialog(parent), analyser_(analyser) {
    ui.setupUi(this);
    ui.ResultsTable->setColumnCount(int(column_titles().size()));
    ui.ResultsTable->setHorizontalHeaderLabels(column_titles());
    ui.ResultsTable->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    ui.ResultsTable->horizontalHeader()->setStretchLastSection(true);
    ui.ResultsTable->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The box is given the address of the image inside preview_, so preview_ has to stay in place
    // while the box shows it.
    ui.PreviewImage->setImage(&preview_.linkage_view.image());
    connect(ui.FindButton, &QPushButton::clicked, this, &FindLinkageWindow::find);
    connect(ui.StopButton, &QPushButton::clicked, this, &FindLinkageWindow::stop);
    connect(ui.UseButton, &QPushButton::clicked, this, &FindLinkageWindow::use_chosen);
    connect(ui.CloseButton, &QPushButton::clicked, this, &FindLinkageWindow::hide);
    connect(ui.ResultsTable, &QTableWidget::itemSelectionChanged, this, [this] {
        ui.UseButton->setEnabled(chosen().has_value());
        draw_preview();
    });
    // The preview is drawn again at the ratio of the screen it shows on, to be sharp there.
    connect(ui.PreviewImage, &ImageBox::screenRatioChanged, this, [this](double ratio) {
        // The ratio must be set before drawing, or the preview would be drawn once more at the old
        // one.
        preview_.set_main_window_ratio(ratio);
        draw_preview();
    });
}

// Destroying search_, a std::jthread, asks a running search to stop and then waits for it, so
// closing the program can take as long as the search needs to notice.
FindLinkageWindow::~FindLinkageWindow() = default;

// The status line and the table are made again from what they show, in the new words.
void FindLinkageWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        ui.retranslateUi(this);
        ui.ResultsTable->setHorizontalHeaderLabels(column_titles());
        // The margin column can hold words, so its cells are made again; the other columns hold
        // only numbers.
        refill_margins();
        // Until the first show_status the function is empty, and calling an empty std::function
        // throws.
        if (status_) ui.StatusLabel->setText(status_());
    }
    QDialog::changeEvent(event);
}

// Keeps the function, not its text, so that changeEvent can ask for the same message in another
// language. It outlives the caller, so it must capture by value whatever is local there.
void FindLinkageWindow::show_status(std::function<QString()> status) {
    status_ = std::move(status);
    ui.StatusLabel->setText(status_());
}

void FindLinkageWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // With no row chosen the preview shows the analyser's current linkage, which may have changed
    // while the window was hidden.
    draw_preview();
}

void FindLinkageWindow::hideEvent(QHideEvent* event) {
    // This only asks for the stop. The cancelled result still arrives later and sets the buttons
    // back through show_result.
    stop();
    QDialog::hideEvent(event);
}

// Gives the wanted surface angle in degrees, whichever unit the fields are in. With lv 40, a throw
// of 20 mm gives asin(0.5), that is 30°; a throw of 50 mm cannot be reached and gives nothing. The
// sign of the throw carries over to the angle.
std::optional<double> FindLinkageWindow::wanted_angle(const QDoubleSpinBox& box, double lv) const {
    if (!ui.ThrowsRadio->isChecked()) return box.value();
    // The throw is the trailing edge's height above the hinge line, lv.sin(angle), as the
    // main window's throw read-out shows it.
    if (std::fabs(box.value()) > lv) return std::nullopt;
    return std::asin(box.value() / lv) / deg2rad;
}

// Returns either a request that has passed all the checks or the text of the first fault found, in
// the order throws, arm holes, horn holes, search ranges, saved setup. It changes nothing, so the
// status line can call it again to word a fault anew.
std::variant<LinkageSearchRequest, QString> FindLinkageWindow::request_from_fields() const {
    LinkageSearchRequest request;
    request.airframe = analyser_.parameters();
    const double lv = request.airframe.lv.value;
    const auto plus = wanted_angle(*ui.PlusBox, lv);
    const auto minus = wanted_angle(*ui.MinusBox, lv);
    if (!plus || !minus) {
        // Names the throw that failed: the minus one if the plus one was fine, otherwise the plus
        // one, even when both are too large.
        return tr("throws: %1 mm is more than the surface's length of %2 mm")
            .arg(fixed(std::fabs((plus ? ui.MinusBox : ui.PlusBox)->value()), 1), fixed(lv, 1));
    }
    request.wanted_plus100 = *plus;
    request.wanted_minus100 = *minus;
    request.tolerance = ui.ToleranceBox->value();
    auto arm = holes_of(*ui.ArmHolesEdit, tr("arm holes"));
    if (auto* fault = std::get_if<QString>(&arm)) return *fault;
    auto horn = holes_of(*ui.HornHolesEdit, tr("horn holes"));
    if (auto* fault = std::get_if<QString>(&horn)) return *fault;
    request.arm_holes = std::get<std::vector<double>>(arm);
    request.horn_holes = std::get<std::vector<double>>(horn);
    request.arm_rest = {ui.ArmRestFromBox->value(), ui.ArmRestToBox->value()};
    request.horn_rest = {ui.HornRestFromBox->value(), ui.HornRestToBox->value()};
    request.best_count = rows_shown;
    // The request is checked as a whole before its values are tried one by one against the setup.
    if (auto fault = search_request_fault(request)) return QString::fromStdString(*fault);
    // A linkage found must be one the setup can then be saved with.
    const ServoSetup setup = analyser_.current_setup();
    // The callback gets a parameter and a value the search could use and answers with the setup's
    // reason for refusing it, if there is one. One refused value rejects the whole request before
    // any searching starts.
    auto refused = first_refused_search_value(request, [&](LinkageParameter LinkageParameters::*parameter, double value) {
        return refused_in_setup(setup, parameter, value);
    });
    if (refused) return QString::fromStdString(*refused);
    return request;
}

// Checks the fields, then runs the search on a thread of its own. The window stays usable
// meanwhile, and the searching state ends only when show_result runs.
void FindLinkageWindow::find() {
    if (searching_) return;
    auto request = request_from_fields();
    if (auto* fault = std::get_if<QString>(&request)) {
        // Asked again in the new words after a change of language, as long as the fields
        // are still wrong.
        show_status([this, fault = *fault] {
            // The fields may have been corrected since the message was shown. Then there is no
            // fault left to word anew, and the old text stays.
            const auto asked = request_from_fields();
            const QString* fault_now = std::get_if<QString>(&asked);
            return fault_now ? *fault_now : fault;
        });
        return;
    }
    set_searching(true);
    show_status([] { return tr("Searching…"); });
    ui.SearchProgress->setValue(0);
    // The search reports through the event loop, so that the window is only ever
    // touched from its own thread; a report that arrives after the window has gone is
    // dropped with it.
    search_ = std::jthread([this, request = std::get<LinkageSearchRequest>(std::move(request))](std::stop_token stop) {
        // Queued calls to one object run in the order they were posted, so every progress report
        // is handled before the result and none can set the bar back after it.
        auto outcome = search_linkages(request, stop, [this](std::uint64_t done, std::uint64_t total) {
            QMetaObject::invokeMethod(this, [this, done, total] { show_progress(done, total); }, Qt::QueuedConnection);
        });
        // The request was checked, so the search cannot refuse it.
        QMetaObject::invokeMethod(
            this,
            [this, request, result = std::get<LinkageSearchResult>(std::move(outcome))] {
                show_result(request, result);
            },
            Qt::QueuedConnection);
    });
}

// Returns at once without waiting for the thread. With no search ever started, or one already
// finished, the request has no effect.
void FindLinkageWindow::stop() { search_.request_stop(); }

// The flag and the two buttons change together, so that Find and Stop are never both enabled from
// here.
void FindLinkageWindow::set_searching(bool searching) {
    searching_ = searching;
    ui.FindButton->setEnabled(!searching);
    ui.StopButton->setEnabled(searching);
}

void FindLinkageWindow::show_progress(std::uint64_t done, std::uint64_t total) {
    // Whole percents, rounded down: 199 of 200 shows 99. The lower bound of 1 keeps a total of
    // zero from dividing by zero.
    ui.SearchProgress->setValue(int(100 * done / std::max<std::uint64_t>(total, 1)));
}

// Runs on the window's thread. The table is filled first, whatever the outcome, and then one of
// four messages is chosen: stopped, fits found, only a closest miss, or nothing that works.
void FindLinkageWindow::show_result(const LinkageSearchRequest& request, const LinkageSearchResult& result) {
    set_searching(false);
    candidates_ = result.fits;
    fill_table();
    const QString tried = QLocale::system().toString(qulonglong(result.candidates));
    // A stopped search keeps the fits it had found, and the bar stays where it was instead of
    // jumping to 100.
    if (result.cancelled) {
        show_status([found = candidates_.size(), tried] {
            return tr("Stopped: %1 found before the stop, of %2 candidates.").arg(found).arg(tried);
        });
        return;
    }
    ui.SearchProgress->setValue(100);
    if (!candidates_.empty()) {
        show_status([shown = candidates_.size(), tried] {
            return tr("%1 of %2 candidates shown, best leverage first. Choose one to see it.").arg(shown).arg(tried);
        });
    } else if (result.closest) {
        // Worked out now because the request is only a reference here, while the status function
        // may be called long after it has gone.
        const bool other_way = turns_the_other_way(request, result.closest->candidate);
        show_status([c = result.closest->candidate, miss = result.closest->miss, tried, other_way] {
            // Each arg call fills the lowest numbers still open, so the calls must keep the order
            // of the placeholders in the text.
            return tr("None of %1 fits. The closest, arm hole %2 mm, horn hole %3 mm, rest angles %4° and %5°, gives "
                      "%6° and %7° and misses by %8°: %9")
                .arg(tried, QString::fromStdString(format_shortest(c.lc)),
                     QString::fromStdString(format_shortest(c.lg)))
                .arg(c.abc)
                .arg(c.ag)
                .arg(fixed(c.surf_angle_plus100, 1), fixed(c.surf_angle_minus100, 1), fixed(miss, 1),
                     other_way ? tr("it moves the surface the other way round. Swap the two wanted angles, or "
                                    "reverse the servo.")
                               : tr("widen the rest angles or the tolerance."));
        });
    } else {
        show_status([tried] {
            return tr("None of %1 works over the whole travel: try other holes or rest angles.").arg(tried);
        });
    }
}

// Rewrites only the margin texts of the rows already shown, so the selection stays. It relies on
// row n showing candidates_[n], as fill_table lays them out.
void FindLinkageWindow::refill_margins() {
    const AirLoadInputs& inputs = analyser_.load_inputs();
    for (int row = 0; row < ui.ResultsTable->rowCount(); ++row) {
        if (QTableWidgetItem* margin = ui.ResultsTable->item(row, margin_column))
            margin->setText(margin_text(inputs, with_candidate(candidates_[size_t(row)])));
    }
}

// Rebuilds the table from candidates_, which must be set beforehand: the row number is the only
// link from a cell back to its candidate.
void FindLinkageWindow::fill_table() {
    QTableWidget& table = *ui.ResultsTable;
    table.clearContents();
    table.setRowCount(int(candidates_.size()));
    const AirLoadInputs& inputs = analyser_.load_inputs();
    for (int row = 0; row < table.rowCount(); ++row) {
        const LinkageCandidate& c = candidates_[size_t(row)];
        const QString texts[] = {QString::fromStdString(format_shortest(c.lc)),
                                 QString::fromStdString(format_shortest(c.lg)),
                                 QString::number(c.abc),
                                 QString::number(c.ag),
                                 fixed(c.surf_angle_plus100, 2),
                                 fixed(c.surf_angle_minus100, 2),
                                 gearing_text(c.max_gearing),
                                 margin_text(inputs, with_candidate(c))};
        for (int column = 0; column < int(std::size(texts)); ++column) table.setItem(row, column, cell(texts[column]));
    }
    // Clearing the contents also clears the selection, so there is nothing to use yet and the
    // preview goes back to the current linkage.
    ui.UseButton->setEnabled(false);
    draw_preview();
}

// Works on a copy: the two holes and two rest angles come from the candidate, everything else from
// the current setup, and the analyser itself is left unchanged.
LinkageParameters FindLinkageWindow::with_candidate(const LinkageCandidate& c) const {
    LinkageParameters params = analyser_.parameters();
    params.lc.value = c.lc;
    params.lg.value = c.lg;
    params.abc.value = c.abc;
    params.ag.value = c.ag;
    return params;
}

// The first selected cell decides the row. The range check covers a selection that no longer
// matches the candidates.
std::optional<LinkageCandidate> FindLinkageWindow::chosen() const {
    const QList<QTableWidgetItem*> items = ui.ResultsTable->selectedItems();
    if (items.isEmpty()) return std::nullopt;
    const int row = items.front()->row();
    if (row < 0 || size_t(row) >= candidates_.size()) return std::nullopt;
    return candidates_[size_t(row)];
}

// Draws the chosen candidate, or the current linkage when none is chosen. The servo angle is set
// after rest_layout has filled the pose and before solve_linkage works from it; the drawing needs
// the solved pose.
void FindLinkageWindow::draw_preview() {
    const auto candidate = chosen();
    const LinkageParameters params = candidate ? with_candidate(*candidate) : analyser_.parameters();
    LinkageState pose;
    rest_layout(params, pose);
    pose.servo_angle = 90.0;
    solve_linkage(params, pose);
    draw_linkage_view(preview_, params, pose);
    ui.PreviewImage->showChanges(preview_.linkage_view.take_drawn_area());
}

// Copies the candidate's four values into the analyser. The signal comes last, so that whoever
// receives it finds all four in place and not a mixture of the old linkage and the new one.
void FindLinkageWindow::use_chosen() {
    const auto candidate = chosen();
    if (!candidate) return;
    analyser_.set_parameter(&LinkageParameters::lc, candidate->lc, true);
    analyser_.set_parameter(&LinkageParameters::lg, candidate->lg, true);
    analyser_.set_parameter(&LinkageParameters::abc, candidate->abc, true);
    analyser_.set_parameter(&LinkageParameters::ag, candidate->ag, true);
    // The status function holds its own copy of the candidate, so it still names the linkage put
    // to use after another search has replaced the table.
    show_status([c = *candidate] {
        return tr("In use: arm hole %1 mm at %2°, horn hole %3 mm at %4°.")
            .arg(QString::fromStdString(format_shortest(c.lc)))
            .arg(c.abc)
            .arg(QString::fromStdString(format_shortest(c.lg)))
            .arg(c.ag);
    });
    emit candidate_used();
}
