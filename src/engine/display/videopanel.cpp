// The display panel: creation, properties, commands and drawing. Grouping, fetching and timing
// are in videopanel_reading.cpp.
#include "engine/display/videopanel.h"

#include "engine/display/textlayout.h"
#include "platform/timer.h"

#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>

using lintora::platform::PlatformTimer;

TVideoPanel::TVideoPanel(QWidget* parent)
    : QFrame(parent)
    , m_fetchTimer(new PlatformTimer(this))
    , m_showTimer(new PlatformTimer(this))
    , m_blankTimer(new PlatformTimer(this))
    , m_layout(std::make_unique<TLayoutState>())
    , m_textLines(std::make_unique<Tstroki>())
    , m_target(&m_image)
    , m_settings(zeroDisplaySettings())
{
    // The back buffer covers the whole contents: nothing needs erasing before a paint.
    setAttribute(Qt::WA_OpaquePaintEvent);

    m_fetchTimer->setObjectName(QStringLiteral("FetchTimer"));
    m_showTimer->setObjectName(QStringLiteral("ShowTimer"));
    m_blankTimer->setObjectName(QStringLiteral("BlankTimer"));
    connect(m_fetchTimer, &PlatformTimer::timeout, this, &TVideoPanel::FetchTick);
    connect(m_showTimer, &PlatformTimer::timeout, this, [this] {
        ShowTick();
        if (!m_fetchTimer->isEnabled())
            FetchTick();
    });
    connect(m_blankTimer, &PlatformTimer::timeout, this, &TVideoPanel::BlankTick);
    m_fetchTimer->setInterval(1);
    m_blankTimer->setInterval(1);
    m_showTimer->setInterval(m_interval);
    m_fetchTimer->start();
}

TVideoPanel::~TVideoPanel()
{
    m_fetchTimer->stop();
    m_showTimer->stop();
    m_blankTimer->stop();
    SetReadTextFile(nullptr);
    m_target.setImage(nullptr);
}

void TVideoPanel::SetReadTextFile(TReadTextFile* Source)
{
    if (m_source && m_source != Source)
        m_source->DefaultCharset = nullptr;
    m_source = Source;
    m_endReported = false;
    if (Source) {
        Source->DefaultCharset = [panel = QPointer<TVideoPanel>(this)]() -> quint8 {
            return panel ? GetDefaultCharset(*panel->m_layout) : 0;
        };
    }
}

// Properties

void TVideoPanel::raiseLTWHPosition()
{
    if (OnLTWHPosition)
        OnLTWHPosition(this, m_left, m_top, m_right, m_bottom);
}

void TVideoPanel::SetLeftPosition(int Value)
{
    m_left = Value;
    m_settings.LeftPosition = Value;
    raiseLTWHPosition();
}

void TVideoPanel::SetTopPosition(int Value)
{
    m_top = Value;
    m_settings.TopPosition = Value;
    raiseLTWHPosition();
}

void TVideoPanel::SetRightPosition(int Value)
{
    m_right = Value;
    m_settings.RightPosition = Value;
    raiseLTWHPosition();
}

void TVideoPanel::SetBottomPosition(int Value)
{
    m_bottom = Value;
    m_settings.BottomPosition = Value;
    raiseLTWHPosition();
}

void TVideoPanel::raiseSetColor()
{
    if (OnSetColor)
        OnSetColor(this, m_settings.ColorPanel, m_settings.ColorLine, m_settings.VisibleLine != 0);
}

void TVideoPanel::SetColorPanel(TColor Value)
{
    m_colorPanel = Value;
    m_settings.ColorPanel = Value;
    redrawCurrent();
    raiseSetColor();
}

void TVideoPanel::SetColorLine(TColor Value)
{
    m_colorLine = Value;
    m_settings.ColorLine = Value;
    raiseSetColor();
}

void TVideoPanel::SetVisibleLine(bool Value)
{
    m_settings.VisibleLine = Value ? 1 : 0;
    raiseSetColor();
}

void TVideoPanel::SetInterval(int Ms)
{
    m_interval = Ms;
    m_showTimer->setInterval(Ms);
    syncFetchTimer();
}

void TVideoPanel::syncFetchTimer()
{
    // While the show timer ticks at the fetch period, each fetch step follows a show step in the
    // same wakeup: half the wakeups, and the two steps alternate whatever the timers' jitter.
    const bool followsShowSteps = m_showTimer->isEnabled() && m_showTimer->periodMs() == m_fetchTimer->periodMs();
    m_fetchTimer->setEnabled(!followsShowSteps);
}

void TVideoPanel::SetVhag(int Value)
{
    m_vhag = Value;
    redrawCurrent();
}

void TVideoPanel::SetHhag(int Value)
{
    m_hhag = Value;
    redrawCurrent();
}

bool TVideoPanel::TimeTest() const
{
    return m_showTimer->isEnabled();
}

void TVideoPanel::SetTimeTest(bool Value)
{
    if (!m_source)
        return;
    const bool on = Value && m_source->OpenedFile();
    if (on)
        m_endReported = false;
    m_showTimer->setEnabled(on);
    syncFetchTimer();
    m_source->SetTimerIndicatorEnabled(on);
}

// Commands

void TVideoPanel::Start()
{
    if (!m_source || !m_source->OpenedFile())
        return;
    m_endReported = false;
    m_showTimer->start();
    syncFetchTimer();
    m_source->SetTimerIndicatorEnabled(true);
}

void TVideoPanel::Stop()
{
    m_showTimer->stop();
    syncFetchTimer();
    if (m_source)
        m_source->SetTimerIndicatorEnabled(false);
}

