// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Parameters window: the linkage parameters as a list with a cursor, and steps for
// the scale and the two arm lengths.

#include "model/linkage_parameters.h"
#include "ui_parameters_window.h"

#include <QDialog>

#include <string>

namespace varnet {
class Analyser;
class FormPrinter;
}  // namespace varnet

class ParametersWindow : public QDialog {
    Q_OBJECT
public:
    ParametersWindow(varnet::Analyser& analyser, varnet::FormPrinter& printer, QWidget* parent = nullptr);

    void take_current_values();
    void cursor_up();
    void cursor_down();
    void step_down_one();
    void step_up_one();
    void step_down_five();
    void step_up_five();
    void cancel();
    void restore_defaults();
    void print();

    // A setup was loaded or saved: its name in the name field, empty for none, and the
    // list and the values Cancel returns to taken afresh.
    void show_setup_name(const QString& name);

    // The current line, 0 to 10.
    int cursor_line = 0;
    // The scale and the servo arm as they were at the last activation, for Cancel.
    double saved_scale = 0;
    double saved_lc = 0;

    Ui::ParametersWindow ui;

protected:
    void changeEvent(QEvent* event) override;

private:
    using Parameter = varnet::LinkageParameter varnet::LinkageParameters::*;
    // The arm lengths fix the rest pose and the push rod's length, so a change of either
    // must be rebuilt before the next solve; the scale only changes the ruler.
    void change_parameter(Parameter parameter, double value);
    const varnet::LinkageParameter& parameter(Parameter which) const;
    void fill_parameter_list();
    void step_parameter(double step);
    void move_cursor(int line);
    void show_value(int line);
    // The setup's name in its field, or the field's caption while it has none.
    void show_name();

    varnet::Analyser& analyser_;
    varnet::FormPrinter& printer_;
    std::string decimal_separator_;
    QString setup_name_;  // the setup's own, empty until it has one
};
