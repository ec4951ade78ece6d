#pragma once

#include "engine/indicators/indicatorframe.h"

#include <QPoint>

// A pie indicator: an ellipse with a sector from angle Alfa1 over Alfa2 degrees, counter-clockwise.
// The sector's end points are taken on the border of a square of side ValueR.
class TDoleyIndicator : public lintora::engine::IndicatorFrame {
    Q_OBJECT
    Q_PROPERTY(int ColorOn READ GetColorOn WRITE SetColorOn)
    Q_PROPERTY(int ColorOff READ GetColorOff WRITE SetColorOff)
    Q_PROPERTY(int ValueR READ GetValueR WRITE SetValueR)
    Q_PROPERTY(int Alfa1 READ GetAlfa1 WRITE SetAlfa1)
    Q_PROPERTY(int Alfa2 READ GetAlfa2 WRITE SetAlfa2)
    Q_PROPERTY(int Value READ GetValue WRITE SetValue)
    Q_PROPERTY(int ValueMax READ GetValueMax WRITE SetValueMax)
    Q_PROPERTY(int ValueX READ GetValueX WRITE SetValueX)
    Q_PROPERTY(int ValueY READ GetValueY WRITE SetValueY)
public:
    explicit TDoleyIndicator(QWidget* parent = nullptr);

    // The point of angle a (degrees) on the border of the square (0,0)-(R,R), starting at the
    // top centre and going counter-clockwise, each 45 degrees covering half a side.
    static QPoint anglePoint(qint64 a, int r);

    // Ellipse colour and sector colour.
    TColor GetColorOff() const { return m_colorOff; }
    void SetColorOff(TColor color);
    TColor GetColorOn() const { return m_colorOn; }
    void SetColorOn(TColor color);
    // Side of the square for the end points; takes effect when an angle is set next.
    int GetValueR() const { return m_valueR; }
    void SetValueR(int r);
    // Start angle: recomputes both end points.
    int GetAlfa1() const { return m_alfa1; }
    void SetAlfa1(int a);
    // Sector size: recomputes the second end point.
    int GetAlfa2() const { return m_alfa2; }
    void SetAlfa2(int a);
    QPoint endPoint1() const { return m_point1; }
    QPoint endPoint2() const { return m_point2; }

    // Stored and repainted, not used in drawing.
    int GetValue() const { return m_value; }
    void SetValue(int v);
    int GetValueMax() const { return m_valueMax; }
    void SetValueMax(int v);
    int GetValueX() const { return m_valueX; }
    void SetValueX(int v);
    int GetValueY() const { return m_valueY; }
    void SetValueY(int v);

    void render(QPainter& p) override;

private:
    TColor m_colorOff = 0;
    TColor m_colorOn = 0;
    int m_valueR = 0;
    int m_alfa1 = 0;
    int m_alfa2 = 0;
    QPoint m_point1;
    QPoint m_point2;
    int m_value = 0;
    int m_valueMax = 0;
    int m_valueX = 0;
    int m_valueY = 0;
};
