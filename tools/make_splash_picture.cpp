// Draws the splash window's picture (702 x 480), encodes it as JPEG through libjpeg and writes
// it both as a file and as a C++ source that embeds its bytes.
//   make_splash_picture <out.jpg> <out.cpp>

#include "picturesource.h"

#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>

#include <cmath>

namespace {

constexpr int kWidth = 702;
constexpr int kHeight = 480;

// A point on a page's curved line: x runs from the outer edge to the spine, the line sags a
// little towards the spine as an open book does.
QPointF pagePoint(bool left, double t, double row)
{
    const double outer = left ? 96 : 606;
    const double spine = 351;
    const double x = outer + (spine - outer) * t;
    const double sag = 14 * std::pow(t, 2.2);
    return {x, 236 + row * 17 + sag};
}

QPainterPath pageShape(bool left)
{
    QPainterPath path;
    const double outer = left ? 96 : 606;
    path.moveTo(outer, 214);
    path.cubicTo(outer + (351 - outer) * 0.45, 196, 351 - (left ? 30 : -30), 206, 351, 232);
    path.lineTo(351, 446);
    path.cubicTo(351 - (left ? 30 : -30), 424, outer + (351 - outer) * 0.45, 416, outer, 430);
    path.closeSubpath();
    return path;
}

void drawPicture(QImage& image)
{
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, 0, kHeight);
    sky.setColorAt(0.0, QColor(0x12, 0x3f, 0x6b));
    sky.setColorAt(0.55, QColor(0x3b, 0x8c, 0xc4));
    sky.setColorAt(1.0, QColor(0xd9, 0xee, 0xf7));
    p.fillRect(image.rect(), sky);

    QRadialGradient glow(QPointF(560, 90), 260);
    glow.setColorAt(0.0, QColor(255, 244, 200, 170));
    glow.setColorAt(1.0, QColor(255, 244, 200, 0));
    p.fillRect(image.rect(), glow);

    // Words streaming up from the page towards the light.
    QRandomGenerator random(20250725);
    for (int i = 0; i < 70; ++i) {
        const double t = i / 70.0;
        const double x = 380 + 300 * t + random.bounded(-18, 18);
        const double y = 250 - 190 * std::sin(t * 1.4) + random.bounded(-22, 22);
        const double w = 14 + random.bounded(30) * (1.0 - 0.6 * t);
        const double h = 6 * (1.0 - 0.5 * t);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, static_cast<int>(200 * (1.0 - t)) + 30));
        p.drawRoundedRect(QRectF(x, y, w, h), h / 2, h / 2);
    }

    // The book: cover, pages, lines of text.
    QPainterPath cover;
    cover.addRoundedRect(QRectF(84, 204, 534, 256), 10, 10);
    p.setBrush(QColor(0x7a, 0x1f, 0x1f));
    p.setPen(QPen(QColor(0x4a, 0x10, 0x10), 2));
    p.drawPath(cover);
    for (bool left : {true, false}) {
        QLinearGradient paper(left ? 96 : 606, 0, 351, 0);
        paper.setColorAt(0.0, QColor(0xfd, 0xf8, 0xea));
        paper.setColorAt(1.0, QColor(0xe6, 0xdc, 0xc2));
        p.setBrush(paper);
        p.setPen(QPen(QColor(0x9c, 0x84, 0x5c), 1.5));
        p.drawPath(pageShape(left));
        for (int row = 0; row < 11; ++row) {
            double t = 0.06;
            while (t < 0.9) {
                const double len = 0.05 + random.bounded(12) / 100.0;
                const double end = std::min(0.9, t + len);
                const bool reading = !left && row == 4;
                p.setPen(QPen(reading ? QColor(0x1b, 0x5e, 0x20) : QColor(0x77, 0x77, 0x77), reading ? 3.2 : 2.4,
                              Qt::SolidLine, Qt::RoundCap));
                p.drawLine(pagePoint(left, left ? t : t, row), pagePoint(left, end, row));
                t = end + 0.03;
            }
        }
    }

    // The reading window on the right page: a green band with the eye's fixations above it.
    QPainterPath band;
    band.moveTo(pagePoint(false, 0.03, 3.55));
    for (int i = 1; i <= 20; ++i)
        band.lineTo(pagePoint(false, 0.03 + 0.9 * i / 20.0, 3.55));
    for (int i = 20; i >= 0; --i)
        band.lineTo(pagePoint(false, 0.03 + 0.9 * i / 20.0, 4.5));
    band.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x4c, 0xaf, 0x50, 70));
    p.drawPath(band);
    QPainterPath jumps;
    const double stops[] = {0.88, 0.62, 0.36, 0.1};
    jumps.moveTo(pagePoint(false, stops[0], 3.0));
    for (int i = 1; i < 4; ++i) {
        const QPointF a = pagePoint(false, stops[i - 1], 3.0), b = pagePoint(false, stops[i], 3.0);
        jumps.quadTo(QPointF((a.x() + b.x()) / 2, a.y() - 34), b);
    }
    p.setPen(QPen(QColor(0x2e, 0x7d, 0x32), 2, Qt::DashLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(jumps);
    p.setPen(QPen(Qt::white, 2));
    p.setBrush(QColor(0x2e, 0x7d, 0x32));
    for (double s : stops)
        p.drawEllipse(pagePoint(false, s, 3.0), 6, 6);

    // An eye above the book, looking at the page.
    QPainterPath eye;
    eye.moveTo(150, 120);
    eye.quadTo(230, 50, 310, 120);
    eye.quadTo(230, 190, 150, 120);
    p.setPen(QPen(QColor(0x0d, 0x2b, 0x45), 4));
    p.setBrush(QColor(255, 255, 255, 235));
    p.drawPath(eye);
    QRadialGradient iris(QPointF(238, 124), 30);
    iris.setColorAt(0.0, QColor(0x81, 0xc7, 0x84));
    iris.setColorAt(1.0, QColor(0x1b, 0x5e, 0x20));
    p.setBrush(iris);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(238, 124), 28, 28);
    p.setBrush(QColor(0x0d, 0x1b, 0x2a));
    p.drawEllipse(QPointF(242, 128), 12, 12);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(231, 116), 5, 5);
    p.end();
}

}

int main(int argc, char** argv)
{
    return lintora::tools::runPictureGenerator(
        argc, argv, {"make_splash_picture", QSize(kWidth, kHeight), drawPicture, "services/windows/splashpicture.h", "lintora::services", "splashPictureJpeg"});
}
