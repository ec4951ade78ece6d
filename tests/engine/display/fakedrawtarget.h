#pragma once

#include "engine/drawtarget.h"

#include <QByteArray>

#include <vector>

namespace lintora::test {

// A drawing target with fixed metrics: every byte is 10 pixels wide, every text 20 pixels high.
// It records what is measured and drawn.
class FakeDrawTarget : public TDrawTarget {
public:
    static constexpr int ByteWidth = 10;
    static constexpr int Height = 20;

    struct Drawn {
        int x;
        int y;
        TColor color;
        int charset;
        QByteArray text;
        LOGFONTA font;
    };
    struct Measured {
        int charset;
        QByteArray text;
    };

    QSize measureText(const LOGFONTA& Font, QByteArrayView Text) override
    {
        measured.push_back({Font.lfCharSet, Text.toByteArray()});
        return QSize(static_cast<int>(Text.size()) * ByteWidth, Height);
    }
    void drawText(const LOGFONTA& Font, int X, int Y, TColor Color, QByteArrayView Text) override
    {
        drawn.push_back({X, Y, Color, Font.lfCharSet, Text.toByteArray(), Font});
    }
    void fillRect(const QRect&, TColor) override { ++fills; }

    std::vector<Drawn> drawn;
    std::vector<Measured> measured;
    int fills = 0;
};

}
