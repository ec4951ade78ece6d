// The main window on a real X server, looked at in screenshots (build/screenshots/): the start
// page, the reading area after the start page's "X", a margin dragged to nothing.
#include "apptestkit.h"
#include "startpagecheck.h"
#include "testutil.h"
#include "ui_tmflintora.h"

#include "app/mainwindow/tmflintora.h"
#include "engine/controls/lqbutton.h"
#include "engine/display/videopanel.h"
#include "platform/color.h"
#include "services/language/translateform.h"

#include <QApplication>
#include <QCursor>
#include <QScreen>
#include <QSplitter>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace lintora::test;

namespace {

QImage shoot(TMFLintora&, const char* name)
{
    return saveScreen(QStringLiteral(LINTORA_SCREENSHOT_DIR "/") + QString::fromLatin1(name));
}

QColor pixelAt(const QImage& shot, QWidget* widget, QPoint local)
{
    return shot.pixelColor(widget->mapToGlobal(local));
}


}

TEST(MainWindowOnScreen, StartPageThenReadingAreaThenAMarginOfOnePixel)
{
    OwnDataFolder data;
    TMFLintora w(true);
    w.show();
    QCursor::setPos(w.screen()->geometry().bottomRight());
    settle();
    Ui::TMFLintora& ui = w.form();
    EXPECT_EQ(w.geometry(), w.screen()->availableGeometry());

    // The silver start page in the middle, the ten command buttons down the left.
    const QImage start = shoot(w, "mainwindow_start_page.png");
    expectBigStartButtons(start, w.mapToGlobal(QPoint(0, 0)), w, *ui.Panel17,
                          {ui.SpeedButton8, ui.SpeedButton9, ui.SpeedButton10, ui.SpeedButton11});
    EXPECT_EQ(ui.Panel17->x(), (ui.Panel16->width() - 600) / 2);
    EXPECT_EQ(ui.Panel17->y(), (ui.Panel16->height() - 600) / 2);
    EXPECT_EQ(pixelAt(start, ui.Panel17, QPoint(4, 4)), QColor(192, 192, 192));
    const QPoint centre = ui.Panel17->mapTo(&w, ui.Panel17->rect().center());
    EXPECT_NEAR(centre.x(), ui.Panel16->mapTo(&w, ui.Panel16->rect().center()).x(), 1);
    EXPECT_NEAR(centre.y(), ui.Panel16->mapTo(&w, ui.Panel16->rect().center()).y(), 1);
    for (TLqButton* b : ui.Panel4->findChildren<TLqButton*>()) {
        SCOPED_TRACE(b->objectName().toStdString());
        EXPECT_TRUE(b->isVisible());
        EXPECT_LT(b->mapTo(&w, QPoint(0, 0)).x(), 137);
        EXPECT_NE(pixelAt(start, b, b->rect().center()), QColor(255, 255, 255));
    }
    EXPECT_EQ(ui.Panel4->findChildren<TLqButton*>().size(), 10);

    // "X": the reading area, in the colour of the display.
    ui.SpeedButton12->click();
    settle();
    const QImage reading = shoot(w, "mainwindow_reading_area.png");
    EXPECT_TRUE(ui.Panel16->isHidden());
    EXPECT_EQ(ui.Panel6->palette().color(QPalette::Window), QColor(0, 64, 128));
    const QColor display = lintora::platform::toQColor(ui.VideoPanel1->Settings().ColorPanel);
    EXPECT_EQ(pixelAt(reading, ui.VideoPanel1, ui.VideoPanel1->rect().center()), display);
    EXPECT_EQ(pixelAt(reading, ui.Panel6, QPoint(ui.Panel6->width() / 2, 0)), display);

    // A margin dragged to nothing stays one pixel wide, and so it is stored.
    dragSplitterHandle(ui.Splitter2, 1, 2000);
    settle();
    shoot(w, "mainwindow_margin_dragged.png");
    EXPECT_EQ(ui.Panel8->width(), 1);
    w.close();
    EXPECT_EQ(intAt(readBytes(data.file(QStringLiteral("ssread.dat"))), 116, 4), 1);
}

// Translated through the language library, the start page's captions and explanations stay whole.
TEST(MainWindowOnScreen, StartPageInTheSecondLanguage)
{
    OwnDataFolder data;
    SecondLanguage language;
    ASSERT_TRUE(language.loaded());
    TMFLintora w(true);
    TranslateForm(&w);
    w.show();
    QCursor::setPos(w.screen()->geometry().bottomRight());
    settle();
    Ui::TMFLintora& ui = w.form();
    EXPECT_EQ(ui.SpeedButton10->text(), QString::fromUtf8("Помощник"));
    const QImage start = shoot(w, "mainwindow_start_page_bg.png");
    expectBigStartButtons(start, w.mapToGlobal(QPoint(0, 0)), w, *ui.Panel17,
                          {ui.SpeedButton8, ui.SpeedButton9, ui.SpeedButton10, ui.SpeedButton11});
}
