#pragma once
// The Parameters window: the linkage parameters as a list with steps.

#include "ui_parameters.h"

#include <QDialog>

class TParmsForm : public QDialog {
    Q_OBJECT
public:
    explicit TParmsForm(QWidget* parent = nullptr);

    Ui::TParmsForm ui;
};

extern TParmsForm* ParmsForm;
