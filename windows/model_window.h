// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Model window: a table of the open model's surfaces (role, channel, reverse, the
// surface at both ends of its travel, the aileron differential, the servo's load and the
// left and right pairs compared), the fields and buttons that edit it, and a small live
// side view of every surface. Choosing a row makes that surface the current one. The
// model is the analyser's; the window only shows it and asks for changes.

#include "serial/channel_table.h"
#include "ui_model_window.h"

#include <QDialog>

#include <functional>
#include <vector>

class QLabel;

namespace varnet {
class ImageBox;
}

namespace varnet {
class Analyser;
class FileChooser;
class MessageSink;
struct ModelSurface;
}  // namespace varnet

class ModelWindow : public QDialog {
    Q_OBJECT
public:
    ModelWindow(varnet::Analyser& analyser, varnet::FileChooser& files, varnet::MessageSink& messages,
                QWidget* parent = nullptr);

    // MONITOR's tick: every surface's servo from its own channel, and its view drawn.
    void follow_channels(const varnet::ChannelValues& raw, varnet::ChannelScale scale);
    // The main window was refreshed: in MANUAL the current surface's view follows its servo.
    void follow_main_servo();
    // Back in MANUAL: every surface at rest, the current one where the main window's is.
    void show_manual();

    void add_surface();
    void add_servo_setup();
    void remove_surface();
    void save_surface_as_setup();

    Ui::ModelWindow ui;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The table, the fields and the views after any change of the model.
    void show_model();
    void show_table();
    void fit_table();
    void show_fields();
    void show_views();
    void draw_view(std::size_t index);
    void draw_views();
    void draw_at_screen_ratio(double ratio);
    // A field's edit of the surface shown in the fields, refused in the reader's words
    // when the model could not be saved with it.
    void edit_shown_surface(const std::function<void(varnet::ModelSurface&)>& edit);
    void row_chosen(int row);
    // A surface added at the end, refused beyond the model's limit.
    void append_surface(varnet::ModelSurface surface);

    varnet::Analyser& analyser_;
    varnet::FileChooser& files_;
    varnet::MessageSink& messages_;
    struct SurfaceViewControls {
        QWidget* panel;
        QLabel* name;
        varnet::ImageBox* picture;
    };
    std::vector<SurfaceViewControls> views_;
};
