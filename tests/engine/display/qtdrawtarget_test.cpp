#include "engine/display/qtdrawtarget.h"
#include "engine/display/textlayout.h"
#include "inkmatch.h"
#include "platform/codepage.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFontInfo>
#include <QRawFont>

#include <cstring>
#include <memory>

using lintora::engine::qFontForLogFont;
using lintora::test::inkCount;
using lintora::platform::cp1251;
using lintora::platform::RGBColor;

namespace {

constexpr TColor White = RGBColor(255, 255, 255);
constexpr TColor Black = RGBColor(0, 0, 0);
constexpr TColor Red = RGBColor(220, 0, 0);

LOGFONTA logFont(const char* face, int32_t height, uint8_t charset = 204)
{
    LOGFONTA f;
    std::memset(&f, 0, sizeof f);
    std::strncpy(f.lfFaceName, face, sizeof f.lfFaceName - 1);
    f.lfHeight = height;
    f.lfWeight = 1;
    f.lfCharSet = charset;
    return f;
}

TDisplaySettings makeSettings(const char* face, int32_t height, uint8_t charset, uint16_t alignment)
{
    TDisplaySettings s = zeroDisplaySettings();
    s.Font = logFont(face, height, charset);
    s.Alignment = alignment;
    s.ColorText = Black;
    s.ColorActiveLine = Red;
    s.ColorPanel = White;
    return s;
}

QImage blankImage(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// Pixels that differ clearly from the white background.
bool inked(QRgb p) { return qRed(p) < 160 || qGreen(p) < 160 || qBlue(p) < 160; }
bool reddish(QRgb p) { return qRed(p) > 150 && qGreen(p) < 110; }

template <typename Pred>
QRect inkBox(const QImage& image, Pred pred)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (pred(image.pixel(x, y)))
                box |= QRect(x, y, 1, 1);
    return box;
}
QRect inkBox(const QImage& image) { return inkBox(image, inked); }

void saveScreenshot(const QImage& image, const char* name)
{
    const QString dir = QStringLiteral(LINTORA_PROGRAM_DIR "/../screenshots");
    QDir().mkpath(dir);
    image.save(dir + QStringLiteral("/layout_") + QString::fromLatin1(name) + QStringLiteral(".png"));
}

// Lays Text out as one unit and draws it as the display does: background, then DrawUnit.
QImage renderUnit(const QByteArray& text, const TDisplaySettings& s, int w, int h, int gap = 10, int step = 30)
{
    auto state = std::make_unique<TLayoutState>();
    QImage image = blankImage(w, h);
    QtDrawTarget dc(&image);
    dc.fillRect(QRect(0, 0, w, h), s.ColorPanel);
    state->Lines.count = LayoutWords(state->Lines, text, dc, w, s);
    DrawUnit(state->Lines, dc, w, h, s, gap, step);
    dc.finish();
    return image;
}

}

TEST(QtDrawTarget, LogFontMapping)
{
    QFont f = qFontForLogFont(logFont("Arial", -40));
    EXPECT_EQ(f.pixelSize(), 40);
    EXPECT_FALSE(f.bold());

    // A positive height is the cell: ascent + descent.
    for (int cell : {16, 47, 100}) {
        SCOPED_TRACE(cell);
        const QFontMetrics m(qFontForLogFont(logFont("Arial", cell)));
        EXPECT_NEAR(m.height(), cell, 1 + cell / 40);
    }
    EXPECT_NEAR(QFontMetrics(qFontForLogFont(logFont("Arial", 0))).height(), 16, 1);

    LOGFONTA lf = logFont("Arial", -20);
    lf.lfWeight = 1000;
    lf.lfItalic = 1;
    lf.lfUnderline = 2;
    f = qFontForLogFont(lf);
    EXPECT_TRUE(f.bold());
    EXPECT_TRUE(f.italic());
    EXPECT_TRUE(f.underline());
    EXPECT_FALSE(f.strikeOut());

    lf = logFont("Arial", -20);
    lf.lfWidth = 6;
    const int narrow = QFontMetrics(qFontForLogFont(lf)).averageCharWidth();
    lf.lfWidth = 18;
    const int wide = QFontMetrics(qFontForLogFont(lf)).averageCharWidth();
    EXPECT_NEAR(narrow, 6, 2);
    EXPECT_NEAR(wide, 18, 2);

    // Faces the machine lacks, the working font's "System" among them, fall back to an installed
    // face that has Cyrillic and Hebrew letters.
    for (const char* face : {"System", "Times New Roman", "No Such Face At All"}) {
        SCOPED_TRACE(face);
        const QFont fallback = qFontForLogFont(logFont(face, -30));
        const QString family = QFontInfo(fallback).family();
        EXPECT_TRUE(family.startsWith(QStringLiteral("DejaVu")) || family.startsWith(QStringLiteral("Liberation")))
            << family.toStdString();
        const QRawFont raw = QRawFont::fromFont(fallback);
        EXPECT_TRUE(raw.supportsCharacter(QChar(0x041F)));
    }
}

