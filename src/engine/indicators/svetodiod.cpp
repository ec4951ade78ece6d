/*
 * Draws a lamp image from an image list over the frame's picture. The setters copy the chosen
 * image at once and repaint, and each timer tick toggles the index while blinking is on.
 */
#include "engine/indicators/svetodiod.h"

#include "platform/color.h"

#include <QPainter>

TSvetoDiod::TSvetoDiod(QWidget* parent)
    : IndicatorFrame(parent)
{
}

void TSvetoDiod::takeImage()
{
    // With no list set, the image copied before stays.
    if (m_imageList)
        m_lampImage = m_imageList->GetImage(m_indexImage);
}

void TSvetoDiod::SetImageList(TImageList* list)
{
    m_imageList = list;
    takeImage();
    update();
}

void TSvetoDiod::SetIndexImage(int index)
{
    m_indexImage = index;
    takeImage();
    update();
}

void TSvetoDiod::SetEnabledSVD(bool on)
{
    m_enabledSVD = on;
    SetIndexImage(on ? 1 : 0);
}

void TSvetoDiod::TimerTick()
{
    SetIndexImage(m_enabledSVD ? static_cast<int>((static_cast<qint64>(m_indexImage) + 1) % 2) : 0);
}

void TSvetoDiod::render(QPainter& p)
{
    p.fillRect(rect(), lintora::platform::toQColor(GetColor(), palette()));
    if (!GetPicture().isNull())
        p.drawImage(0, 0, GetPicture());
    // Painted last, so the lamp covers the picture.
    if (!m_lampImage.isNull())
        p.drawImage(0, 0, m_lampImage);
}
