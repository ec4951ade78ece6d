// The yardstick of startup_bench: the smallest Qt Widgets program with a window over the screen's
// work area, painted white.
#include <QApplication>
#include <QScreen>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
    QPalette p = window.palette();
    p.setColor(QPalette::Window, Qt::white);
    window.setPalette(p);
    window.setAutoFillBackground(true);
    window.setGeometry(window.screen()->availableGeometry());
    window.show();
    return app.exec();
}
