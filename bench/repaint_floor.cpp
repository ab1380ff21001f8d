// SPDX-License-Identifier: GPL-3.0-or-later
// Not a Google Benchmark: the least a Qt Widgets program can do on the analyser's
// display tick. Two windows, as the analyser shows in MONITOR, each repaint one 20 x 20
// square every 100 ms. scripts/performance measures its main thread beside the
// analyser's, so that the analyser's figure can be read against what Qt and the display
// cost a tick before the program does any work of its own.
//
// usage: repaint_floor
#include <QApplication>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <array>
#include <memory>

namespace {

class Square final : public QWidget {
public:
    explicit Square(QWidget* parent) : QWidget(parent) {
        setGeometry(10, 10, 20, 20);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    void flip() {
        red_ = !red_;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), red_ ? Qt::red : Qt::blue); }

private:
    bool red_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    std::array<std::unique_ptr<QWidget>, 2> windows;
    std::array<Square*, 2> squares{};
    for (size_t i = 0; i < windows.size(); ++i) {
        windows[i] = std::make_unique<QWidget>();
        windows[i]->setWindowTitle(QString("Repaint floor %1").arg(i + 1));
        windows[i]->resize(600, 300);
        squares[i] = new Square(windows[i].get());
        windows[i]->show();
    }
    QTimer tick;
    tick.setInterval(100);
    QObject::connect(&tick, &QTimer::timeout, [&squares] {
        for (Square* square : squares) square->flip();
    });
    tick.start();
    return app.exec();
}
