// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window: the linkage view, the characteristic chart, the read-outs and the
// manual servo scroll bar, with the one refresh that solves the analyser's linkage and
// draws it. Its mode, menus and files are run by the controllers that the window set
// gives it (MonitorController, PortMenu, SetupDocument, RecordingCommands).

#include "app/language.h"
#include "model/linkage_readings.h"
#include "ui_main_window.h"
#include "widgets/readout_label.h"

#include <QMainWindow>

#include <functional>
#include <string>

namespace varnet {
class Analyser;
class FormPrinter;
class MessageSink;
}  // namespace varnet

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow(varnet::Analyser& analyser, varnet::FormPrinter& printer, varnet::MessageSink& messages,
               QWidget* parent = nullptr);

    // The one refresh of the main window, whatever moved the servo: a pending geometry
    // rebuild, then the servo angle (when given; read after the rebuild), the solve and
    // the drawing of the linkage view.
    void refresh(const std::function<double()>& servo_angle = {});
    // The chart cleared and drawn anew over the current geometry's travel.
    void rebuild_chart();
    // The scroll bar stands at 90 degrees minus the servo angle.
    double manual_servo_angle() const;
    // MONITOR or MANUAL on the mode button, and the manual controls only in MANUAL.
    void show_mode(bool monitoring);

    // The window was activated: it draws what changed meanwhile.
    void on_activated();
    void on_manual_servo_moved();
    void centre_servo();
    void redraw_chart();

    // Menu commands the window answers itself.
    void choose_printer();
    void print_main_window();
    void quit();
    // The check mark of the Language menu on `language`.
    void show_language(varnet::Language language);
    void show_about();
    void show_contact();

    // Asked before the window closes: false keeps it open (the user cancelled).
    void set_close_guard(std::function<bool()> may_close) { may_close_ = std::move(may_close); }

    ReadoutLabel* readout_label(varnet::Reading reading) const;

    Ui::MainWindow ui;

signals:
    // After every refresh: a new pose was solved and drawn.
    void refreshed();
    // After the refresh of an activation.
    void activated();
    // A rest pose was laid out for the parameters: at start and at each geometry rebuild.
    void rest_pose_laid_out();
    // F or E in the Language menu.
    void language_asked(varnet::Language language);
    // The window's texts are in the language just chosen: whoever set texts of their own
    // into it (its title, status bar, menus built at run time) sets them again.
    void retranslated();

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void connect_controls();
    // The pictures drawn again at the ratio of the screen the window shows on.
    void draw_at_screen_ratio(double ratio);
    // The rest pose for the parameters: the torque read-out follows, and the scroll bar
    // goes back to the centre, last, since that may refresh at once.
    void lay_out_rest_pose();
    void solve_and_show();
    void show_reading(varnet::Reading reading, double value);
    void retranslate();

    varnet::Analyser& analyser_;
    varnet::FormPrinter& printer_;
    varnet::MessageSink& messages_;
    std::function<bool()> may_close_;
    std::string decimal_separator_;  // the system's, for every read-out, whatever the language
    bool monitoring_ = false;
};
