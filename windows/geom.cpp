#include "geom.h"

TGeometry* Geometry = nullptr;

TGeometry::TGeometry(QWidget* parent) : QDialog(parent) { ui.setupUi(this); }
