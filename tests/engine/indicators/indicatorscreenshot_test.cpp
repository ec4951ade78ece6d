/*
 * Builds a real top-level window holding a speed panel, a value chooser, a lamp, image and caption
 * buttons, a two-line static text and a pie indicator, then shows it on an X server. Once the
 * window is exposed it grabs the window's pixels, saves a normal and a three-times enlarged PNG,
 * and checks a few pixel colours the server really shows. buttonImage paints the skin images for
 * the image buttons, and waitForExposure blocks until the native window can be grabbed.
 */
#include "engine/indicators/doleyindicator.h"
#include "engine/controls/imagelist.h"
#include "engine/controls/lqbutton.h"
#include "engine/indicators/mainindicators.h"
#include "engine/controls/mystatictext.h"
#include "platform/color.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include <gtest/gtest.h>

using lintora::platform::RGBColor;

namespace {

// A skinned button image: a rounded plate with a symbol; the "enabled" one is brighter.
QImage buttonImage(QSize size, bool hover, int symbol)
{
    // Premultiplied ARGB filled with transparent keeps the corners outside the rounded plate
    // see-through.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    QLinearGradient plate(0, 0, 0, size.height());
    plate.setColorAt(0, hover ? QColor(120, 190, 255) : QColor(90, 120, 160));
    plate.setColorAt(1, hover ? QColor(20, 90, 200) : QColor(40, 60, 90));
    p.setPen(QColor(20, 30, 50));
    p.setBrush(plate);
    // Insetting by 1.5 keeps the one-pixel pen inside the image on pixel centres; for 101x40 the
    // plate runs from 1.5 to 99.5 across and 1.5 to 38.5 down.
    p.drawRoundedRect(QRectF(1.5, 1.5, size.width() - 3, size.height() - 3), 6, 6);
    p.setPen(QPen(Qt::white, 2));
    p.setBrush(Qt::NoBrush);
    // Both symbols are centred here: 0 draws a triangle reaching 6 to the left and 8 to the right,
    // and any other value draws a 14x14 square.
    const QPointF c(size.width() / 2.0, size.height() / 2.0);
    if (symbol == 0)
        p.drawPolygon(QPolygonF({c + QPointF(-6, -8), c + QPointF(8, 0), c + QPointF(-6, 8)})); // play
    else
        p.drawRect(QRectF(c.x() - 7, c.y() - 7, 14, 14)); // stop
    return image;
}

// Pumps events for up to 5 s until the native window reports exposed, then runs 20 more short
// rounds, and returns the exposure state as it stands at the end.
bool waitForExposure(QWidget& w)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 5000) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        // windowHandle() can be null until the native window is created, so it is checked before
        // use.
        if (w.windowHandle() && w.windowHandle()->isExposed())
            break;
    }
    // Let the first paints land on the server.
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    return w.windowHandle() && w.windowHandle()->isExposed();
}

}

