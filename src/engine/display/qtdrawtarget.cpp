/*
 * Draws the display's text and rectangles into an image through one QPainter. The painter is
 * started lazily by the first drawing call and ended by finish, setImage or the destructor. Each
 * distinct LOGFONT becomes a Face holding the toolkit font, its metrics and the code page of its
 * character set, plus per-word caches of widths and prepared static-text layouts keyed by the raw
 * bytes. Measuring needs no image, so a target without one still answers sizes. Every text is
 * decoded through the face's code page before it is measured or drawn.
 */
#include "engine/display/qtdrawtarget.h"

#include "platform/color.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace lintora::engine {

namespace {

// Bounds of the per-font caches; a full cache is emptied and filled again.
constexpr qsizetype MaxFonts = 64;
constexpr qsizetype MaxWordsPerFont = 4096;

QString faceName(const LOGFONTA& lf)
{
    const void* nul = std::memchr(lf.lfFaceName, 0, sizeof lf.lfFaceName);
    // Without a NUL the whole array is the name, so a name that fills the array is not read past
    // its end.
    const qsizetype len = nul ? static_cast<const char*>(nul) - lf.lfFaceName : qsizetype(sizeof lf.lfFaceName);
    return platform::fromCp1251(QByteArrayView(lf.lfFaceName, len));
}

QFont::StyleHint styleHint(uint8_t pitchAndFamily)
{
    // Only the family bits in the upper nibble pick the hint; the pitch bits are tested
    // separately.
    switch (pitchAndFamily & 0xF0) {
    case 0x10: return QFont::Serif;      // FF_ROMAN
    case 0x20: return QFont::SansSerif;  // FF_SWISS
    case 0x30: return QFont::Monospace;  // FF_MODERN
    case 0x40: return QFont::Cursive;    // FF_SCRIPT
    case 0x50: return QFont::Decorative; // FF_DECORATIVE
    default: return QFont::AnyStyle;
    }
}

constexpr int MaxPixelSize = 2000;
constexpr int DefaultCellHeight = 16;

}

QFont qFontForLogFont(const LOGFONTA& Font)
{
    QFont f(faceName(Font));
    f.setStyleHint(styleHint(Font.lfPitchAndFamily));
    if ((Font.lfPitchAndFamily & 0x03) == 1) // FIXED_PITCH
        f.setFixedPitch(true);
    f.setWeight(Font.lfWeight >= 600 ? QFont::Bold : QFont::Normal);
    f.setItalic(Font.lfItalic != 0);
    f.setUnderline(Font.lfUnderline != 0);
    f.setStrikeOut(Font.lfStrikeOut != 0);

    const int64_t h = Font.lfHeight;
    if (h < 0) {
        f.setPixelSize(static_cast<int>(std::min<int64_t>(-h, MaxPixelSize)));
    } else {
        // A cell height: find the character size whose ascent + descent comes to it.
        const int cell = h == 0 ? DefaultCellHeight : static_cast<int>(std::min<int64_t>(h, MaxPixelSize));
        f.setPixelSize(cell);
        // One rescale by cell / natural brings the font's own height near the requested cell. For
        // example, cell 20 with a natural height of 24 gives round(400 / 24) = 17 pixels.
        const int natural = QFontMetrics(f).height();
        if (natural > 0 && natural != cell)
            f.setPixelSize(std::clamp(static_cast<int>(std::lround(double(cell) * cell / natural)), 1, MaxPixelSize));
    }
    if (Font.lfWidth > 0) {
        const int average = QFontMetrics(f).averageCharWidth();
        if (average > 0)
            f.setStretch(static_cast<int>(std::clamp<int64_t>(int64_t(Font.lfWidth) * 100 / average, 1, 4000)));
    }
    return f;
}

}

QtDrawTarget::QtDrawTarget(QImage* Image)
    : m_image(Image)
{
}

QtDrawTarget::~QtDrawTarget()
{
    finish();
}

void QtDrawTarget::setImage(QImage* Image)
{
    finish();
    m_image = Image;
}