void TVideoPanel::ShowText(const QByteArray& Text)
{
    m_showTimer->stop();
    syncFetchTimer();
    ClearLines(m_layout->Lines);
    ClearLines(*m_textLines);
    m_textLines->count = LayoutWords(*m_textLines, Text, m_target, drawWidth(), m_settings);
    m_shownText = Text;
    m_showingText = true;
    DrawMode(-1);
}

void TVideoPanel::ClearDisplay()
{
    if (!m_source || !m_source->OpenedFile())
        return;
    m_pending.clear();
    m_running.clear();
    ClearLines(m_layout->Lines);
    // The line being filled is part of the display: a page or scroll line never goes on with it.
    m_layout->CurrentLine = TStroka{};
    m_showingText = false;
    DrawMode(-1);
}

void TVideoPanel::ClearText()
{
    // Words gathered from the text before belong to it, not to the next one.
    m_inProgress.clear();
    m_wordCounter = 0;
    m_carryComplete = false;
    ClearDisplay();
}

void TVideoPanel::Redraw()
{
    redrawCurrent();
}

void TVideoPanel::ApplySettings()
{
    // A handler of the events below may delete the panel.
    const QPointer<TVideoPanel> alive(this);
    SetColorPanel(m_settings.ColorPanel);
    if (alive)
        SetLeftPosition(m_settings.LeftPosition);
    if (alive)
        SetTopPosition(m_settings.TopPosition);
    if (alive)
        SetRightPosition(m_settings.RightPosition);
    if (alive)
        SetBottomPosition(m_settings.BottomPosition);
    if (alive)
        SetCharset(m_settings.Font.lfCharSet);
}

void TVideoPanel::SetCharset(uint8_t Charset)
{
    SetDefaultCharset(*m_layout, Charset);
    if (m_source)
        m_source->SetTagCharset(Charset);
}

// Drawing

int TVideoPanel::drawWidth() const
{
    return contentsRect().width();
}

void TVideoPanel::ensureImage()
{
    // The picture has the contents' size in pixels of the screen, so text stays sharp on screens
    // with more device pixels per pixel; the drawing routines work in the contents' own pixels.
    const QSize size = contentsRect().size();
    const qreal ratio = devicePixelRatioF();
    if (imageSize() == size && m_image.devicePixelRatio() == ratio)
        return;
    m_target.finish();
    m_image = QImage();
    if (!size.isEmpty()) {
        const QSize pixels = size * ratio;
        if (m_imageStore.width() < pixels.width() || m_imageStore.height() < pixels.height()) {
            // Room for the largest the panel may grow to on its screen, so most resizes fit.
            QSize room = pixels.expandedTo(m_imageStore.size());
            if (const QScreen* s = screen())
                room = room.expandedTo(s->geometry().size() * ratio);
            m_imageStore = QImage(room, QImage::Format_RGB32);
        }
        m_image = QImage(m_imageStore.bits(), pixels.width(), pixels.height(), m_imageStore.bytesPerLine(),
                         QImage::Format_RGB32);
        m_image.setDevicePixelRatio(ratio);
    }
    m_target.setImage(&m_image);
}

QSize TVideoPanel::imageSize() const
{
    return m_image.isNull() ? QSize() : (QSizeF(m_image.size()) / m_image.devicePixelRatio()).toSize();
}

void TVideoPanel::redrawCurrent()
{
    DrawMode(m_showingText ? -1 : clampedDisplayMode(m_settings));
}

void TVideoPanel::DrawMode(int Mode)
{
    drawImage(Mode);
    update(contentsRect());
}

void TVideoPanel::drawImage(int Mode)
{
    ensureImage();
    if (m_image.isNull())
        return;
    if (!layoutIsCurrent())
        relayout();
    const int w = imageSize().width();
    const int h = imageSize().height();
    const TDisplaySettings& s = m_settings;
    const Tstroki& lines = m_layout->Lines;
    m_target.fillRect(QRect(0, 0, w, h), m_colorPanel);
    switch (Mode) {
    case -1:
        DrawUnit(m_showingText ? *m_textLines : lines, m_target, w, h, s, m_hhag, m_vhag);
        break;
    case dmAppearCentre:
        if (m_blankTimer->isEnabled())
            DrawBlank(m_target, w, h, s, m_hhag, m_vhag);
        else
            DrawUnit(lines, m_target, w, h, s, m_hhag, m_vhag);
        break;
    case dmMoveUp:
        DrawScrollUp(lines, m_target, w, h, s, m_hhag, m_vhag);
        break;
    case dmMoveDown:
        DrawScrollDown(lines, m_target, w, h, s, m_hhag, m_vhag);
        break;
    case dmPages:
        DrawPage(lines, m_target, w, h, s, m_hhag, m_vhag);
        break;
    case dmRunningWords:
        DrawRunningWords(lines, m_target, w, h, s, m_hhag, m_vhag);
        break;
    case dmRunningChars:
        DrawRunningChars(lines, m_target, w, h, s, m_hhag);
        break;
    default:
        break;
    }
    m_target.finish();
}

void TVideoPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect contents = contentsRect();
    // Only a change of the frame alters the contents without a resize; the picture is then drawn
    // again at the new size (from what is laid out already).
    if (imageSize() != contents.size())
        drawImage(m_showingText ? -1 : clampedDisplayMode(m_settings));
    if (!m_image.isNull())
        painter.drawImage(contents.topLeft(), m_image);
    drawFrame(&painter);
}

void TVideoPanel::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    redrawCurrent();
    if (OnResize)
        OnResize(this);
}

void TVideoPanel::mousePressEvent(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton;
    QFrame::mousePressEvent(event);
}

void TVideoPanel::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    QFrame::mouseReleaseEvent(event);
    if (click && OnClick)
        OnClick(this);
}
