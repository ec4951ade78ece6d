#pragma once

#include <QImage>

#include <vector>

namespace lintora::test {

// The gaps between the words of a picture that holds one line of text on a plain background (the
// colour of its top-left pixel): the runs of columns without ink, of at least minGap columns,
// between its first and its last inked column, from left to right.
inline std::vector<int> inkGaps(const QImage& picture, int minGap)
{
    const QRgb background = picture.pixel(0, 0);
    std::vector<int> gaps;
    int run = 0;
    bool started = false;
    for (int x = 0; x < picture.width(); ++x) {
        bool ink = false;
        for (int y = 0; y < picture.height() && !ink; ++y)
            ink = picture.pixel(x, y) != background;
        if (!ink) {
            ++run;
            continue;
        }
        if (started && run >= minGap)
            gaps.push_back(run);
        started = true;
        run = 0;
    }
    return gaps;
}

}
