#pragma once

#include "engine/indicators/indicatorframe.h"
#include "engine/indicators/lqzlabel.h"

#include <QPointer>

#include <functional>

// Raised when the volume is set: characters read and their percentage of the whole text.
using TOnLineIndicator = std::function<void(QObject* Sender, int absolut, int procenti)>;

// The volume read: a bar filled in proportion to Value of ValueMax, with the percentage centred
// on it. The text changes colour where the filled part passes under it.
class TLineIndicator : public lintora::engine::IndicatorFrame {
    Q_OBJECT
    Q_PROPERTY(int Value READ GetValue WRITE SetValue)
    Q_PROPERTY(int ValueMax READ GetValueMax WRITE SetValueMax)
    Q_PROPERTY(int ColorOn READ GetColorOn WRITE SetColorOn)
    Q_PROPERTY(int ColorOff READ GetColorOff WRITE SetColorOff)
    Q_PROPERTY(int ColorFontOn READ GetColorFontOn WRITE SetColorFontOn)
    Q_PROPERTY(int ColorFontOff READ GetColorFontOff WRITE SetColorFontOff)
public:
    explicit TLineIndicator(QWidget* parent = nullptr);

    // Characters read. Setting it repaints, writes the number into the linked cell and raises
    // OnLineIndicator when ValueMax > 0.
    int GetValue() const { return m_value; }
    void SetValue(int value);
    // Characters in the text; 0 or less shows "0%" and no bar.
    int GetValueMax() const { return m_valueMax; }
    void SetValueMax(int value);

    TColor GetColorOn() const { return m_colorOn; }
    void SetColorOn(TColor color);
    TColor GetColorOff() const { return m_colorOff; }
    void SetColorOff(TColor color);
    TColor GetColorFontOn() const { return m_colorFontOn; }
    void SetColorFontOn(TColor color);
    TColor GetColorFontOff() const { return m_colorFontOff; }
    void SetColorFontOff(TColor color);

    // Optional cell that shows Value as a number (not owned).
    TLqzLabel* GetLqzLabel() const { return m_label; }
    void SetLqzLabel(TLqzLabel* label) { m_label = label; }

    // Value * 100 div ValueMax (64-bit, limited to the Integer range); 0 when ValueMax <= 0.
    int percent() const;
    // Width of the filled part: Width * Value div ValueMax; 0 when ValueMax <= 0.
    int filledWidth() const;
    // The percentage text shown, such as "50%".
    QString percentText() const;

    void render(QPainter& p) override;

    TOnLineIndicator OnLineIndicator;

private:
    int m_value = 0;
    int m_valueMax = 0;
    TColor m_colorOn = 0;
    TColor m_colorOff = 0;
    TColor m_colorFontOn = 0;
    TColor m_colorFontOff = 0;
    QPointer<TLqzLabel> m_label;
};
