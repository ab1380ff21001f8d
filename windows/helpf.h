#pragma once
// The Help window: the built-in French help or the English help file.

#include "ui_helpf.h"

#include <QDialog>

class THelpForm : public QDialog {
    Q_OBJECT
public:
    explicit THelpForm(QWidget* parent = nullptr);

    Ui::THelpForm ui;
};

extern THelpForm* HelpForm;
