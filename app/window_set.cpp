#include "window_set.h"

#include "app/main_window.h"
#include "platform/forms.h"
#include "windows/all_serv.h"
#include "windows/geom.h"
#include "windows/helpf.h"
#include "windows/multis.h"
#include "windows/parameters.h"
#include "windows/servo_ass.h"

namespace varnet {

namespace {

// Closing an auxiliary window only hides it, and only the main window's closing ends
// the program, whatever else is open.
template <typename Window>
Window* create_auxiliary() {
    auto* window = new Window();
    window->setAttribute(Qt::WA_QuitOnClose, false);
    return window;
}

}  // namespace

void create_windows() {
    use_form_font();
    Form1 = new TForm1();
    ParmsForm = create_auxiliary<TParmsForm>();
    Servo_assign = create_auxiliary<TServo_assign>();
    All_servos = create_auxiliary<TAll_servos>();
    HelpForm = create_auxiliary<THelpForm>();
    Geometry = create_auxiliary<TGeometry>();
    MS_Form = create_auxiliary<TMS_Form>();
    QObject::connect(MS_Form, &TMS_Form::visibility_changed, Form1->ui.Multiservo1, &QAction::setChecked);
}

void destroy_windows() {
    // The reverse order: the main window last, since the others may still report to it.
    delete MS_Form;
    delete Geometry;
    delete HelpForm;
    delete All_servos;
    delete Servo_assign;
    delete ParmsForm;
    delete Form1;
    MS_Form = nullptr;
    Geometry = nullptr;
    HelpForm = nullptr;
    All_servos = nullptr;
    Servo_assign = nullptr;
    ParmsForm = nullptr;
    Form1 = nullptr;
}

}  // namespace varnet