TEST(QtDrawTarget, MeasuresInTheCodePageOfTheCharset)
{
    QtDrawTarget dc;
    // 0xD8 is "Ш" in 1251, "Ø" in 1252 and "ר" in 1255: three different glyphs.
    const QByteArray bytes = "\xD8\xD8\xD8\xD8";
    const QSize cyr = dc.measureText(logFont("Arial", -40, 204), bytes);
    const QSize lat = dc.measureText(logFont("Arial", -40, 0), bytes);
    EXPECT_GT(cyr.width(), lat.width());
    EXPECT_EQ(cyr.height(), lat.height());
    EXPECT_GE(cyr.height(), 40);
    EXPECT_LE(cyr.height(), 52);
    // An empty text has no width but the font's height.
    EXPECT_EQ(dc.measureText(logFont("Arial", -40), QByteArrayView()), QSize(0, cyr.height()));
}

TEST(QtDrawTarget, CentredWordIsCentredAndTagsChangeNothing)
{
    const QByteArray word = cp1251("Привет");
    const QImage plain = renderUnit(word, makeSettings("Arial", -40, 204, 0x0101), 400, 200);
    saveScreenshot(plain, "unit_centred");
    const QRect ink = inkBox(plain);
    ASSERT_FALSE(ink.isEmpty());
    const double cx = ink.left() + ink.width() / 2.0;
    const double cy = ink.top() + ink.height() / 2.0;
    EXPECT_NEAR(cx, 200, 3);
    // The cell (ascent + descent) is centred; capitals leave the top of the cell free, so the
    // ink sits a few pixels below the middle.
    EXPECT_NEAR(cy, 100, 5);
    const int cell = QFontMetrics(qFontForLogFont(logFont("Arial", -40))).height();
    const int cellTop = (200 - cell) / 2;
    EXPECT_GE(ink.top(), cellTop);
    EXPECT_LE(ink.bottom(), cellTop + cell);
    EXPECT_GE(ink.height(), 20);
    EXPECT_LE(ink.height(), 48);

    // The same word tagged as Cyrillic under a Latin settings font: the same picture.
    const QImage tagged = renderUnit("#&002" + word, makeSettings("Arial", -40, 0, 0x0101), 400, 200);
    EXPECT_TRUE(tagged == plain);
    // Without the tag, the Latin code page gives other letters.
    const QImage latin = renderUnit(word, makeSettings("Arial", -40, 0, 0x0101), 400, 200);
    EXPECT_FALSE(latin == plain);
}

