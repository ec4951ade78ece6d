/*
 * Converts between the toolkit font spec and a LOGFONTA record with a separate colour.
 * LogFontToFont builds its QFont through qFontFromLogFont, which reads the face name through
 * faceName, while FontToLogFont writes the name in code page 1251.
 */
#include "services/storage/fontpack.h"

#include "platform/codepage.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {
QString faceName(const LOGFONTA& lf)
{
    // The face-name field need not hold a NUL; when it has none, the whole array is the name.
    const char* end = static_cast<const char*>(std::memchr(lf.lfFaceName, 0, sizeof lf.lfFaceName));
    const auto len = end ? end - lf.lfFaceName : static_cast<qsizetype>(sizeof lf.lfFaceName);
    return lintora::platform::fromCp1251(QByteArrayView(lf.lfFaceName, len));
}
}

void FontToLogFont(const TFontSpec& font, LOGFONTA& logFont, TColor& color)
{
    // Cut to 31 bytes so that, with the field cleared first, a NUL always follows the name in the
    // 32-byte field.
    const QByteArray name = lintora::platform::toCp1251(font.font.family()).left(31);
    std::memset(logFont.lfFaceName, 0, sizeof logFont.lfFaceName);
    std::memcpy(logFont.lfFaceName, name.constData(), static_cast<size_t>(name.size()));
    logFont.lfHeight = font.height;
    logFont.lfCharSet = font.charSet;
    // Only two weights are written, and they match the lfWeight > 1 test on reading: bold reads
    // back as bold, and 1 reads back as normal.
    logFont.lfWeight = font.font.bold() ? 1000 : 1;
    logFont.lfItalic = font.font.italic() ? 1 : 0;
    logFont.lfUnderline = font.font.underline() ? 1 : 0;
    logFont.lfStrikeOut = font.font.strikeOut() ? 1 : 0;
    logFont.lfWidth = 0;
    logFont.lfEscapement = 0;
    logFont.lfOrientation = 0;
    logFont.lfClipPrecision = 0;
    color = font.color;
}

void LogFontToFont(const LOGFONTA& logFont, TColor color, TFontSpec& font)
{
    font.font = qFontFromLogFont(logFont);
    font.color = color;
    font.charSet = logFont.lfCharSet;
    font.height = logFont.lfHeight;
}

QFont qFontFromLogFont(const LOGFONTA& logFont)
{
    QFont f(faceName(logFont));
    // Widened to 64 bits so negating the smallest 32-bit height cannot overflow; both branches cap
    // at 2000, so h = 30 gives 24 pixels, h = 1 rounds to 0 and is raised to 1, and 0 keeps the
    // QFont's default size.
    const int64_t h = logFont.lfHeight;
    if (h < 0)
        f.setPixelSize(static_cast<int>(std::min<int64_t>(-h, 2000)));
    else if (h > 0)
        // A positive height is the cell height; the character takes about 80% of it.
        f.setPixelSize(std::max(1, static_cast<int>(std::min<int64_t>(h, 2000) * 4 / 5)));
    f.setBold(logFont.lfWeight > 1);
    f.setItalic(logFont.lfItalic == 1);
    f.setUnderline(logFont.lfUnderline == 1);
    f.setStrikeOut(logFont.lfStrikeOut == 1);
    return f;
}
