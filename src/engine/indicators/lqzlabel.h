#pragma once

#include "engine/indicators/indicatorframe.h"

namespace lintora::engine {

// Colours of a one-line text cell.
struct TextCellColors {
    bool on = false;
    TColor colorOn = 0;
    TColor colorOff = 0;
    TColor colorFontOn = 0;
    TColor colorFontOff = 0;
};

// Fills size with the "on" or "off" background and draws text centred in the painter's font,
// clipped to the cell.
void drawTextCell(QPainter& p, QSize size, const TextCellColors& colors, const QString& text);

// An indicator drawn as a text cell: holds the cell's colours and their accessors.
class TextCellFrame : public IndicatorFrame {
    Q_OBJECT
    Q_PROPERTY(bool On READ GetOn WRITE SetOn)
    Q_PROPERTY(int ColorOn READ GetColorOn WRITE SetColorOn)
    Q_PROPERTY(int ColorOff READ GetColorOff WRITE SetColorOff)
    Q_PROPERTY(int ColorFontOn READ GetColorFontOn WRITE SetColorFontOn)
    Q_PROPERTY(int ColorFontOff READ GetColorFontOff WRITE SetColorFontOff)
public:
    using IndicatorFrame::IndicatorFrame;

    bool GetOn() const { return m_colors.on; }
    void SetOn(bool on);
    TColor GetColorOn() const { return m_colors.colorOn; }
    void SetColorOn(TColor color);
    TColor GetColorOff() const { return m_colors.colorOff; }
    void SetColorOff(TColor color);
    TColor GetColorFontOn() const { return m_colors.colorFontOn; }
    void SetColorFontOn(TColor color);
    TColor GetColorFontOff() const { return m_colors.colorFontOff; }
    void SetColorFontOff(TColor color);

protected:
    TextCellColors m_colors;
};

}

// A one-line text cell: the text centred on a background whose colours follow On.
class TLqzLabel : public lintora::engine::TextCellFrame {
    Q_OBJECT
    Q_PROPERTY(QString Text READ GetText WRITE SetText)
public:
    explicit TLqzLabel(QWidget* parent = nullptr);

    QString GetText() const { return m_text; }
    void SetText(const QString& text);

    void render(QPainter& p) override;

private:
    QString m_text;
};
