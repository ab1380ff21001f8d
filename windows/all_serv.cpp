#include "all_serv.h"

#include "platform/forms.h"
#include "serial/channel_table.h"
#include "windows/print_window.h"

TAll_servos* All_servos = nullptr;

TAll_servos::TAll_servos(QWidget* parent) : QDialog(parent) {
    ui.setupUi(this);
    varnet::fit_auto_size_labels(*this);
    bars_ = {ui.Bar1, ui.Bar2, ui.Bar3, ui.Bar4, ui.Bar5, ui.Bar6,
             ui.Bar7, ui.Bar8, ui.Bar9, ui.Bar10, ui.Bar11, ui.Bar12};
    percent_labels_ = {ui.C1P_L, ui.C2P_L, ui.C3P_L, ui.C4P_L,  ui.C5P_L,  ui.C6P_L,
                       ui.C7P_L, ui.C8P_L, ui.C9P_L, ui.C10P_L, ui.C11P_L, ui.C12P_L};
    const std::array radios{ui.RadioButton1, ui.RadioButton2, ui.RadioButton3,  ui.RadioButton4,
                            ui.RadioButton5, ui.RadioButton6, ui.RadioButton7,  ui.RadioButton8,
                            ui.RadioButton9, ui.RadioButton10, ui.RadioButton11, ui.RadioButton12};
    for (int channel = 1; channel <= 12; ++channel) {
        connect(radios[static_cast<size_t>(channel - 1)], &QRadioButton::clicked, this,
                [this, channel] { RadioButtonClick(channel); });
    }
    connect(ui.QuitA_b, &QPushButton::clicked, this, &TAll_servos::QuitA_bClick);
    connect(ui.Button1, &QPushButton::clicked, this, &TAll_servos::Button1Click);
}

void TAll_servos::RadioButtonClick(int channel) { varnet::channel_table.mon_channel = channel; }

void TAll_servos::Button1Click() { varnet::print_window(*this); }

void TAll_servos::QuitA_bClick() { hide(); }
