#pragma once

#include "platform/tcolor.h"

#include <QObject>

class QPainter;

class TValueSpeed;

// Geometry and colours of one row of cells of the speed chooser. Positions and sizes are
// clamped to the owner's current size when set, so set the owner's size first; every setter
// repaints the owner.
class TSizesIndicatori : public QObject {
    Q_OBJECT
    Q_PROPERTY(int VPosition READ GetVPosition WRITE SetVPosition)
    Q_PROPERTY(int HPosition READ GetHPosition WRITE SetHPosition)
    Q_PROPERTY(int ElementHeight READ GetElementHeight WRITE SetElementHeight)
    Q_PROPERTY(int ElementWidth READ GetElementWidth WRITE SetElementWidth)
    Q_PROPERTY(int ElementCount READ GetElementCount WRITE SetElementCount)
    Q_PROPERTY(int ElementInterval READ GetElementInterval WRITE SetElementInterval)
    Q_PROPERTY(int ActiveElement READ GetActiveElement WRITE SetActiveElement)
    Q_PROPERTY(int ElementPColor READ GetElementPColor WRITE SetElementPColor)
    Q_PROPERTY(int ElementBColor READ GetElementBColor WRITE SetElementBColor)
    Q_PROPERTY(int AElementPColor READ GetAElementPColor WRITE SetAElementPColor)
    Q_PROPERTY(int AElementBColor READ GetAElementBColor WRITE SetAElementBColor)
public:
    explicit TSizesIndicatori(TValueSpeed& owner);

    // Top of the cells, 0..owner height.
    int GetVPosition() const { return m_vPosition; }
    void SetVPosition(int v);
    // Left edge of the first cell, 0..owner width.
    int GetHPosition() const { return m_hPosition; }
    void SetHPosition(int v);
    // Cell height, 0..owner height; cell width, 0..owner width.
    int GetElementHeight() const { return m_elementHeight; }
    void SetElementHeight(int v);
    int GetElementWidth() const { return m_elementWidth; }
    void SetElementWidth(int v);
    // Number of cells and step from cell to cell; values <= 0 become 1.
    int GetElementCount() const { return m_elementCount; }
    void SetElementCount(int v);
    int GetElementInterval() const { return m_elementInterval; }
    void SetElementInterval(int v);
    // 1-based number of the highlighted cell; values <= 0 become 1.
    int GetActiveElement() const { return m_activeElement; }
    void SetActiveElement(int v);
    // Outline and fill of a normal cell and of the active cell.
    TColor GetElementPColor() const { return m_elementPColor; }
    void SetElementPColor(TColor c);
    TColor GetElementBColor() const { return m_elementBColor; }
    void SetElementBColor(TColor c);
    TColor GetAElementPColor() const { return m_aElementPColor; }
    void SetAElementPColor(TColor c);
    TColor GetAElementBColor() const { return m_aElementBColor; }
    void SetAElementBColor(TColor c);

    // Number of cells whose left edge lies left of x (0..ElementCount): the cell under x.
    int cellAt(qint64 x) const;
    // Draws the row's cells from the left until the first cell that starts at or beyond width.
    void paintRow(QPainter& p, int width) const;

private:
    TValueSpeed& m_owner;
    int m_vPosition = 0;
    int m_hPosition = 0;
    int m_elementHeight = 0;
    int m_elementWidth = 0;
    int m_elementCount = 0;
    int m_elementInterval = 0;
    int m_activeElement = 0;
    TColor m_elementPColor = 0;
    TColor m_elementBColor = 0;
    TColor m_aElementPColor = 0;
    TColor m_aElementBColor = 0;
};
