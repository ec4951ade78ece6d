/*
 * Tests the engine's small controls through off-screen rendering and direct mouse events. It
 * covers the TValueSpeed chooser with its two rows of cells, the blinking TSvetoDiod lamp,
 * TLqButton's hover and click images, line breaking and row layout in TMyStaticText, and the end
 * points and colours of TDoleyIndicator. Widgets are drawn with renderToImage and checked at
 * single pixels. Events go straight to a widget through QApplication::sendEvent, so no widget
 * needs to be shown.
 */
#include "engine/indicators/doleyindicator.h"
#include "engine/controls/imagelist.h"
#include "engine/indicators/indicatorpictures.h"
#include "engine/controls/lqbutton.h"
#include "engine/indicators/mainindicators.h"
#include "engine/controls/mystatictext.h"
#include "engine/controls/paintutil.h"
#include "engine/indicators/svetodiod.h"
#include "engine/controls/valuespeed.h"
#include "platform/color.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <vector>

using lintora::engine::renderToImage;
using lintora::platform::RGBColor;

namespace {

// Colour at one pixel; QColor built from a QRgb ignores alpha, so comparisons with opaque colours
// hold for premultiplied images.
QColor pixel(const QImage& image, int x, int y)
{
    return QColor(image.pixel(x, y));
}

// Delivers a mouse event at pos in widget coordinates. A press carries its button in the buttons
// set, a release carries no buttons, and a move reports no button.
void sendMouse(QWidget& w, QEvent::Type type, QPoint pos, Qt::MouseButton button = Qt::LeftButton)
{
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::MouseButtons();
    QMouseEvent e(type, QPointF(pos), w.mapToGlobal(QPointF(pos)), type == QEvent::MouseMove ? Qt::NoButton : button,
                  buttons, Qt::NoModifier);
    QApplication::sendEvent(&w, &e);
}

// A click is a press followed by a release at the same point.
void clickAt(QWidget& w, QPoint pos)
{
    sendMouse(w, QEvent::MouseButtonPress, pos);
    sendMouse(w, QEvent::MouseButtonRelease, pos);
}

// One-colour image in premultiplied ARGB, used to fill image lists.
QImage solid(QSize size, QColor color)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

}

