// The yardstick of openroad_bench: the smallest Qt Widgets program that reads a whole text file
// and shows its first word, black on a white window over the screen's work area.
//   openroad_bench_bare FILE
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QScreen>
#include <QStringDecoder>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QFile file(QFile::decodeName(argc > 1 ? argv[1] : ""));
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray text = file.readAll();
    qsizetype from = 0;
    while (from < text.size() && uchar(text[from]) <= 32)
        ++from;
    qsizetype to = from;
    while (to < text.size() && uchar(text[to]) > 32)
        ++to;
    QStringDecoder cp1251("windows-1251");
    QLabel window(cp1251.decode(QByteArrayView(text).sliced(from, to - from)), nullptr,
                  Qt::Window | Qt::FramelessWindowHint);
    QPalette p = window.palette();
    p.setColor(QPalette::Window, Qt::white);
    p.setColor(QPalette::WindowText, Qt::black);
    window.setPalette(p);
    window.setAutoFillBackground(true);
    window.setAlignment(Qt::AlignCenter);
    QFont font = window.font();
    font.setPixelSize(48);
    window.setFont(font);
    window.setGeometry(window.screen()->availableGeometry());
    window.show();
    return app.exec();
}
