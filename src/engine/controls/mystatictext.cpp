/*
 * Draws a list of text lines, word-wrapped to the control's width, over a panel. breakLine splits
 * each line, layoutRows turns the pieces into positioned rows stacked one row height apart, and
 * paintEvent draws the panel first and then the rows. A left press followed by a left release
 * inside the control raises OnClick.
 */
#include "engine/controls/mystatictext.h"

#include "engine/controls/paintutil.h"
#include "platform/color.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include <cstdlib>

namespace lintora::engine {

QStringList breakLine(const QString& line, int width, const std::function<int(const QString&)>& textWidth)
{
    const QChar blank(QLatin1Char(' '));
    QStringList pieces;
    QString rest = line;
    // A line narrower than width is returned whole, without scanning its blanks.
    if (textWidth(rest) < width)
        return {rest};
    while (!rest.isEmpty()) {
        if (textWidth(rest) < width) {
            pieces << rest;
            break;
        }
        qsizetype cut = -1;
        // Every blank is tried in order and cut is overwritten on each fit, so it ends at the
        // longest fitting prefix. Example: 10 px per char, width 50, "aa bb cc" splits as "aa ",
        // "bb ", "cc".
        for (qsizetype i = rest.indexOf(blank); i >= 0; i = rest.indexOf(blank, i + 1)) {
            if (textWidth(rest.left(i + 1)) < width)
                cut = i + 1;
        }
        // When no prefix fits, the piece still takes at least one character, so rest always
        // shrinks and the loop ends.
        if (cut < 0) {
            const qsizetype firstBlank = rest.indexOf(blank);
            cut = firstBlank >= 0 ? firstBlank + 1 : rest.size();
        }
        pieces << rest.left(cut);
        rest = rest.mid(cut);
    }
    return pieces;
}

}

TMyStaticText::TMyStaticText(QWidget* parent)
    : PanelControl(parent)
{
    SetColor(lintora::platform::RGBColor(255, 255, 255));
    SetBevelOuter(lintora::engine::TBevelCut::bvLowered);
    SetCaptionAlignment(Qt::AlignHCenter);
}

void TMyStaticText::SetAlignment(TAlignment alignment)
{
    m_alignment = alignment;
    SetCaptionAlignment(alignment == taLeftJustify ? Qt::AlignLeft
                        : alignment == taRightJustify ? Qt::AlignRight
                                                      : Qt::AlignHCenter);
}

QStringList& TMyStaticText::GetLCaption()
{
    // The repaint is queued before the reference is returned, because the caller may edit the list
    // through it.
    update();
    return m_lines;
}

void TMyStaticText::SetLCaption(const QStringList& lines)
{
    m_lines = lines;
    update();
}

std::vector<TMyStaticText::Row> TMyStaticText::layoutRows(const QFontMetrics& fm) const
{
    std::vector<Row> rows;
    // While a caption is set, centred lines are skipped and paintPanel draws the caption alone.
    if (m_alignment == taCenter && !GetCaption().isEmpty())
        return rows;
    // Rows are spaced by the font's pixel size, not by the metrics' line height.
    const int rowHeight = std::abs(QFontInfo(font()).pixelSize());
    const int w = width();
    const auto measure = [&fm](const QString& s) { return fm.horizontalAdvance(s); };
    int n = 0;
    for (const QString& line : m_lines) {
        for (const QString& piece : lintora::engine::breakLine(line, w, measure)) {
            const int pieceWidth = measure(piece);
            // Example: w = 100, piece 30 px wide gives x = 2 left, 68 right, 35 centred.
            const int x = m_alignment == taLeftJustify ? 2 : m_alignment == taRightJustify ? w - pieceWidth - 2 : (w - pieceWidth) / 2;
            // n counts pieces across all lines, so a wrapped line pushes every later line down.
            rows.push_back({x, n * rowHeight, piece});
            ++n;
        }
    }
    return rows;
}

void TMyStaticText::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The background, bevels and caption are painted before the lines, so the lines sit on top.
    paintPanel(p);
    p.setFont(font());
    p.setPen(lintora::platform::toQColor(GetFontColor(), palette()));
    for (const Row& row : layoutRows(p.fontMetrics()))
        lintora::engine::drawTextAt(p, row.x, row.y, row.text);
}

void TMyStaticText::mousePressEvent(QMouseEvent* e)
{
    PanelControl::mousePressEvent(e);
    if (e->button() == Qt::LeftButton)
        m_pressed = true;
}

void TMyStaticText::mouseReleaseEvent(QMouseEvent* e)
{
    PanelControl::mouseReleaseEvent(e);
    // A click needs both the press and the release on the left button, with the release inside the
    // control.
    if (e->button() != Qt::LeftButton || !m_pressed)
        return;
    m_pressed = false;
    if (rect().contains(e->position().toPoint())) {
        if (auto handler = OnClick)
            handler(this);
    }
}