// A word of Word or RTF text that mixes Latin and Cyrillic is as wide as its parts, each in its
// own script, and looks like the same word of a plain text.
TEST(QtDrawTarget, AMixedWordIsAsWideAsItsPartsAndLooksLikeThePlainWord)
{
    const TDisplaySettings s = makeSettings("DejaVu Sans", -36, 204, 0x0101);
    const QByteArray latin = "PDF-";
    const QByteArray cyrillic = cp1251("файл,");
    const QByteArray mixed = "#&001" + latin + "#&002" + cyrillic;
    QtDrawTarget dc;
    const int latinWidth = dc.measureText(logFont("DejaVu Sans", -36, 0), latin).width();
    const int cyrillicWidth = dc.measureText(logFont("DejaVu Sans", -36, 204), cyrillic).width();
    // Read as Latin-1 the ending would be "ôàéë," of another width.
    ASSERT_NE(dc.measureText(logFont("DejaVu Sans", -36, 0), latin + cyrillic).width(), latinWidth + cyrillicWidth);

    auto state = std::make_unique<TLayoutState>();
    LayoutWords(state->Lines, mixed, dc, 400, s);
    EXPECT_EQ(state->Lines.entry(1).width, latinWidth + cyrillicWidth);
    const QByteArray first = cp1251("Смешанные");
    const int firstWidth = dc.measureText(s.Font, first).width();
    QSize size;
    EXPECT_EQ(MeasureLine(dc, 10, "#&002" + first + " " + mixed, s, size), firstWidth + 10 + latinWidth + cyrillicWidth);

    const QImage plain = renderUnit(latin + cyrillic, s, 400, 100);
    const QImage drawn = renderUnit(mixed, s, 400, 100);
    const QImage asBefore = renderUnit("#&001" + latin + cyrillic, s, 400, 100);
    saveScreenshot(drawn, "mixed_word");
    saveScreenshot(plain, "mixed_word_plain");
    saveScreenshot(asBefore, "mixed_word_latin1");
    const int ink = inkCount(plain);
    ASSERT_GT(ink, 300);
    EXPECT_LT(lintora::test::strayInk(drawn, plain), ink / 50);
    EXPECT_GT(lintora::test::strayInk(asBefore, plain), ink / 10);
}

TEST(QtDrawTarget, TextIsDrawnFromTheTopOfItsCell)
{
    QImage image = blankImage(300, 120);
    QtDrawTarget dc(&image);
    const LOGFONTA font = logFont("Arial", -40);
    dc.drawText(font, 20, 30, Black, cp1251("ШЕ"));
    dc.finish();
    const QRect ink = inkBox(image);
    const QFontMetrics m(qFontForLogFont(font));
    // Capitals stand on the baseline, one ascent below the top of the cell.
    EXPECT_NEAR(ink.bottom(), 30 + m.ascent(), 2);
    EXPECT_NEAR(ink.left(), 20, 5);
    EXPECT_GE(ink.top(), 30);
}

TEST(QtDrawTarget, HebrewIsDrawnInStoredOrder)
{
    // Alef, then a wide Shin: stored order, left to right, as conversion left it.
    const QByteArray alef = "\xE0";
    const QByteArray shin = "\xF9";
    const LOGFONTA font = logFont("Arial", -60, 177);
    QtDrawTarget measure;
    const int alefWidth = measure.measureText(font, alef).width();

    QImage pair = blankImage(300, 100);
    QImage single = blankImage(300, 100);
    {
        QtDrawTarget dc(&pair);
        dc.drawText(font, 10, 10, Black, alef + shin);
        QtDrawTarget dc2(&single);
        dc2.drawText(font, 10, 10, Black, alef);
    }
    saveScreenshot(pair, "hebrew_order");
    // The left part of the pair is the alef alone.
    int differing = 0;
    int inkedLeft = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 10 + alefWidth - 1; ++x) {
            inkedLeft += inked(pair.pixel(x, y)) ? 1 : 0;
            differing += inked(pair.pixel(x, y)) != inked(single.pixel(x, y)) ? 1 : 0;
        }
    EXPECT_GT(inkedLeft, 50);
    EXPECT_LT(differing, inkedLeft / 10);
}

