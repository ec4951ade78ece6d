#pragma once

#include "engine/drawtarget.h"
#include "platform/codepage.h"

#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QStaticText>

#include <map>

namespace lintora::engine {

// The toolkit font a LOGFONT stands for: face name (Windows-1251 bytes) as family, with a style
// hint from lfPitchAndFamily so that faces the machine lacks fall back to a like one; negative
// lfHeight is the character (pixel) size, positive lfHeight the cell height (ascent + descent),
// 0 a 16-pixel cell; lfWidth above 0 the average character width; lfWeight 600 and above bold;
// lfItalic, lfUnderline, lfStrikeOut when non-zero. lfCharSet does not change the font (it only
// chooses the code page of the text drawn with it).
QFont qFontForLogFont(const LOGFONTA& Font);

}

// The drawing target of the reading display: draws with QPainter into an image (the display's
// back buffer). Text is decoded with the code page of the font's character set and laid out left
// to right as stored, never reordered (Hebrew included). The top left of a text's cell is the
// point given; the text's baseline lies one ascent lower. Fonts are made once per LOGFONT, and the
// widths and glyph layouts of the words drawn are kept, so redrawing the same words is cheap.
// Needs a QGuiApplication; main thread only.
class QtDrawTarget final : public TDrawTarget {
public:
    // Draws into Image (not owned). Without an image the target only measures.
    explicit QtDrawTarget(QImage* Image = nullptr);
    ~QtDrawTarget() override;
    QtDrawTarget(const QtDrawTarget&) = delete;
    QtDrawTarget& operator=(const QtDrawTarget&) = delete;

    // Ends painting on the current image and draws into Image from now on.
    void setImage(QImage* Image);
    // Ends painting, so the image is complete and may be copied; the next drawing call starts
    // painting again.
    void finish();

    QSize measureText(const LOGFONTA& Font, QByteArrayView Text) override;
    void drawText(const LOGFONTA& Font, int X, int Y, TColor Color, QByteArrayView Text) override;
    void fillRect(const QRect& Rect, TColor Color) override;

private:
    struct Face {
        QFont font;
        QFontMetrics metrics;
        lintora::platform::CodePage page;
        QHash<QByteArray, int> widths;
        QHash<QByteArray, QStaticText> layouts;
    };
    Face& face(const LOGFONTA& Font);
    QString textFor(const Face& f, QByteArrayView Text) const;
    bool beginPainting();

    QImage* m_image;
    QPainter m_painter;
    std::map<QByteArray, Face> m_faces;
};
