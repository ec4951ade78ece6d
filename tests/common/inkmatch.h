#pragma once

#include <QHash>
#include <QImage>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace lintora::test {

// The ink of a picture: its pixels that differ clearly from its background (its most common
// colour), row by row.
inline std::vector<bool> inkOf(const QImage& picture)
{
    const QImage p = picture.convertToFormat(QImage::Format_RGB32);
    QHash<QRgb, int> counts;
    QRgb background = 0;
    for (int y = 0; y < p.height(); ++y) {
        for (int x = 0; x < p.width(); ++x) {
            const int n = ++counts[p.pixel(x, y)];
            if (n > counts.value(background))
                background = p.pixel(x, y);
        }
    }
    const auto differs = [background](QRgb c) {
        return std::max({std::abs(qRed(c) - qRed(background)), std::abs(qGreen(c) - qGreen(background)),
                          std::abs(qBlue(c) - qBlue(background))})
            > 96;
    };
    std::vector<bool> ink(size_t(p.width()) * size_t(p.height()));
    for (int y = 0; y < p.height(); ++y) {
        for (int x = 0; x < p.width(); ++x)
            ink[size_t(y) * size_t(p.width()) + size_t(x)] = differs(p.pixel(x, y));
    }
    return ink;
}

// The inked pixels of each of two pictures of one size that have no inked pixel of the other
// within Reach pixels (-1 for pictures of other sizes). Two drawings of the same letters that
// differ only in where a part falls within a pixel leave none or a few; other letters leave many.
inline int strayInk(const QImage& a, const QImage& b, int reach = 1)
{
    if (a.size() != b.size())
        return -1;
    const std::vector<bool> inkA = inkOf(a);
    const std::vector<bool> inkB = inkOf(b);
    const int w = a.width();
    const int h = a.height();
    const auto strays = [&](const std::vector<bool>& from, const std::vector<bool>& to) {
        int count = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                if (!from[size_t(y) * size_t(w) + size_t(x)])
                    continue;
                bool near = false;
                for (int dy = -reach; dy <= reach && !near; ++dy) {
                    for (int dx = -reach; dx <= reach && !near; ++dx) {
                        const int nx = x + dx;
                        const int ny = y + dy;
                        near = nx >= 0 && ny >= 0 && nx < w && ny < h && to[size_t(ny) * size_t(w) + size_t(nx)];
                    }
                }
                count += near ? 0 : 1;
            }
        }
        return count;
    };
    return strays(inkA, inkB) + strays(inkB, inkA);
}

// The number of inked pixels of a picture.
inline int inkCount(const QImage& picture)
{
    const std::vector<bool> ink = inkOf(picture);
    return int(std::count(ink.begin(), ink.end(), true));
}

}