TEST(IndicatorScreenshot, ConfiguredControlsInARealWindow)
{
    // Grabbing the window needs the xcb platform; under any other platform the test is skipped
    // rather than failed.
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs an X server";

    QWidget window;
    window.setObjectName(QStringLiteral("IndicatorTestWindow"));
    window.setWindowTitle(QStringLiteral("Indicators"));
    window.setFixedSize(420, 200);
    window.setAutoFillBackground(true);
    QPalette pal = window.palette();
    pal.setColor(QPalette::Window, QColor(0, 64, 128));
    window.setPalette(pal);

    TPanelShowSpeed* panel = lintora::engine::createPanelShowSpeed1(&window);
    panel->move(10, 24);
    panel->SetIndicatorValueMax(12300);
    // 6150 is half of the 12300 maximum, which is why the volume bar is expected lit at x=3 and
    // unlit at x=60.
    panel->SetIndicatorValue(6150);
    panel->SetSpeedValue(2250);
    panel->SetPeriodTime(83.0 / 86400.0);
    panel->GetLqzTimerIndicator()->TimerTick();

    TValueSpeed* chooser = lintora::engine::createValueSpeed1(&window);
    chooser->move(150, 24);
    chooser->SetValue(200);

    TSvetoDiod* lamp = lintora::engine::createSvetoDiod1(&window);
    lamp->move(330, 28);
    lamp->SetEnabledSVD(true);

    // Four images are added in pairs per symbol, hover then plain, so indices 0 and 1 are the play
    // plates and 2 and 3 the stop plates.
    auto* images = new TImageList(QSize(101, 40), &window);
    for (int symbol : {0, 1}) {
        images->Add(buttonImage(QSize(101, 40), true, symbol));
        images->Add(buttonImage(QSize(101, 40), false, symbol));
    }
    int x = 150;
    for (int i = 0; i < 2; ++i) {
        auto* button = new TLqButton(&window);
        button->setObjectName(QStringLiteral("LqButton_%1").arg(i + 1));
        button->setGeometry(x, 60, 100, 37);
        button->SetImageList(images);
        // Button i takes 2i as its enabled image and 2i+1 as its disabled one; for i=1 that is 2
        // and 3, and the shown index is 3.
        button->SetIndexEnabled(2 * i);
        button->SetIndexDisabled(2 * i + 1);
        button->SetImageIndex(2 * i + (i == 0 ? 0 : 1)); // the first as under the mouse
        button->SetBEnabled(true);
        x += 110;
    }
    // These caption buttons get no image list and are laid 85 px apart from x=150, with bold white
    // text set before the caption.
    const char* captions[] = {"Файл", "Текст", "Настройки"};
    x = 150;
    for (const char* caption : captions) {
        auto* button = new TLqButton(&window);
        button->setGeometry(x, 110, 80, 22);
        QFont bold = button->font();
        bold.setBold(true);
        button->setFont(bold);
        QPalette bp = button->palette();
        bp.setColor(QPalette::ButtonText, Qt::white);
        button->setPalette(bp);
        button->SetCaption(QString::fromUtf8(caption));
        x += 85;
    }

    auto* text = new TMyStaticText(&window);
    text->setGeometry(10, 110, 120, 73);
    text->SetAlignment(TMyStaticText::taLeftJustify);
    text->SetLCaption({QString::fromUtf8("Минимальный результат"), QString::fromUtf8("чтения текста")});

    auto* pie = new TDoleyIndicator(&window);
    pie->setGeometry(150, 140, 40, 40);
    pie->SetColor(RGBColor(255, 255, 255));
    pie->SetColorOff(RGBColor(228, 228, 228));
    pie->SetColorOn(RGBColor(0, 128, 255));
    pie->SetValueR(40);
    pie->SetAlfa1(0);
    pie->SetAlfa2(120);

    window.show();
    ASSERT_TRUE(waitForExposure(window));

    // Exposure comes before the server has every child painted; on a loaded machine that can take
    // a while, so grab until the speed column shows (or a deadline passes).
    QImage shot;
    TSpeedIndicator* speed = panel->GetSpeedIndicator();
    // The probe is the speed column's cell row at y=1+3*9=28, mapped into window coordinates to
    // match the grabbed image.
    const QPoint probe = speed->mapTo(&window, QPoint(20, 1 + 3 * 9));
    QElapsedTimer waited;
    waited.start();
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        shot = window.screen()->grabWindow(window.winId()).toImage();
    } while (!shot.isNull() && QColor(shot.pixel(probe)) != QColor(0, 128, 255) && waited.elapsed() < 10000);
    ASSERT_FALSE(shot.isNull());
    // LINTORA_SCREENSHOT_DIR must expand to a string literal, since QStringLiteral only takes
    // literals.
    const QString dir = QStringLiteral(LINTORA_SCREENSHOT_DIR);
    ASSERT_TRUE(QDir().mkpath(dir));
    ASSERT_TRUE(shot.save(dir + QStringLiteral("/indicators.png")));
    // FastTransformation scales without smoothing, so each pixel becomes a plain 3x3 block that
    // keeps its exact colour.
    ASSERT_TRUE(shot.scaled(shot.size() * 3, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                    .save(dir + QStringLiteral("/indicators_x3.png")));

    // What the server shows: the lit bottom cells of the speed column, the unlit top ones, the
    // half-filled volume bar and the lamp.
    const auto at = [&](QWidget* w, int px, int py) {
        // mapTo turns child coordinates into window coordinates, the space the grabbed image uses.
        return QColor(shot.pixel(w->mapTo(&window, QPoint(px, py))));
    };
    // Rows 1+3k with k=9 and 7 are lit and k=6 and 0 unlit, so the lit cells end between rows 6
    // and 7 from the top.
    EXPECT_EQ(at(speed, 20, 1 + 3 * 9), QColor(0, 128, 255));
    EXPECT_EQ(at(speed, 20, 1 + 3 * 7), QColor(0, 128, 255));
    EXPECT_EQ(at(speed, 20, 1 + 3 * 6), QColor(243, 243, 243));
    EXPECT_EQ(at(speed, 20, 1), QColor(243, 243, 243));
    TLineIndicator* line = panel->GetLineIndicator();
    EXPECT_EQ(at(line, 3, 7), QColor(0, 128, 255));
    EXPECT_EQ(at(line, 60, 7), QColor(228, 228, 228));
    EXPECT_EQ(at(chooser, 68, 3), QColor(255, 0, 0));
}