TEST(ValueSpeed, PressChoosesValueAndCells)
{
    // The chooser is built at 168 by 21 and owned by the test.
    std::unique_ptr<TValueSpeed> chooser(lintora::engine::createValueSpeed1(nullptr));
    ASSERT_EQ(chooser->size(), QSize(168, 21));
    std::vector<std::tuple<QObject*, int, int, int>> events;
    int clicks = 0;
    chooser->OnClickValueSpeed = [&](QObject* s, int v, int p1, int p2) { events.emplace_back(s, v, p1, p2); };
    chooser->OnClick = [&](QObject* s) {
        EXPECT_EQ(s, chooser.get());
        ++clicks;
    };
    TSizesIndicatori& row1 = *chooser->GetSizesIndicatori1();
    TSizesIndicatori& row2 = *chooser->GetSizesIndicatori2();

    // x is the press position on the chooser's screen widget, and the other three fields are what
    // the event reports. A stored active cell is never below 1, so a reported 0 is checked as 1.
    struct Case {
        int x;
        int value;
        int cell1;
        int cell2;
    } cases[] = {
        {84, 200, 3, 13},
        {3, 7, 0, 0}, // left of both rows' first cells: event 0, stored 1
        {0, 0, 0, 0},
        {167, 398, 6, 25},
        {7, 16, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        events.clear();
        clicks = 0;
        clickAt(*chooser->screene(), QPoint(c.x, 10));
        ASSERT_EQ(events.size(), 1u);
        // The sender is the chooser itself, not the screen widget that got the press.
        EXPECT_EQ(events[0], std::make_tuple(static_cast<QObject*>(chooser.get()), c.value, c.cell1, c.cell2));
        EXPECT_EQ(chooser->GetValue(), c.value);
        EXPECT_EQ(row1.GetActiveElement(), std::max(1, c.cell1));
        EXPECT_EQ(row2.GetActiveElement(), std::max(1, c.cell2));
        EXPECT_EQ(clicks, 1);
    }

    // Right button: nothing chosen.
    events.clear();
    // A right-button press produces no choose event.
    sendMouse(*chooser->screene(), QEvent::MouseButtonPress, QPoint(50, 10), Qt::RightButton);
    EXPECT_TRUE(events.empty());

    // After the press at 84: the third big cell is red, cell 13 of the small row yellow.
    clickAt(*chooser->screene(), QPoint(84, 10));
    const QImage image = renderToImage(*chooser);
    const QColor red(255, 0, 0), yellow(255, 255, 0), black(0, 0, 0), grey(128, 128, 128);
    EXPECT_EQ(pixel(image, 68, 3), red);   // row 1, cell 3 at x 66..70
    EXPECT_EQ(pixel(image, 38, 3), black); // row 1, cell 2
    EXPECT_EQ(pixel(image, 79, 5), yellow); // row 2, cell 13 at x 79..80
    EXPECT_EQ(pixel(image, 73, 6), grey);   // row 2, cell 12
}

TEST(ValueSpeed, SettingValueMarksCellsWithoutEvent)
{
    std::unique_ptr<TValueSpeed> chooser(lintora::engine::createValueSpeed1(nullptr));
    int events = 0;
    chooser->OnClickValueSpeed = [&](QObject*, int, int, int) { ++events; };
    // SetValue marks cells from value against max without firing OnClickValueSpeed. A max of 0 or
    // less leaves both rows at cell 1. A value far above max is held at the last cells, 6 and 25,
    // while GetValue still returns it unchanged.
    struct Case {
        int max;
        int value;
        int cell1;
        int cell2;
    } cases[] = {{401, 100, 2, 6}, {401, 401, 6, 25}, {401, 0, 1, 1}, {0, 100, 1, 1}, {-4, 100, 1, 1},
                 {401, 2000000000, 6, 25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        chooser->SetMax(c.max);
        chooser->SetValue(c.value);
        EXPECT_EQ(chooser->GetValue(), c.value);
        EXPECT_EQ(chooser->GetSizesIndicatori1()->GetActiveElement(), c.cell1);
        EXPECT_EQ(chooser->GetSizesIndicatori2()->GetActiveElement(), c.cell2);
    }
    EXPECT_EQ(events, 0);

    chooser->SetMax(401);
    chooser->SetValue(100);
    const QImage image = renderToImage(*chooser);
    EXPECT_EQ(pixel(image, 38, 3), QColor(255, 0, 0)); // row 1, cell 2 at x 36..40
    EXPECT_EQ(pixel(image, 8, 3), QColor(0, 0, 0));    // row 1, cell 1
}

TEST(ValueSpeed, RowSettingsAreClampedToTheChooser)
{
    TValueSpeed chooser;
    chooser.resize(168, 21);
    TSizesIndicatori& row = *chooser.GetSizesIndicatori1();
    // Each case calls one setter through a member pointer and reads the value back. Positions and
    // sizes are clamped to the 168 by 21 chooser and at 0, and count, interval and active cell to
    // at least 1. In-range values are kept.
    struct Case {
        const char* name;
        void (TSizesIndicatori::*set)(int);
        int (TSizesIndicatori::*get)() const;
        int value;
        int held;
    } cases[] = {
        {"VPosition above height", &TSizesIndicatori::SetVPosition, &TSizesIndicatori::GetVPosition, 50, 21},
        {"VPosition negative", &TSizesIndicatori::SetVPosition, &TSizesIndicatori::GetVPosition, -1, 0},
        {"HPosition above width", &TSizesIndicatori::SetHPosition, &TSizesIndicatori::GetHPosition, 500, 168},
        {"ElementHeight", &TSizesIndicatori::SetElementHeight, &TSizesIndicatori::GetElementHeight, 22, 21},
        {"ElementWidth", &TSizesIndicatori::SetElementWidth, &TSizesIndicatori::GetElementWidth, -3, 0},
        {"ElementCount 0", &TSizesIndicatori::SetElementCount, &TSizesIndicatori::GetElementCount, 0, 1},
        {"ElementInterval negative", &TSizesIndicatori::SetElementInterval, &TSizesIndicatori::GetElementInterval, -6, 1},
        {"ActiveElement 0", &TSizesIndicatori::SetActiveElement, &TSizesIndicatori::GetActiveElement, 0, 1},
        {"ActiveElement kept", &TSizesIndicatori::SetActiveElement, &TSizesIndicatori::GetActiveElement, 9, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        (row.*c.set)(c.value);
        EXPECT_EQ((row.*c.get)(), c.held);
    }
    // A chooser without a size draws nothing and divides by nothing.
    TValueSpeed empty;
    empty.resize(0, 0);
    empty.SetMax(401);
    // A press on a zero-width chooser leaves the value at 0.
    empty.MouseDownAt(5);
    EXPECT_EQ(empty.GetValue(), 0);
}

TEST(SvetoDiod, BlinksWhileSwitchedOn)
{
    // The preset lamp is 18 by 12 with a running one-second timer, and its two images differ at
    // the sampled point (9, 6).
    std::unique_ptr<TSvetoDiod> lamp(lintora::engine::createSvetoDiod1(nullptr));
    ASSERT_EQ(lamp->size(), QSize(18, 12));
    EXPECT_TRUE(lamp->GetEnabledTimer());
    EXPECT_EQ(lamp->GetIntervalTimer(), 1000);
    TImageList* images = lamp->GetImageList();
    ASSERT_NE(images, nullptr);
    const QColor atRest = pixel(images->GetImage(0), 9, 6);
    const QColor lit = pixel(images->GetImage(1), 9, 6);
    ASSERT_NE(atRest, lit);
    const auto shown = [&] { return pixel(renderToImage(*lamp), 9, 6); };
    EXPECT_EQ(shown(), atRest);

    // Switching on shows image 1 at once; each TimerTick then toggles between 0 and 1.
    lamp->SetEnabledSVD(true);
    EXPECT_EQ(lamp->GetIndexImage(), 1);
    EXPECT_EQ(shown(), lit) << "image 1 at once";
    for (int expected : {0, 1, 0, 1}) {
        lamp->TimerTick();
        EXPECT_EQ(lamp->GetIndexImage(), expected);
        EXPECT_EQ(shown(), expected ? lit : atRest);
    }
    // Switched off, the lamp shows image 0 and ticks leave it there.
    lamp->SetEnabledSVD(false);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(lamp->GetIndexImage(), 0);
        EXPECT_EQ(shown(), atRest);
        lamp->TimerTick();
    }

    // An index outside the list shows no image: only the panel behind it.
    lamp->SetColor(RGBColor(10, 200, 10));
    lamp->SetIndexImage(7);
    EXPECT_EQ(shown(), QColor(10, 200, 10));
    // Without a list the lamp keeps the image it had.
    lamp->SetIndexImage(1);
    lamp->SetImageList(nullptr);
    lamp->SetIndexImage(0);
    EXPECT_EQ(shown(), lit);
}

TEST(LqButton, HoverAndClickFollowBEnabled)
{
    // Image 0 is red and image 1 green; the button rests on image 1.
    TImageList images(QSize(20, 10));
    images.Add(solid(QSize(20, 10), Qt::red));   // 0: enabled (mouse over)
    images.Add(solid(QSize(20, 10), Qt::green)); // 1: disabled (at rest)
    struct Case {
        bool bEnabled;
        QColor hovered;
        int clicks;
        int stops;
    } cases[] = {{false, Qt::green, 0, 1}, {true, Qt::red, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bEnabled);
        TLqButton button;
        button.resize(40, 20);
        button.SetImageList(&images);
        button.SetIndexEnabled(0);
        button.SetIndexDisabled(1);
        button.SetImageIndex(1);
        button.SetBEnabled(c.bEnabled);
        int clicks = 0, stops = 0;
        button.OnClick = [&](QObject* s) {
            EXPECT_EQ(s, &button);
            ++clicks;
        };
        button.OnStopClick = [&](QObject* s) {
            EXPECT_EQ(s, &button);
            ++stops;
        };
        // Sampled at the centre of the 40 by 20 button, which the glyph covers.
        const auto glyphColor = [&] { return pixel(renderToImage(button), 20, 10); };
        EXPECT_EQ(glyphColor(), QColor(Qt::green));

        sendMouse(button, QEvent::MouseMove, QPoint(20, 10));
        EXPECT_EQ(glyphColor(), c.hovered);
        clickAt(button, QPoint(20, 10));
        EXPECT_EQ(clicks, c.clicks);
        EXPECT_EQ(stops, c.stops);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&button, &leave);
        EXPECT_EQ(button.GetImageIndex(), 1);
        EXPECT_EQ(glyphColor(), QColor(Qt::green));
    }
}

TEST(LqButton, GlyphFollowsTheImageList)
{
    TImageList images(QSize(20, 10));
    images.Add(solid(QSize(20, 10), Qt::blue));
    TLqButton button;
    button.resize(40, 20);
    // Without a list the index is stored only.
    button.SetImageIndex(0);
    EXPECT_TRUE(button.glyph().isNull());
    // Setting the list alone keeps the glyph until the index is set or read.
    button.SetImageList(&images);
    EXPECT_TRUE(button.glyph().isNull());
    EXPECT_EQ(button.GetImageIndex(), 0);
    EXPECT_EQ(pixel(renderToImage(button), 20, 10), QColor(Qt::blue));
    // An index beyond the list draws nothing.
    button.SetImageIndex(5);
    EXPECT_TRUE(button.glyph().isNull());
    const QImage image = renderToImage(button);
    // Every pixel must be fully transparent, so the button paints no background of its own either.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ASSERT_EQ(qAlpha(image.pixel(x, y)), 0) << x << "," << y;
}

TEST(MyStaticText, LineBreakingKeepsEveryCharacter)
{
    // Fixed metrics: 7 pixels per character.
    const auto measure = [](const QString& s) { return static_cast<int>(s.size()) * 7; };
    const QString blanks20(20, QLatin1Char(' '));
    // Worked case: at 7 pixels a character, 96 pixels hold 13 characters. "Минимальный " (12
    // characters, 84 pixels) fits and the next word starts a new piece. Twenty blanks split into
    // 13 and 7.
    struct Case {
        const char* name;
        QString line;
        int width;
        QStringList pieces; // empty: check the invariants only
    } cases[] = {
        {"two words", QString::fromUtf8("Минимальный результат"), 96,
         {QString::fromUtf8("Минимальный "), QString::fromUtf8("результат")}},
        {"narrow line whole", QStringLiteral("short"), 96, {QStringLiteral("short")}},
        {"empty line", QString(), 96, {QString()}},
        {"blanks only", blanks20, 96, {QString(13, QLatin1Char(' ')), QString(7, QLatin1Char(' '))}},
        {"no blank", QStringLiteral("abcdefghijklmnopqrstuvwxyz"), 96, {QStringLiteral("abcdefghijklmnopqrstuvwxyz")}},
        {"long word then short", QStringLiteral("abcdefghijklmnopq rs tu"), 96,
         {QStringLiteral("abcdefghijklmnopq "), QStringLiteral("rs tu")}},
        {"many short words", QStringLiteral("a b c d e f g h i j k l m n o p q r s t u v"), 96, {}},
        {"doubled and trailing blanks", QStringLiteral("one  two   three    four     five  "), 60, {}},
        {"leading blanks", QStringLiteral("     indented words that wrap"), 50, {}},
        {"zero width", QStringLiteral("any text at all"), 0, {}},
        {"negative width", QStringLiteral("x y"), -5, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList pieces = lintora::engine::breakLine(c.line, c.width, measure);
        // Whatever the width, joining the pieces gives the line back unchanged.
        EXPECT_EQ(pieces.join(QString()), c.line);
        if (!c.pieces.isEmpty()) {
            EXPECT_EQ(pieces, c.pieces);
        }
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            // Only a lone piece may be empty, as for an empty line.
            if (pieces.size() > 1) {
                EXPECT_FALSE(pieces[i].isEmpty()) << i;
            }
            // A piece that is not narrower than the width is a single word with its blank.
            if (measure(pieces[i]) >= c.width && i + 1 < pieces.size()) {
                EXPECT_EQ(pieces[i].indexOf(QLatin1Char(' ')), pieces[i].size() - 1) << i;
            }
        }
    }
}

TEST(MyStaticText, RowsFollowAlignmentAndCaption)
{
    // A centred layout with a non-empty Caption draws no rows; every other case lays out the
    // LCaption lines.
    struct Case {
        TMyStaticText::TAlignment alignment;
        bool caption;
        bool drawn;
    } cases[] = {
        {TMyStaticText::taLeftJustify, false, true}, {TMyStaticText::taRightJustify, false, true},
        {TMyStaticText::taCenter, false, true},      {TMyStaticText::taLeftJustify, true, true},
        {TMyStaticText::taRightJustify, true, true}, {TMyStaticText::taCenter, true, false},
    };
    const QString line = QString::fromUtf8("Минимальный результат чтения за всё время");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.alignment << " caption " << c.caption);
        TMyStaticText text;
        QFont font(QStringLiteral("Tahoma"));
        font.setPixelSize(11);
        text.setFont(font);
        text.resize(96, 80);
        text.SetAlignment(c.alignment);
        text.SetCaption(c.caption ? QStringLiteral("X") : QString());
        text.SetLCaption({line, QStringLiteral("ok")});
        const QFontMetrics fm(text.font());
        const auto rows = text.layoutRows(fm);
        if (!c.drawn) {
            EXPECT_TRUE(rows.empty());
            continue;
        }
        // At an 11-pixel font the long line wraps into at least two rows within 96 pixels,
        // followed by the ok row.
        ASSERT_GE(rows.size(), 3u);
        QString joined;
        for (size_t i = 0; i < rows.size(); ++i) {
            const int w = fm.horizontalAdvance(rows[i].text);
            // Rows are 11 pixels apart from y 0. Left rows start at x 2, right rows end 2 pixels
            // before the edge, and centred rows split the spare width: a 60-pixel row starts at x
            // 18.
            EXPECT_EQ(rows[i].y, static_cast<int>(i) * 11);
            if (c.alignment == TMyStaticText::taLeftJustify)
                EXPECT_EQ(rows[i].x, 2);
            else if (c.alignment == TMyStaticText::taRightJustify)
                EXPECT_EQ(rows[i].x, 96 - w - 2);
            else
                EXPECT_EQ(rows[i].x, (96 - w) / 2);
            // Every row but the last rebuilds the long line, and the last is ok.
            if (i + 1 < rows.size())
                joined += rows[i].text;
        }
        EXPECT_EQ(joined, line);
        EXPECT_EQ(rows.back().text, QStringLiteral("ok"));
    }

    // Changes through the returned list show at the next paint.
    TMyStaticText text;
    text.resize(96, 40);
    // Appending to the list GetLCaption returns adds a row without calling a setter.
    text.GetLCaption() << QStringLiteral("added");
    EXPECT_EQ(text.layoutRows(QFontMetrics(text.font())).size(), 1u);
}

