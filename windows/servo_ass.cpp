#include "servo_ass.h"

TServo_assign* Servo_assign = nullptr;

TServo_assign::TServo_assign(QWidget* parent) : QDialog(parent) { ui.setupUi(this); }
