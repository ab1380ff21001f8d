// SPDX-License-Identifier: GPL-3.0-or-later
#include "main_window.h"

#include "analyser/analyser.h"
#include "render/chart.h"
#include "render/linkage_view.h"
#include "widgets/form_print.h"
#include "widgets/forms.h"
#include "widgets/message_box.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QLocale>

using namespace varnet;

MainWindow::MainWindow(Analyser& analyser, FormPrinter& printer, MessageSink& messages, QWidget* parent)
    : QMainWindow(parent),
      analyser_(analyser),
      printer_(printer),
      messages_(messages),
      decimal_separator_(QLocale::system().decimalPoint().toStdString()) {
    ui.setupUi(this);
    fit_auto_size_labels(*this);
    ui.Image1->setImage(&analyser_.images.linkage_view.image());
    ui.Image2->setImage(&analyser_.images.chart.image());
    connect_controls();
    lay_out_rest_pose();
}

void MainWindow::connect_controls() {
    connect(ui.SB_servoman, &QScrollBar::valueChanged, this, &MainWindow::on_manual_servo_moved);
    connect(ui.PercentB, &QPushButton::clicked, this, &MainWindow::centre_servo);
    connect(ui.RedrawB, &QPushButton::clicked, this, &MainWindow::redraw_chart);
    connect(ui.PrinterSetup1, &QAction::triggered, this, &MainWindow::choose_printer);
    connect(ui.Print1, &QAction::triggered, this, &MainWindow::print_main_window);
    connect(ui.Quit1, &QAction::triggered, this, &MainWindow::quit);
    auto* languages = new QActionGroup(this);
    for (QAction* item : {ui.F1, ui.E1}) languages->addAction(item);
    connect(ui.F1, &QAction::triggered, this, [this] { emit language_asked(Language::french); });
    connect(ui.E1, &QAction::triggered, this, [this] { emit language_asked(Language::english); });
    connect(ui.About2, &QAction::triggered, this, &MainWindow::show_about);
    connect(ui.Contact1, &QAction::triggered, this, &MainWindow::show_contact);
    // Both pictures are in this window, so on the same screen: the first to tell resizes
    // them all, and the other then finds its picture at the screen's ratio.
    for (ImageBox* picture : {ui.Image1, ui.Image2})
        connect(picture, &ImageBox::screenRatioChanged, this, &MainWindow::draw_at_screen_ratio);
}

void MainWindow::draw_at_screen_ratio(double ratio) {
    analyser_.images.set_main_window_ratio(ratio);
    // Nothing drawn yet: the first refresh draws at the new ratio.
    if (!analyser_.chart.chart_ready) return;
    // The chart is rebuilt, which erases its trace as the Redraw button does: a window
    // changes screens too seldom to keep it. The sweep moves the servo; it goes back.
    const double servo_angle = analyser_.pose.servo_angle;
    rebuild_chart();
    analyser_.pose.servo_angle = servo_angle;
    refresh();
}

void MainWindow::on_activated() {
    refresh();
    emit activated();
}

bool MainWindow::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) on_activated();
    return QMainWindow::event(e);
}

void MainWindow::changeEvent(QEvent* e) {
    if (e->type() == QEvent::LanguageChange) retranslate();
    QMainWindow::changeEvent(e);
}

void MainWindow::retranslate() {
    ui.retranslateUi(this);
    fit_auto_size_labels(*this);
    show_mode(monitoring_);
    emit retranslated();
}

void MainWindow::closeEvent(QCloseEvent* e) {
    if (may_close_ && !may_close_()) {
        e->ignore();
        return;
    }
    QMainWindow::closeEvent(e);
}

void MainWindow::refresh(const std::function<double()>& servo_angle) {
    // The geometry rebuild comes first. Its request is taken before the rest layout
    // because moving the scroll bar back to the centre refreshes at once, inside it: that
    // nested refresh must find nothing pending.
    if (analyser_.take_geometry_change()) {
        lay_out_rest_pose();
        rebuild_chart();
    }
    // Read only now: the rebuild may have moved the scroll bar back to the centre.
    if (servo_angle) analyser_.pose.servo_angle = servo_angle();
    solve_and_show();
    // The drawing starts here and never before the rebuild above, so the view always
    // shows a rest layout and a chart that match the parameters.
    draw_linkage_view(analyser_.images, analyser_.parameters(), analyser_.pose);
    ui.Image1->showChanges(analyser_.images.linkage_view.take_drawn_area());
    emit refreshed();
}

