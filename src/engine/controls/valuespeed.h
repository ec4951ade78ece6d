#pragma once

#include "engine/controls/panelcontrol.h"
#include "engine/controls/screene.h"
#include "engine/controls/sizesindicatori.h"

#include <QImage>

#include <functional>

// Raised when a mouse press on the chooser picks a value: the value and the cell numbers under
// the press in row 1 and row 2 (0 when left of a row's first cell).
using TOnClickValueSpeed = std::function<void(QObject* Sender, int Value, int PosInd1, int PosInd2)>;
// Raised when a control is clicked.
using TOnClick = std::function<void(QObject* Sender)>;

// The speed chooser: two rows of small cells drawn over a picture (the scale). A press picks a
// value proportional to its horizontal position; the cells under it are highlighted.
class TValueSpeed : public lintora::engine::PanelControl {
    Q_OBJECT
    Q_PROPERTY(int Max READ GetMax WRITE SetMax)
    Q_PROPERTY(int Value READ GetValue WRITE SetValue)
public:
    explicit TValueSpeed(QWidget* parent = nullptr);

    // Background picture (copied), drawn at (0, 0).
    const QImage& GetPicture() const { return m_picture; }
    void SetPicture(const QImage& picture);
    // Value at the right edge; stored only.
    int GetMax() const { return m_max; }
    void SetMax(int max) { m_max = max; }
    // Chosen value: highlights in each row the cell at x = Value * Width div Max (x = 0 when
    // Max <= 0). Raises no event.
    int GetValue() const { return m_value; }
    void SetValue(int value);

    // Row 1 (drawn on top) and row 2; owned by the chooser.
    TSizesIndicatori* GetSizesIndicatori1() const { return m_row1; }
    TSizesIndicatori* GetSizesIndicatori2() const { return m_row2; }
    // The visible picture control.
    TScreene* screene() const { return m_screene; }

    // A left press at x: highlights the cells under x, Value := x * Max div Width (0 when
    // Width <= 0), then raises OnClickValueSpeed with the unclamped cell numbers.
    void MouseDownAt(int x);
    // The click that follows a press: raises OnClick.
    void Click();

    // Draws the picture, row 2 and row 1 over (0, 0, width, height).
    void render(QPainter& p);
    // The off-screen bitmap, repainted from the current state.
    const QImage& paintBitmap();

    TOnClickValueSpeed OnClickValueSpeed;
    TOnClick OnClick;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    QImage m_picture;
    QImage m_bitmap;
    int m_max = 0;
    int m_value = 0;
    TSizesIndicatori* m_row1;
    TSizesIndicatori* m_row2;
    TScreene* m_screene;
};
