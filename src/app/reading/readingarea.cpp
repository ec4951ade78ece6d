/*
 * Builds the indicator panel and frames the display with margin panels held by four splitters.
 * Wanted margins arrive from the display, are kept in m_margins and are applied when the area
 * shows or is resized. The sizes actually reached, or those the user drags to, go back into the
 * display settings. The constructor binds the display's callbacks and filters the area's resize
 * events.
 */
#include "app/reading/readingarea.h"

#include "engine/display/videopanel.h"
#include "engine/indicators/mainindicators.h"
#include "engine/indicators/panelshowspeed.h"
#include "platform/color.h"

#include <QEvent>
#include <QSplitter>
#include <QToolButton>

#include <algorithm>

namespace lintora::app {

using namespace lintora::platform;

namespace {

// Subtracted from the space left beside each margin, since every handle takes this width.
constexpr int kSplitterHandle = 3;

}

TPanelShowSpeed* createIndicatorPanel(QWidget* area)
{
    TPanelShowSpeed* indicators = lintora::engine::createPanelShowSpeed1(area);
    indicators->move(0, 24);
    auto* closeIndicators = new QToolButton(indicators);
    closeIndicators->setObjectName(QStringLiteral("SpeedButton5"));
    closeIndicators->setText(QStringLiteral("X"));
    closeIndicators->setAutoRaise(true);
    closeIndicators->setFocusPolicy(Qt::NoFocus);
    // A 14 by 14 button one pixel below the top edge, its right side one pixel inside the panel.
    closeIndicators->setGeometry(indicators->width() - 15, 1, 14, 14);
    return indicators;
}

ReadingArea::ReadingArea(const ReadingAreaParts& parts, QObject* parent)
    : QObject(parent)
    , m_parts(parts)
{
    for (QSplitter* s : {parts.Splitter1, parts.Splitter3}) {
        // The margins keep their size when the area resizes; the other pane takes all the change.
        s->setStretchFactor(0, 0);
        s->setStretchFactor(1, 1);
    }
    for (QSplitter* s : {parts.Splitter2, parts.Splitter4}) {
        s->setStretchFactor(0, 1);
        s->setStretchFactor(1, 0);
    }
    for (QSplitter* s : {parts.Splitter1, parts.Splitter2, parts.Splitter3, parts.Splitter4}) {
        s->setHandleWidth(kSplitterHandle);
        // After a drag the panels' sizes become the wanted margins.
        connect(s, &QSplitter::splitterMoved, this, &ReadingArea::keepDraggedMargins);
    }
    TVideoPanel* video = parts.VideoPanel1;
    video->OnLTWHPosition = [this](QObject*, int l, int t, int r, int b) { VideoPanel1LTWHPosition(l, t, r, b); };
    video->OnSetColor = [this](QObject*, TColor panel, TColor line, bool visible) {
        VideoPanel1SetColor(panel, line, visible);
    };
    video->OnResize = [this](QObject*) { VideoPanel1Resize(); };
    parts.Panel6->installEventFilter(this);
}

void ReadingArea::VideoPanel1LTWHPosition(int left_value, int top_value, int right_value, int bottom_value)
{
    const int values[4] = {left_value, top_value, right_value, bottom_value};
    // Each margin is raised to at least 1, so no margin panel is sized to zero.
    for (int i = 0; i < 4; ++i)
        m_margins[i] = std::max(1, values[i]);
    // While the area is hidden the margins only wait in m_margins for its next resize.
    if (m_parts.Panel6->isVisible())
        applyMargins();
}

void ReadingArea::applyMargins()
{
    const ReadingAreaParts& p = m_parts;
    const int width = p.Panel6->width();
    const int height = p.Panel6->height();
    const int left = m_margins[0];
    const int top = m_margins[1];
    const int right = m_margins[2];
    const int bottom = m_margins[3];
    // Width 800 with left 20 leaves 777; with right 30, Splitter2 gets 744 and 30.
    const int innerWidth = std::max(1, width - left - kSplitterHandle);
    const int innerHeight = std::max(1, height - top - kSplitterHandle);
    p.Splitter1->setSizes({left, innerWidth});
    p.Splitter2->setSizes({std::max(1, innerWidth - right - kSplitterHandle), right});
    p.Splitter3->setSizes({top, innerHeight});
    p.Splitter4->setSizes({std::max(1, innerHeight - bottom - kSplitterHandle), bottom});
    VideoPanel1Resize();
}

void ReadingArea::VideoPanel1SetColor(TColor ColorPanel, TColor ColorLine, bool VisibleLine)
{
    const ReadingAreaParts& p = m_parts;
    const QColor panel = toQColor(ColorPanel, p.Panel6->window()->palette());
    for (QWidget* margin : {p.Panel7, p.Panel8, p.Panel10, p.Panel11, p.Panel12, p.Panel13}) {
        QPalette palette = margin->palette();
        palette.setColor(QPalette::Window, panel);
        palette.setColor(QPalette::Base, panel);
        margin->setPalette(palette);
        margin->setAutoFillBackground(true);
    }
    // A hidden line takes the panel's colour, so the handles blend into the margins.
    const QColor line = VisibleLine ? toQColor(ColorLine, p.Panel6->window()->palette()) : panel;
    const QString sheet = QStringLiteral("QSplitter::handle { background-color: %1; }").arg(line.name());
    for (QSplitter* s : {p.Splitter1, p.Splitter2, p.Splitter3, p.Splitter4})
        s->setStyleSheet(sheet);
}

void ReadingArea::VideoPanel1Resize()
{
    const ReadingAreaParts& p = m_parts;
    // The display is redrawn even while hidden; only the settings update is skipped.
    p.VideoPanel1->Redraw();
    // A hidden reading area has no sizes worth keeping.
    if (!p.Panel6->isVisible())
        return;
    TDisplaySettings& s = p.VideoPanel1->Settings();
    // The panels' real sizes are stored, which can be less than m_margins when the area is small.
    s.LeftPosition = p.Panel7->width();
    s.TopPosition = p.Panel10->height();
    s.RightPosition = p.Panel8->width();
    s.BottomPosition = p.Panel11->height();
}

void ReadingArea::keepDraggedMargins()
{
    const ReadingAreaParts& p = m_parts;
    m_margins[0] = p.Panel7->width();
    m_margins[1] = p.Panel10->height();
    m_margins[2] = p.Panel8->width();
    m_margins[3] = p.Panel11->height();
    VideoPanel1Resize();
}

bool ReadingArea::eventFilter(QObject* watched, QEvent* e)
{
    // Resize events are passed on, not consumed.
    if (e->type() == QEvent::Resize && watched == m_parts.Panel6 && m_parts.Panel6->isVisible())
        applyMargins();
    return QObject::eventFilter(watched, e);
}

}