TEST(QtDrawTarget, EachRoutineDrawsWhereItsLinesAre)
{
    const int w = 400;
    const int h = 200;
    const int gap = 12;
    const int step = 40;
    TDisplaySettings s = makeSettings("Arial", -24, 204, 0x0101);
    s.LineCount = 3;
    auto state = std::make_unique<TLayoutState>();
    Tstroki& lines = state->Lines;
    QImage image = blankImage(w, h);
    QtDrawTarget dc(&image);
    auto clear = [&] {
        dc.finish();
        image.fill(Qt::white);
    };
    auto measured = [&](const char* utf8) {
        const QByteArray t = cp1251(utf8);
        QSize size;
        MeasureLine(dc, gap, t, s, size);
        return TStroka{size.height(), size.width(), t};
    };

    // A unit too wide for one line wraps into centred lines.
    clear();
    lines.count = LayoutWords(lines, cp1251("Быстрое чтение тренирует внимание и память"), dc, w, s);
    DrawUnit(lines, dc, w, h, s, gap, step);
    dc.finish();
    saveScreenshot(image, "unit_wrapped");
    QRect ink = inkBox(image);
    EXPECT_GT(ink.height(), step + 10);
    EXPECT_NEAR(ink.left() + ink.width() / 2.0, w / 2.0, 40);
    EXPECT_NEAR(ink.top() + ink.height() / 2.0, h / 2.0, 8);

    // Scrolling up: line 1, the active one, is lowest.
    ClearLines(lines);
    for (const char* t : {"третья строка", "вторая строка", "первая строка"})
        PushLine(lines, measured(t));
    clear();
    DrawScrollUp(lines, dc, w, h, s, gap, step);
    dc.finish();
    saveScreenshot(image, "scroll_up");
    const QRect active = inkBox(image, reddish);
    ink = inkBox(image);
    ASSERT_FALSE(active.isEmpty());
    EXPECT_NEAR(active.bottom(), ink.bottom(), 1);
    EXPECT_GT(active.top(), ink.top() + 2 * step - 10);

    // Scrolling down: line 1 on top.
    clear();
    DrawScrollDown(lines, dc, w, h, s, gap, step);
    dc.finish();
    saveScreenshot(image, "scroll_down");
    EXPECT_NEAR(inkBox(image, reddish).top(), inkBox(image).top(), 1);

    // A page: the current line is the active one.
    ClearLines(lines);
    AppendToLine(lines, cp1251("страница"), measured("страница"));
    NextPageLine(lines, cp1251("вторая"), measured("вторая"), s.LineCount);
    s.Alignment = 0x0000;
    clear();
    DrawPage(lines, dc, w, h, s, gap, step);
    dc.finish();
    saveScreenshot(image, "page");
    const QRect second = inkBox(image, reddish);
    ASSERT_FALSE(second.isEmpty());
    EXPECT_GE(second.top(), step);
    EXPECT_LT(second.top(), 2 * step);
    EXPECT_LT(inkBox(image).top(), step);

    // Running words: side by side, centred vertically.
    ClearLines(lines);
    for (const char* t : {"бегущая", "строка", "слов"}) {
        const TStroka e = measured(t);
        AddLine(lines, e.text, e.width, e.height);
    }
    clear();
    DrawRunningWords(lines, dc, w, h, s, gap, step);
    dc.finish();
    saveScreenshot(image, "running_words");
    ink = inkBox(image);
    EXPECT_LT(ink.left(), 5);
    EXPECT_NEAR(ink.right(), TotalWidth(lines, gap) - gap, 3);
    EXPECT_NEAR(ink.top() + ink.height() / 2.0, h / 2.0, 8);

    // Running characters, each with its tag; a Latin and a Hebrew one among them.
    QByteArray running;
    for (char c : cp1251("бег строки"))
        running += "#&002" + QByteArray(1, c);
    running += "#&001Q#&003\xE0";
    QSize size;
    MeasureTaggedLine(dc, gap, running, s, size);
    lines.entry(RunningCharsEntry) = TStroka{size.height(), size.width(), running};
    clear();
    DrawRunningChars(lines, dc, w, h, s, gap);
    dc.finish();
    saveScreenshot(image, "running_chars");
    ink = inkBox(image);
    EXPECT_NEAR(ink.left(), 5, 3);
    EXPECT_NEAR(ink.right(), 5 + size.width(), 4);

    // The blank display: only the background.
    clear();
    DrawBlank(dc, w, h, s, gap, step);
    dc.finish();
    EXPECT_TRUE(inkBox(image).isEmpty());
}