void MainWindow::lay_out_rest_pose() {
    rest_layout(analyser_.parameters(), analyser_.pose);
    show_reading(Reading::servo_torque, analyser_.parameters().torq.value);
    ui.SB_servoman->setValue(0);
    emit rest_pose_laid_out();
}

void MainWindow::rebuild_chart() {
    Canvas& canvas = analyser_.images.chart;
    clear_chart(canvas);
    draw_chart(analyser_.chart, canvas, characteristic_sweep(analyser_.parameters(), analyser_.pose));
    ui.Image2->showChanges(canvas.take_drawn_area());
}

void MainWindow::solve_and_show() {
    const LinkageParameters& params = analyser_.parameters();
    const SolveStatus status = solve_linkage(params, analyser_.pose);
    ui.Ch_mon_label->setText(QString::number(analyser_.monitored_channel()));
    show_solve_readings(params, analyser_.pose, status,
                        [this](Reading reading, double value) { show_reading(reading, value); });
    ui.Error_label->setVisible(status != SolveStatus::ok);
    if (status != SolveStatus::ok) return;
    Canvas& chart = analyser_.images.chart;
    draw_chart_markers_if_ready(analyser_.chart, chart, analyser_.pose);
    ui.Image2->showChanges(chart.take_drawn_area());
}

ReadoutLabel* MainWindow::readout_label(Reading reading) const {
    switch (reading) {
    case Reading::input_degrees: return ui.ac_label;
    case Reading::input_percent: return ui.ac_perc_label;
    case Reading::input_micros: return ui.ac_micro_label;
    case Reading::surface_angle: return ui.avolet_label;
    case Reading::surface_throw: return ui.DebatV;
    case Reading::edge_force: return ui.Force_label;
    case Reading::servo_torque: return ui.Torq_label;
    }
    return nullptr;
}

void MainWindow::show_reading(Reading reading, double value) {
    readout_label(reading)->setText(QString::fromStdString(reading_text(reading, value, decimal_separator_)));
}

void MainWindow::show_mode(bool monitoring) {
    monitoring_ = monitoring;
    ui.MonManB->setText(monitoring ? "MANUAL" : "MONITOR");
    for (QWidget* manual : {static_cast<QWidget*>(ui.SB_servoman), static_cast<QWidget*>(ui.PercentB),
                            static_cast<QWidget*>(ui.GeomB), static_cast<QWidget*>(ui.RedrawB)}) {
        manual->setVisible(!monitoring);
    }
    ui.Ch_mon_label->setVisible(monitoring);
}

double MainWindow::manual_servo_angle() const { return 90.0 - ui.SB_servoman->value(); }

void MainWindow::on_manual_servo_moved() {
    refresh([this] { return manual_servo_angle(); });
}

void MainWindow::centre_servo() { ui.SB_servoman->setValue(0); }

void MainWindow::redraw_chart() {
    rebuild_chart();
    // Solve for the bar's own position, so that the picture matches the command rather
    // than the last step of the chart's sweep.
    refresh([this] { return manual_servo_angle(); });
}

void MainWindow::choose_printer() { printer_.choose_printer(this); }

void MainWindow::print_main_window() { printer_.print_window(*this); }

// Closing the window, rather than stopping the message loop behind it, lets the close
// handler give an open port its settings back and release it.
void MainWindow::quit() { close(); }

void MainWindow::show_language(Language language) {
    (language == Language::french ? ui.F1 : ui.E1)->setChecked(true);
}

void MainWindow::show_about() {
    messages_.show_message(QString(VARNET_NOTICE) + "\n" +
                               tr(" This program receives PCM coded data from a RC sender\n"
                                  "  thru a special cable, and displays servos movements\n"
                                  " and control surfaces geometry"),
                           tr("Varnet signal analyser V %1").arg(VARNET_VERSION));
}

void MainWindow::show_contact() { messages_.show_message(VARNET_CONTACT, tr("Contact")); }
