#include "analyser_fixture.h"

#include "app/window_set.h"
#include "platform/message_box.h"
#include "render/chart.h"
#include "render/view_images.h"
#include "serial/serial_link.h"

#include <QDir>
#include <QTest>

namespace varnet::testing {

namespace {

// Every piece of process-wide state as the program starts with it.
void reset_process_state() {
    linkage_params = LinkageParameters{};
    linkage = LinkageState{};
    chart = ChartState{};
    paint_white(view_images.linkage_view);
    paint_white(view_images.chart);
    paint_white(view_images.multi_servo);
    view_images.multi_servo_visible = false;
    for (auto& value : channel_table.chan_raw) value = centre_value;
    channel_table.frame_wanted = true;
    channel_table.byte_count = 0;
    channel_table.mon_channel = 1;
    serial_link.port_name = "COM1";
    serial_link.comm_open = false;
    serial_link.device_lost = false;
    monitor_on = false;
}

}  // namespace

void AnalyserFixture::SetUp() {
    reset_process_state();
    message_box_override = [this](const QString& text, const QString& caption) {
        messages << caption + ": " + text;
    };
    create_windows();
}

void AnalyserFixture::TearDown() {
    Form1->close();  // runs the close handler, which releases an open port
    destroy_windows();
    message_box_override = nullptr;
}

void AnalyserFixture::start() {
    Form1->show();
    Form1->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form1));
}

QString AnalyserFixture::image_path(const QString& file_name) {
    const QString dir = qEnvironmentVariableIsSet("VARNET_IMAGE_DIR") ? qEnvironmentVariable("VARNET_IMAGE_DIR")
                                                                      : QDir::currentPath();
    return QDir(dir).filePath(file_name);
}

}  // namespace varnet::testing
