/*
 * Builds the window from its form and defines its global pointer, null at first.
 */
#include "parameters.h"

TParmsForm* ParmsForm = nullptr;

TParmsForm::TParmsForm(QWidget* parent) : QDialog(parent) { ui.setupUi(this); }
