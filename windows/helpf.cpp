/*
 * Builds the Help dialog's widgets and defines its shared pointer, null at first.
 */
#include "helpf.h"

THelpForm* HelpForm = nullptr;

THelpForm::THelpForm(QWidget* parent) : QDialog(parent) { ui.setupUi(this); }