void QtDrawTarget::finish()
{
    if (m_painter.isActive())
        m_painter.end();
}

bool QtDrawTarget::beginPainting()
{
    if (m_painter.isActive())
        return true;
    // A missing or null image, or a painter that refuses it, makes drawing calls do nothing while
    // measuring still works.
    if (!m_image || m_image->isNull() || !m_painter.begin(m_image))
        return false;
    m_painter.setLayoutDirection(Qt::LeftToRight);
    return true;
}

QtDrawTarget::Face& QtDrawTarget::face(const LOGFONTA& Font)
{
    // Bytes after the face name's NUL do not make another font.
    LOGFONTA key = Font;
    if (void* nul = std::memchr(key.lfFaceName, 0, sizeof key.lfFaceName))
        std::memset(nul, 0, sizeof key.lfFaceName - size_t(static_cast<char*>(nul) - key.lfFaceName));
    // The key is the whole struct with only that tail zeroed, so every other field still tells
    // fonts apart.
    QByteArray bytes(reinterpret_cast<const char*>(&key), sizeof key);
    auto it = m_faces.find(bytes);
    if (it == m_faces.end()) {
        // Settings change rarely; a full cache only means fonts made again.
        if (m_faces.size() >= size_t(lintora::engine::MaxFonts))
            m_faces.clear();
        const QFont font = lintora::engine::qFontForLogFont(Font);
        it = m_faces.emplace(std::move(bytes), Face{font, QFontMetrics(font),
                                                    lintora::platform::codePageForCharset(Font.lfCharSet), {}, {}})
                 .first;
    }
    return it->second;
}

QString QtDrawTarget::textFor(const Face& f, QByteArrayView Text) const
{
    const QString text = lintora::platform::decode(f.page, Text);
    if (f.page != lintora::platform::CodePage::Cp1255)
        return text;
    // Hebrew is shown in its stored order: override the bidirectional reordering.
    return QChar(0x202D) + text + QChar(0x202C);
}

QSize QtDrawTarget::measureText(const LOGFONTA& Font, QByteArrayView Text)
{
    Face& f = face(Font);
    if (Text.isEmpty())
        return QSize(0, f.metrics.height());
    const QByteArray key = Text.toByteArray();
    auto it = f.widths.constFind(key);
    if (it == f.widths.cend()) {
        // A full width cache is emptied whole rather than trimmed.
        if (f.widths.size() >= lintora::engine::MaxWordsPerFont)
            f.widths.clear();
        it = f.widths.insert(key, f.metrics.horizontalAdvance(textFor(f, Text)));
    }
    return QSize(*it, f.metrics.height());
}

void QtDrawTarget::drawText(const LOGFONTA& Font, int X, int Y, TColor Color, QByteArrayView Text)
{
    if (Text.isEmpty() || !beginPainting())
        return;
    Face& f = face(Font);
    const QByteArray key = Text.toByteArray();
    auto it = f.layouts.find(key);
    if (it == f.layouts.end()) {
        if (f.layouts.size() >= lintora::engine::MaxWordsPerFont)
            f.layouts.clear();
        QStaticText layout(textFor(f, Text));
        layout.setTextFormat(Qt::PlainText);
        layout.setPerformanceHint(QStaticText::AggressiveCaching);
        // The layout is prepared once for an untransformed painter and the face's font, so later
        // draws of the same bytes reuse it.
        layout.prepare(QTransform(), f.font);
        it = f.layouts.insert(key, layout);
    }
    // Font and pen are set on every call because faces and colours change from word to word on the
    // one painter.
    m_painter.setFont(f.font);
    m_painter.setPen(lintora::platform::toQColor(Color));
    // A static text is placed by the top of its line, as the cell is.
    m_painter.drawStaticText(QPointF(X, Y), *it);
}

void QtDrawTarget::fillRect(const QRect& Rect, TColor Color)
{
    if (beginPainting())
        m_painter.fillRect(Rect, lintora::platform::toQColor(Color));
}
