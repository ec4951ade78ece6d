#pragma once

#include "engine/controls/panelcontrol.h"

#include <QStringList>

#include <functional>
#include <vector>

class QFontMetrics;

namespace lintora::engine {

// Breaks a line that is as wide as width or wider into pieces shown one per row: each piece is
// the longest prefix ending with a blank (blank included) narrower than width, else the prefix
// up to and including the first blank, else the whole rest; the rest once narrower than width
// is the last piece. A narrower line is one piece. The pieces joined give the line back.
QStringList breakLine(const QString& line, int width, const std::function<int(const QString&)>& textWidth);

}

// A panel that shows a list of text lines, each word-wrapped to the panel's width, below or
// instead of its caption. White with a lowered outer bevel in a new control.
class TMyStaticText : public lintora::engine::PanelControl {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ GetCaption WRITE SetCaption)
    Q_PROPERTY(QStringList LCaption READ GetLCaptionCopy WRITE SetLCaption)
public:
    enum TAlignment { taLeftJustify, taRightJustify, taCenter };
    Q_ENUM(TAlignment)

    explicit TMyStaticText(QWidget* parent = nullptr);

    // Alignment of the lines and of the caption (centre in a new control). Centred lines are
    // drawn only while Caption is empty.
    TAlignment GetAlignment() const { return m_alignment; }
    void SetAlignment(TAlignment alignment);

    // The lines shown, owned by the control. Reading requests a repaint and returns the
    // control's own list, so changes made through it show at that repaint.
    QStringList& GetLCaption();
    QStringList GetLCaptionCopy() const { return m_lines; }
    void SetLCaption(const QStringList& lines);

    // One drawn row: its text and top-left position.
    struct Row {
        int x;
        int y;
        QString text;
    };
    // The rows the lines are drawn in, measured with fm; the row height is the font's pixel size.
    std::vector<Row> layoutRows(const QFontMetrics& fm) const;

    std::function<void(QObject* Sender)> OnClick;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    TAlignment m_alignment = taCenter;
    QStringList m_lines;
    bool m_pressed = false;
};
