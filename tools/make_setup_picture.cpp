// Draws the installer's title picture (560 x 300 on white): an open book whose lines stream as
// words into a program folder. Encodes it as JPEG and writes it as a file and as a C++ source.
//   make_setup_picture <out.jpg> <out.cpp>

#include "picturesource.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>


namespace {

constexpr int kWidth = 560;
constexpr int kHeight = 300;

void drawBook(QPainter& p)
{
    p.setPen(QPen(QColor(0x4a, 0x10, 0x10), 2));
    p.setBrush(QColor(0x7a, 0x1f, 0x1f));
    p.drawRoundedRect(QRectF(30, 110, 230, 150), 8, 8);
    for (const bool left : {true, false}) {
        const double outer = left ? 40 : 250;
        QPainterPath page;
        page.moveTo(outer, 118);
        page.quadTo((outer + 145) / 2, 100, 145, 120);
        page.lineTo(145, 250);
        page.quadTo((outer + 145) / 2, 232, outer, 248);
        page.closeSubpath();
        QLinearGradient paper(outer, 0, 145, 0);
        paper.setColorAt(0.0, QColor(0xfd, 0xf8, 0xea));
        paper.setColorAt(1.0, QColor(0xe6, 0xdc, 0xc2));
        p.setBrush(paper);
        p.setPen(QPen(QColor(0x9c, 0x84, 0x5c), 1.5));
        p.drawPath(page);
        p.setPen(QPen(QColor(0x80, 0x80, 0x80), 2.2, Qt::SolidLine, Qt::RoundCap));
        for (int row = 0; row < 7; ++row) {
            const double y = 136 + row * 15;
            const double a = left ? outer + 12 : 157;
            const double b = left ? 133 : outer - 12 - (row % 3) * 14;
            p.drawLine(QPointF(a, y), QPointF(b, y));
        }
    }
}

void drawFolder(QPainter& p)
{
    QLinearGradient body(0, 120, 0, 260);
    body.setColorAt(0.0, QColor(0xff, 0xd5, 0x4f));
    body.setColorAt(1.0, QColor(0xf5, 0x9e, 0x0b));
    p.setPen(QPen(QColor(0xb4, 0x6a, 0x00), 2));
    p.setBrush(QColor(0xf5, 0xb0, 0x2e));
    QPainterPath tab;
    tab.addRoundedRect(QRectF(390, 108, 70, 30), 6, 6);
    p.drawPath(tab);
    p.setBrush(body);
    p.drawRoundedRect(QRectF(390, 124, 140, 130), 8, 8);
    p.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(460, 150), QPointF(460, 220));
    p.drawLine(QPointF(440, 200), QPointF(460, 222));
    p.drawLine(QPointF(480, 200), QPointF(460, 222));
}

void drawWords(QPainter& p)
{
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 12; ++i) {
        const double t = i / 11.0;
        const double x = 270 + 110 * t;
        const double y = 150 - 70 * t * (1.0 - t) * 4 + (i % 2) * 10;
        p.setBrush(QColor(0x2e, 0x7d, 0x32, 90 + static_cast<int>(150 * t)));
        p.drawRoundedRect(QRectF(x, y, 18 + (i % 3) * 6, 7), 3.5, 3.5);
    }
}

void drawPicture(QImage& image)
{
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    drawBook(p);
    drawWords(p);
    drawFolder(p);
    p.setPen(QPen(QColor(0x1b, 0x5e, 0x20), 3));
    p.drawLine(QPointF(30, 282), QPointF(530, 282));
}

}

int main(int argc, char** argv)
{
    return lintora::tools::runPictureGenerator(
        argc, argv, {"make_setup_picture", QSize(kWidth, kHeight), drawPicture, "setup/setuppicture.h", "lintora::setup", "setupPictureJpeg"});
}
