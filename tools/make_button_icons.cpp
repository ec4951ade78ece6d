// Draws the page picker's button icons, "1.ico" (plain) and "1h.ico" (hot, under the pointer), and
// writes them as icon files: one 32 x 32 entry of 32-bit colour with its transparency mask, the
// form every icon reader takes.
//   make_button_icons <1.ico> <1h.ico>

#include <QColor>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

namespace {

constexpr int kSize = 32;

// An open book with a green arrow through its pages; the hot form is brighter.
QImage drawIcon(bool hot)
{
    QImage image(kSize, kSize, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x4a, 0x10, 0x10), 1));
    p.setBrush(hot ? QColor(0xb0, 0x30, 0x30) : QColor(0x7a, 0x1f, 0x1f));
    p.drawRoundedRect(QRectF(2.5, 7.5, 27, 19), 2, 2);
    p.setBrush(hot ? QColor(0xff, 0xff, 0xf4) : QColor(0xf4, 0xee, 0xdc));
    p.setPen(QPen(QColor(0x9c, 0x84, 0x5c), 1));
    p.drawRect(QRectF(4.5, 9.5, 11, 15));
    p.drawRect(QRectF(16.5, 9.5, 11, 15));
    p.setPen(QPen(QColor(0x80, 0x80, 0x80), 1));
    for (int row = 0; row < 5; ++row) {
        const double y = 12.5 + row * 2.5;
        p.drawLine(QPointF(6, y), QPointF(14, y));
        p.drawLine(QPointF(18, y), QPointF(26, y));
    }
    QPainterPath arrow;
    arrow.moveTo(8, 19);
    arrow.lineTo(20, 19);
    arrow.lineTo(20, 15);
    arrow.lineTo(28, 21.5);
    arrow.lineTo(20, 28);
    arrow.lineTo(20, 24);
    arrow.lineTo(8, 24);
    arrow.closeSubpath();
    p.setPen(QPen(QColor(0x0a, 0x50, 0x0a), 1));
    p.setBrush(hot ? QColor(0x30, 0xd0, 0x30) : QColor(0x10, 0x90, 0x10));
    p.drawPath(arrow);
    return image;
}

void put16(QByteArray& out, int value)
{
    out.append(static_cast<char>(value & 0xff));
    out.append(static_cast<char>((value >> 8) & 0xff));
}

void put32(QByteArray& out, qint64 value)
{
    put16(out, static_cast<int>(value & 0xffff));
    put16(out, static_cast<int>((value >> 16) & 0xffff));
}

// The icon file: header, one directory entry, then the bitmap (its header with the doubled height,
// the colour rows bottom up as BGRA, the 1-bit mask rows padded to 32 bits).
QByteArray encodeIcon(const QImage& image)
{
    const int maskStride = ((kSize + 31) / 32) * 4;
    const qint64 bitmapSize = 40 + qint64(kSize) * kSize * 4 + qint64(maskStride) * kSize;
    QByteArray out;
    put16(out, 0);
    put16(out, 1); // icon
    put16(out, 1); // one entry
    out.append(static_cast<char>(kSize));
    out.append(static_cast<char>(kSize));
    out.append('\0'); // no palette
    out.append('\0');
    put16(out, 1);  // planes
    put16(out, 32); // bits per pixel
    put32(out, bitmapSize);
    put32(out, 6 + 16);
    put32(out, 40);
    put32(out, kSize);
    put32(out, kSize * 2);
    put16(out, 1);
    put16(out, 32);
    for (int i = 0; i < 6; ++i)
        put32(out, 0);
    for (int y = kSize - 1; y >= 0; --y) {
        for (int x = 0; x < kSize; ++x) {
            const QRgb pixel = image.pixel(x, y);
            out.append(static_cast<char>(qBlue(pixel)));
            out.append(static_cast<char>(qGreen(pixel)));
            out.append(static_cast<char>(qRed(pixel)));
            out.append(static_cast<char>(qAlpha(pixel)));
        }
    }
    for (int y = kSize - 1; y >= 0; --y) {
        QByteArray row(maskStride, '\0');
        for (int x = 0; x < kSize; ++x)
            if (qAlpha(image.pixel(x, y)) == 0)
                row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
        out.append(row);
    }
    return out;
}

bool writeFile(const char* path, const QByteArray& bytes)
{
    QFile file(QString::fromLocal8Bit(path));
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size() && file.flush();
}

}

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_button_icons <1.ico> <1h.ico>\n");
        return 2;
    }
    const QImage plain = drawIcon(false).convertToFormat(QImage::Format_ARGB32);
    const QImage hot = drawIcon(true).convertToFormat(QImage::Format_ARGB32);
    if (!writeFile(argv[1], encodeIcon(plain)) || !writeFile(argv[2], encodeIcon(hot))) {
        std::fprintf(stderr, "make_button_icons: cannot write the icons\n");
        return 1;
    }
    return 0;
}
