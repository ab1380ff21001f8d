// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Parameters window: the linkage parameters as a list with a cursor, and steps for
// the scale and the two arm lengths.

#include "ui_parameters.h"

#include <QDialog>

#include <string>

class TParmsForm : public QDialog {
    Q_OBJECT
public:
    explicit TParmsForm(QWidget* parent = nullptr);

    void FormActivate();
    void Up_bClick();
    void Down_bClick();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Cancel_bClick();
    void Alldefaults1Click();
    void Print1Click();

    // A setup was loaded or saved: its name in the name field, empty for none, and the
    // list and the values Cancel returns to taken afresh.
    void show_setup_name(const QString& name);

    // The current line, 0 to 10.
    int parm_line = 0;
    // The scale and the servo arm as they were at the last activation, for Cancel.
    double saved_scale = 0;
    double saved_lc = 0;

    Ui::TParmsForm ui;

private:
    void fill_parameter_list();
    void step_parameter(double step);
    void move_cursor(int line);
    void show_value(int line);

    std::string decimal_separator_;
};

extern TParmsForm* ParmsForm;