TEST(DoleyIndicator, EndPointsOfAngles)
{
    // anglePoint walks the edge of a 100 by 100 square counter-clockwise from the top centre. 45
    // is the top-left corner, 90 the left middle, 180 the bottom middle and 270 the right middle.
    // Negative angles give the top centre, and 2147483647 acts as 127, its remainder after
    // dividing by 360.
    struct Case {
        int angle;
        QPoint point;
    } cases[] = {
        {0, {50, 0}},    {-10, {50, 0}},  {30, {25, 0}},   {45, {0, 0}},     {60, {0, 25}},  {90, {0, 50}},
        {120, {0, 75}},  {150, {25, 100}}, {180, {50, 100}}, {200, {62, 100}}, {270, {100, 50}}, {300, {100, 7}},
        {340, {62, 0}},  {360, {50, 0}},  {361, {49, 0}},  {2147483647, {TDoleyIndicator::anglePoint(127, 100)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        EXPECT_EQ(TDoleyIndicator::anglePoint(c.angle, 100), c.point);
    }

    TDoleyIndicator pie;
    pie.resize(100, 100);
    // With ValueR 100 on a 100 by 100 pie, Alfa1 0 and Alfa2 90 end at the top middle and the left
    // middle.
    pie.SetValueR(100);
    pie.SetAlfa1(0);
    pie.SetAlfa2(90);
    EXPECT_EQ(pie.endPoint1(), QPoint(50, 0));
    EXPECT_EQ(pie.endPoint2(), QPoint(0, 50));
    // ValueR takes effect at the next angle.
    pie.SetValueR(40);
    EXPECT_EQ(pie.endPoint2(), QPoint(0, 50));
    pie.SetAlfa2(90);
    // Re-setting Alfa2 applies ValueR 40, giving the left middle of a 40-pixel square, (0, 20).
    EXPECT_EQ(pie.endPoint2(), QPoint(0, 20));

    pie.SetValueR(100);
    pie.SetAlfa1(0);
    pie.SetAlfa2(90);
    pie.SetColor(RGBColor(255, 255, 255));
    pie.SetColorOff(RGBColor(200, 200, 200));
    pie.SetColorOn(RGBColor(0, 0, 255));
    const QImage image = renderToImage(pie);
    EXPECT_EQ(pixel(image, 30, 30), QColor(0, 0, 255));     // the upper-left quarter
    EXPECT_EQ(pixel(image, 70, 30), QColor(200, 200, 200)); // the rest of the ellipse
    EXPECT_EQ(pixel(image, 30, 70), QColor(200, 200, 200));
    EXPECT_EQ(pixel(image, 1, 1), QColor(255, 255, 255));   // outside the ellipse
}
