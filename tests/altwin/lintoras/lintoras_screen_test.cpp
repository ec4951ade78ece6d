// lintoras's window on an X server of the test's own, looked at in screenshots
// (build/screenshots/): without a settings file; bare from a record of zeros; with menu, tool bar
// and status bar; the whole start page; the trainer's hint panel dragged with the real mouse; the
// wizard and the about window of the real commands.
#include "readingtestkit.h"
#include "startpagecheck.h"
#include "testutil.h"
#include "../../platform/toolprocess.h"
#include "ui_tmfslintora.h"

#include "altwin/lintoras/tmfslintora.h"
#include "engine/bookmarks/zakladki.h"
#include "app/settings/lqmaster.h"
#include "app/trainer/utrener.h"
#include "engine/controls/mystatictext.h"
#include "engine/display/videopanel.h"
#include "engine/indicators/panelshowspeed.h"
#include "engine/textsource/readtextfile.h"
#include "platform/codepage.h"
#include "services/language/translateform.h"
#include "services/windows/upause.h"

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <optional>

using namespace lintora::test;

namespace {

// The screen under a top-level window, saved under name.
QImage shoot(QWidget& window, const char* name)
{
    return saveScreen(QStringLiteral(LINTORA_SCREENSHOT_DIR "/") + QString::fromLatin1(name), window.frameGeometry());
}

// A pixel of a window's screenshot at a point of one of its widgets.
QColor pixelAt(const QImage& shot, QWidget& window, const QWidget* widget, QPoint local)
{
    return shot.pixelColor(widget->mapTo(&window, local));
}

// The place and size the X server gives the window, as xwininfo tells them.
QRect xGeometry(const QWidget& w)
{
    const QString out = toolOutput(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(w.winId())});
    const auto value = [&out](const char* label) {
        const QRegularExpression re(QString::fromLatin1(label) + QStringLiteral(":\\s*(-?\\d+)"));
        return re.match(out).captured(1).toInt();
    };
    return QRect(value("Absolute upper-left X"), value("Absolute upper-left Y"), value("Width"), value("Height"));
}

// A drag with the real mouse from one screen point to another.
void mouseDrag(QPoint from, QPoint to)
{
    const auto n = [](int v) { return QString::number(v); };
    toolOutput(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), n(from.x()), n(from.y()), QStringLiteral("mousedown"),
                                           QStringLiteral("1"), QStringLiteral("mousemove"), n(from.x() + (to.x() - from.x()) / 2),
                                           n(from.y() + (to.y() - from.y()) / 2), QStringLiteral("mousemove"), n(to.x()),
                                           n(to.y()), QStringLiteral("mouseup"), QStringLiteral("1")});
}

// Runs trigger; act gets the first modal window that shows meanwhile, which is closed after act
// if it still shows. False when none showed.
bool withModal(const std::function<void()>& trigger, const std::function<void(QWidget*)>& act)
{
    bool seen = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QPointer<QWidget> modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        poll.stop();
        seen = true;
        act(modal);
        if (modal && modal->isVisible())
            modal->close();
    });
    poll.start();
    trigger();
    return seen;
}

class LintorasScreen : public ::testing::Test {
protected:
    void seed(const std::function<void(TDisplaySettings&)>& change)
    {
        TDisplaySettings s = zeroSettings();
        change(s);
        put(data.file(QStringLiteral("ssread.dat")), settingsBytes(s));
    }
    // Menu, tool bar and status bar on, as bytes 14,341, 14,342 and 2 of the record say.
    static void frameOn(TDisplaySettings& s)
    {
        s.StatusIndicators = 1;
        s.Profiles[1].ShowToolBar = 1;
        s.Profiles[1].ShowMainMenu = 1;
    }
    // The frame in a 900 x 600 window whose display shows black text on white.
    static void forReading(TDisplaySettings& s)
    {
        frameOn(s);
        s.Profiles[1].Width = 900;
        s.Profiles[1].Height = 600;
        s.ColorPanel = 0xFFFFFF;
        s.Hhag = 10;
        s.Vhag = 10;
        s.Font.lfHeight = -24;
        std::strcpy(s.Font.lfFaceName, "DejaVu Sans");
    }

    OwnDataFolder data;
    QTemporaryDir texts;
};

// A first start before setup made the data folder: the window of the default settings file, with
// menu and tool bar, and so the settings that switch the frame.
TEST_F(LintorasScreen, WithoutASettingsFileTheDefaultFilesWindowWithItsFrame)
{
    TMFSLintora w(true);
    w.show();
    settle();
    EXPECT_EQ(w.frameGeometry().topLeft(), QPoint(100, 100));
    EXPECT_EQ(w.size(), QSize(800, 600));
    EXPECT_TRUE(w.menuBar()->isVisible());
    EXPECT_TRUE(w.toolPanel()->isVisible());
    shoot(w, "lintoras_first_start.png");
}

// A record of zeros: the bare window at its minimum in the corner.
TEST_F(LintorasScreen, AZeroRecordGivesTheBareWindowAtItsMinimumInTheCorner)
{
    seed([](TDisplaySettings&) {});
    TMFSLintora w(true);
    w.show();
    settle();
    EXPECT_EQ(xGeometry(w), QRect(0, 0, 750, 235));
    EXPECT_FALSE(w.menuBar()->isVisible());
    EXPECT_FALSE(w.toolPanel()->isVisible());
    EXPECT_FALSE(w.statusPanel()->isVisible());
    EXPECT_FALSE(w.Controller().Widgets().PanelShowSpeed1->isVisible());
    const QImage shot = shoot(w, "lintoras_bare.png");
    // The start page fills the window from its top edge; the card, higher than the window, is
    // reached with the scroll box's bar.
    EXPECT_EQ(w.form().Panel16->mapTo(&w, QPoint(0, 0)), QPoint(0, 0));
    EXPECT_EQ(pixelAt(shot, w, w.form().Panel16, QPoint(10, 10)), QColor(0, 64, 128));
    auto* box = w.form().Panel16->findChild<QScrollArea*>(QStringLiteral("ScrollBox1"));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->verticalScrollBar()->isVisible());
    EXPECT_GE(box->verticalScrollBar()->maximum() + box->viewport()->height(), 650);
}

TEST_F(LintorasScreen, TheMenuTheCaptionedButtonsTheStatusBarAndTheWholeGreeting)
{
    seed(frameOn);
    TMFSLintora w(true);
    w.show();
    settle();
    EXPECT_EQ(xGeometry(w), QRect(0, 0, 750, 235));
    const QImage shot = shoot(w, "lintoras_frame.png");

    QStringList menus;
    QRect before;
    for (QAction* a : w.menuBar()->actions()) {
        menus << a->text();
        const QRect at = w.menuBar()->actionGeometry(a);
        EXPECT_GE(at.left(), before.right()) << a->text().toStdString();
        before = at;
    }
    EXPECT_TRUE(w.menuBar()->isVisible());
    EXPECT_EQ(menus.join(QLatin1Char(' ')), QString::fromUtf8("Файл Текст Настройки ?"));

    // Eleven buttons side by side under the menu, 8 pixels apart after the four group ends, each
    // caption whole (the style shortens one wider than the button's inner width).
    const QStringList captions = QString::fromUtf8("Открыть Буфер Internet Поиск Закрыть Мастер Шрифт Настройки Тренер Итог Пауза")
                                     .split(QLatin1Char(' '));
    const QStringList groupEnds = QString::fromUtf8("Закрыть Мастер Настройки Тренер").split(QLatin1Char(' '));
    QList<QToolButton*> buttons;
    for (QAction* a : w.toolBar()->actions())
        if (auto* b = qobject_cast<QToolButton*>(w.toolBar()->widgetForAction(a)))
            buttons << b;
    ASSERT_EQ(buttons.size(), captions.size());
    const int frame = w.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, buttons[0]);
    for (int i = 0; i < buttons.size(); ++i) {
        QToolButton* b = buttons[i];
        SCOPED_TRACE(b->text().toStdString());
        EXPECT_EQ(b->text(), captions[i]);
        EXPECT_TRUE(b->isVisible());
        EXPECT_EQ(b->size(), QSize(62, 74));
        EXPECT_LE(b->fontMetrics().horizontalAdvance(b->text()), b->width() - 2 * frame);
        const QRect r(b->mapTo(&w, QPoint(0, 0)), b->size());
        EXPECT_GE(r.top(), w.menuBar()->geometry().bottom());
        EXPECT_LE(r.right(), w.width());
        if (i > 0) {
            const int left = buttons[i - 1]->mapTo(&w, QPoint(buttons[i - 1]->width(), 0)).x();
            const int gap = r.left() - left;
            if (groupEnds.contains(captions[i - 1]))
                EXPECT_GE(gap, 8);
            else
                EXPECT_LT(gap, 8);
            EXPECT_GE(gap, 0);
        }
        EXPECT_NE(pixelAt(shot, w, b, QPoint(31, 27)), pixelAt(shot, w, b, QPoint(1, 1))) << "no picture";
    }

    // Five panels of the status bar along the bottom edge.
    ASSERT_TRUE(w.statusPanel()->isVisible());
    EXPECT_EQ(w.statusPanel()->mapTo(&w, QPoint(0, w.statusPanel()->height())).y(), w.height());
    const int widths[5] = {300, 100, 100, 100, 100};
    int right = -1;
    for (int i = 0; i < 5; ++i) {
        QLabel* panel = w.statusLabel(i);
        EXPECT_TRUE(panel->isVisible()) << i;
        EXPECT_EQ(panel->width(), widths[i]) << i;
        EXPECT_EQ(bool(panel->alignment() & Qt::AlignRight), i >= 1 && i <= 3) << i;
        const int left = panel->mapTo(&w, QPoint(0, 0)).x();
        EXPECT_GT(left, right) << i;
        right = left + panel->width() - 1;
    }

    // The blue start page with the silver card, the greeting at its top wholly in its box:
    // nothing scrolled away, every line as wide and all lines as high as the box shows.
    Ui::TMFSLintora& ui = w.form();
    const QWidget* box = ui.Panel16->findChild<QWidget*>(QStringLiteral("ScrollBox1"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(pixelAt(shot, w, ui.Panel16, QPoint(10, 20)), QColor(0, 64, 128));
    EXPECT_EQ(ui.Panel17->y(), 5);
    EXPECT_EQ(pixelAt(shot, w, ui.Panel17, QPoint(4, 4)), QColor(192, 192, 192));
    QPlainTextEdit* memo = ui.Memo1;
    EXPECT_EQ(QFontInfo(memo->font()).pixelSize(), 19);
    EXPECT_EQ(memo->horizontalScrollBar()->value(), 0);
    EXPECT_EQ(memo->verticalScrollBar()->value(), 0);
    const QFontMetrics metrics(memo->font());
    const int margin = static_cast<int>(memo->document()->documentMargin());
    int lines = 0;
    for (QTextBlock block = memo->document()->begin(); block.isValid(); block = block.next(), ++lines)
        EXPECT_LE(metrics.horizontalAdvance(block.text()) + 2 * margin, memo->viewport()->width())
            << block.text().toStdString();
    EXPECT_EQ(lines, 4);
    EXPECT_LE(lines * metrics.lineSpacing() + 2 * margin, memo->viewport()->height());
    // The first line, "Здравствуйте!", shows in navy on the card's silver.
    const QColor navy(0, 0, 128);
    int navyPixels = 0;
    const QPoint memoAt = memo->viewport()->mapTo(&w, QPoint(0, 0));
    for (int y = margin; y < margin + metrics.lineSpacing(); ++y)
        for (int x = 0; x < memo->viewport()->width(); ++x)
            navyPixels += shot.pixelColor(memoAt + QPoint(x, y)) == navy;
    EXPECT_GT(navyPixels, 20);
    EXPECT_EQ(pixelAt(shot, w, memo->viewport(), QPoint(2, 2)), QColor(192, 192, 192));
}

TEST_F(LintorasScreen, TheWholeStartPageInALargerWindow)
{
    seed([](TDisplaySettings& s) {
        frameOn(s);
        s.Profiles[1].Width = 1000;
        s.Profiles[1].Height = 760;
    });
    TMFSLintora w(true);
    w.show();
    QCursor::setPos(w.frameGeometry().bottomRight() + QPoint(10, 10));
    settle();
    const QImage shot = shoot(w, "lintoras_start_page.png");
    Ui::TMFSLintora& ui = w.form();
    expectBigStartButtons(shot, w.geometry().topLeft() - w.frameGeometry().topLeft(), w, *ui.Panel17,
                          {ui.SpeedButton8, ui.SpeedButton9, ui.SpeedButton10, ui.SpeedButton11});
    const QWidget* view = ui.Panel16->findChild<QWidget*>(QStringLiteral("ScrollBox1"));
    ASSERT_NE(view, nullptr);
    // The card centred across, 5 pixels from the top, wholly inside the start page.
    const QRect card(ui.Panel17->mapTo(ui.Panel16, QPoint(0, 0)), ui.Panel17->size());
    EXPECT_TRUE(ui.Panel16->rect().contains(card));
    EXPECT_EQ(card.top(), 5);
    EXPECT_NEAR(card.center().x(), ui.Panel17->parentWidget()->width() / 2, 1);
    for (QWidget* part : {static_cast<QWidget*>(ui.SpeedButton8), static_cast<QWidget*>(ui.SpeedButton9),
                          static_cast<QWidget*>(ui.SpeedButton10), static_cast<QWidget*>(ui.SpeedButton11),
                          static_cast<QWidget*>(ui.Memo2), static_cast<QWidget*>(ui.SpeedButton7)}) {
        SCOPED_TRACE(part->objectName().toStdString());
        EXPECT_TRUE(part->isVisible());
        EXPECT_TRUE(QRect(QPoint(0, 0), ui.Panel17->size()).contains(QRect(part->mapTo(ui.Panel17, QPoint(0, 0)), part->size())));
    }
    EXPECT_EQ(pixelAt(shot, w, ui.Panel16, QPoint(10, 300)), QColor(0, 64, 128));
    EXPECT_EQ(pixelAt(shot, w, ui.Panel17, QPoint(10, 300)), QColor(192, 192, 192));
}

// A new user's lintoras, with the distribution's first-start settings (an 800 x 600 window with
// menu, tool bar and status bar), shows its start page whole without scrolling: the greeting, the
// four commands with their explanations, the summary of the last text and the maker's line.
class LintorasDefaultWindow : public LintorasScreen, public ::testing::WithParamInterface<bool> {};

TEST_P(LintorasDefaultWindow, TheWholeStartPageWithoutScrolling)
{
    put(data.file(QStringLiteral("ssread.dat")), readBytes(QStringLiteral(LINTORA_PROGRAM_DIR "/../dist/tunes/ssread.dat")));
    std::optional<SecondLanguage> language;
    if (GetParam()) {
        language.emplace();
        ASSERT_TRUE(language->loaded());
    }
    TMFSLintora w(true);
    if (GetParam())
        TranslateForm(&w);
    w.show();
    QCursor::setPos(w.frameGeometry().bottomRight() + QPoint(10, 10));
    settle();
    EXPECT_EQ(w.size(), QSize(800, 600));
    const QImage shot = shoot(w, GetParam() ? "lintoras_default_window_bg.png" : "lintoras_default_window.png");
    Ui::TMFSLintora& ui = w.form();
    auto* box = ui.Panel16->findChild<QScrollArea*>(QStringLiteral("ScrollBox1"));
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->verticalScrollBar()->isVisible());
    EXPECT_FALSE(box->horizontalScrollBar()->isVisible());
    const QRect card(ui.Panel17->mapTo(box->viewport(), QPoint(0, 0)), ui.Panel17->size());
    EXPECT_TRUE(box->viewport()->rect().contains(card));
    EXPECT_EQ(card.top(), 5);
    EXPECT_NEAR(card.center().x(), box->viewport()->width() / 2, 1);
    for (QWidget* part : {static_cast<QWidget*>(ui.Memo1), static_cast<QWidget*>(ui.SpeedButton12),
                          static_cast<QWidget*>(ui.Memo2), static_cast<QWidget*>(ui.SpeedButton7),
                          static_cast<QWidget*>(ui.Label1)}) {
        SCOPED_TRACE(part->objectName().toStdString());
        EXPECT_TRUE(part->isVisible());
        EXPECT_TRUE(QRect(QPoint(0, 0), ui.Panel17->size()).contains(QRect(part->mapTo(ui.Panel17, QPoint(0, 0)), part->size())));
    }
    EXPECT_LE(ui.Label1->fontMetrics().horizontalAdvance(ui.Label1->text()), ui.Label1->width());
    expectBigStartButtons(shot, w.geometry().topLeft() - w.frameGeometry().topLeft(), w, *ui.Panel17,
                          {ui.SpeedButton8, ui.SpeedButton9, ui.SpeedButton10, ui.SpeedButton11});
    // No two of the page's parts cover each other.
    const QList<QWidget*> blocks = {ui.Panel23, ui.Panel19, ui.Panel20, ui.Panel21, ui.Panel22, ui.Panel18};
    for (int i = 0; i < blocks.size(); ++i)
        for (int j = i + 1; j < blocks.size(); ++j)
            EXPECT_FALSE(blocks[i]->geometry().intersects(blocks[j]->geometry()))
                << blocks[i]->objectName().toStdString() << " " << blocks[j]->objectName().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, LintorasDefaultWindow, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "WithTheLanguageLibrary" : "Russian"; });

// Translated through the language library, the start page's captions and explanations stay whole.
TEST_F(LintorasScreen, TheStartPageInTheSecondLanguage)
{
    seed([](TDisplaySettings& s) {
        frameOn(s);
        s.Profiles[1].Width = 1000;
        s.Profiles[1].Height = 760;
    });
    SecondLanguage language;
    ASSERT_TRUE(language.loaded());
    TMFSLintora w(true);
    TranslateForm(&w);
    w.show();
    QCursor::setPos(w.frameGeometry().bottomRight() + QPoint(10, 10));
    settle();
    const QImage shot = shoot(w, "lintoras_start_page_bg.png");
    Ui::TMFSLintora& ui = w.form();
    EXPECT_EQ(ui.SpeedButton10->text(), QString::fromUtf8("Помощник"));
    expectBigStartButtons(shot, w.geometry().topLeft() - w.frameGeometry().topLeft(), w, *ui.Panel17,
                          {ui.SpeedButton8, ui.SpeedButton9, ui.SpeedButton10, ui.SpeedButton11});
}

// The trainer's hint panel, shown at the bottom left of the indicator area, goes where the real
// mouse drags it and stops at the area's edges; the indicator panel closes with its "X".
TEST_F(LintorasScreen, TheTrainerHintPanelIsDraggedInsideItsArea)
{
    seed([](TDisplaySettings& s) {
        forReading(s);
        s.LeftPosition = 184;
        s.TopPosition = 81;
        s.RightPosition = 100;
        s.BottomPosition = 117;
        s.Delay = 200;
        s.ShowSpeedPanel = 1;
        s.SpeedPanelTop = 24;
        s.Font.lfHeight = -40;
    });
    TMFSLintora w(true);
    w.show();
    settle();
    ASSERT_TRUE(w.Controller().OpenDocument(put(texts.filePath(QStringLiteral("Anna.txt")), portionsText(50))));
    const QByteArray hint = lintora::platform::toCp1251(QString::fromUtf8("Смотрите в центр\r\nстроки"));
    TrainerShowText(1, hint.constData());
    EXPECT_TRUE(waitUntil([&w] { return w.Controller().ReadTextFile1().PositionText() > 0; }));
    settle();
    Ui::TMFSLintora& ui = w.form();
    QWidget* panel = ui.MyTrener;
    ASSERT_TRUE(panel->isVisible());
    const QPoint bottomLeft(0, ui.Panel12->height() - panel->height());
    EXPECT_EQ(panel->pos(), bottomLeft);

    const auto grabPoint = [panel] { return panel->mapToGlobal(QPoint(40, 30)); };
    mouseDrag(grabPoint(), grabPoint() + QPoint(30, -100));
    EXPECT_TRUE(waitUntil([&] { return panel->pos() == bottomLeft + QPoint(30, -100); }))
        << panel->pos().x() << "," << panel->pos().y();
    shoot(w, "lintoras_trainer_hint_dragged.png");
    // Past the edges: it stops at the right and bottom ends of the area, then at the top left
    // (dragged to the screen's corner).
    mouseDrag(grabPoint(), grabPoint() + QPoint(500, 5000));
    const QPoint farCorner(ui.Panel12->width() - panel->width(), bottomLeft.y());
    EXPECT_TRUE(waitUntil([&] { return panel->pos() == farCorner; })) << panel->pos().x() << "," << panel->pos().y();
    mouseDrag(grabPoint(), QPoint(0, 0));
    EXPECT_TRUE(waitUntil([&] { return panel->pos() == QPoint(0, 0); })) << panel->pos().x() << "," << panel->pos().y();
    // A new size of the area puts it back at the bottom left.
    w.resize(w.width(), w.height() - 60);
    EXPECT_TRUE(waitUntil([&] { return panel->pos() == QPoint(0, ui.Panel12->height() - panel->height()); }));
    TrainerShowText(0, hint.constData());

    // The indicator panel beside it has its "X", which hides it.
    QWidget* indicators = w.Controller().Widgets().PanelShowSpeed1;
    auto* closeIndicators = indicators->findChild<QToolButton*>(QStringLiteral("SpeedButton5"));
    ASSERT_NE(closeIndicators, nullptr);
    EXPECT_TRUE(closeIndicators->isVisible());
    closeIndicators->click();
    EXPECT_FALSE(indicators->isVisible());
    w.close();
}

// The start page's "Мастер" opens the wizard; "О программе" stays while the text is read on and
// the pause button is refreshed, until its "X" is clicked.
TEST_F(LintorasScreen, TheBookmarkPanelIsWhite)
{
    seed(forReading);
    TMFSLintora w(true);
    w.show();
    settle();
    ASSERT_TRUE(w.Controller().OpenDocument(put(texts.filePath(QStringLiteral("Anna.txt")), portionsText(50))));
    TZakladki* panel = w.form().Zakladki1;
    panel->setVisible(true);
    settle();
    const QImage seen = panel->grab().toImage();
    // Below the date bar and above the tabs: the view of the bookmark's text.
    EXPECT_EQ(seen.pixelColor(seen.width() / 2, seen.height() / 2), QColor(255, 255, 255));
}

// A profile holding a huge height opens the window within the screen's available area, drawn
// whole (the start page down to the status bar) and without a painter's complaint.
TEST_F(LintorasScreen, AHugeProfileHeightOpensTheWindowWithinTheScreen)
{
    seed([](TDisplaySettings& s) {
        frameOn(s);
        s.Profiles[1].Top = 40;
        s.Profiles[1].Left = 30;
        s.Profiles[1].Width = 800;
        s.Profiles[1].Height = std::numeric_limits<int32_t>::max();
    });
    static QStringList painterWarnings;
    painterWarnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
        if (m.contains(QLatin1String("Painter"), Qt::CaseInsensitive))
            painterWarnings << m;
    });
    TMFSLintora w(true);
    w.show();
    settle();
    const QRect area = w.screen()->availableGeometry();
    const QRect onScreen = xGeometry(w);
    EXPECT_TRUE(area.contains(onScreen)) << onScreen.width() << "x" << onScreen.height();
    EXPECT_EQ(onScreen.width(), 800);
    EXPECT_EQ(onScreen.height(), area.height());
    const QImage shot = shoot(w, "lintoras_huge_profile.png");
    qInstallMessageHandler(previous);
    EXPECT_TRUE(painterWarnings.isEmpty()) << painterWarnings.size() << ": " << painterWarnings.value(0).toStdString();
    // The blue start page reaches the status bar at the window's bottom edge.
    ASSERT_TRUE(w.statusPanel()->isVisible());
    EXPECT_EQ(w.statusPanel()->mapTo(&w, QPoint(0, w.statusPanel()->height())).y(), w.height());
    Ui::TMFSLintora& ui = w.form();
    EXPECT_EQ(pixelAt(shot, w, ui.Panel16, QPoint(10, ui.Panel16->height() - 10)), QColor(0, 64, 128));
    w.close();
    EXPECT_LE(settingsOf(readBytes(data.file(QStringLiteral("ssread.dat")))).Profiles[1].Height, area.height());
}

TEST_F(LintorasScreen, TheWizardFromTheStartPageAndTheAboutWindowThatStaysUntilClosed)
{
    seed([](TDisplaySettings& s) {
        forReading(s);
        s.Delay = 1;
    });
    TMFSLintora w(true);
    w.show();
    settle();
    bool wizard = false;
    EXPECT_TRUE(withModal([&w] { w.form().SpeedButton10->click(); },
                          [&](QWidget* modal) {
                              wizard = qobject_cast<TLqMaster_*>(modal) != nullptr;
                              settle(200);
                              shoot(*modal, "lintoras_start_page_wizard.png");
                          }));
    EXPECT_TRUE(wizard);

    lintora::app::ReadingController& c = w.Controller();
    ASSERT_TRUE(c.OpenDocument(put(texts.filePath(QStringLiteral("Anna.txt")), portionsText(400))));
    auto* pause = w.toolBar()->findChild<QToolButton*>(QStringLiteral("ToolButtonSS"));
    bool stayed = false;
    bool closedByX = false;
    EXPECT_TRUE(withModal([&w] { w.menuItem("N14")->trigger(); },
                          [&](QWidget* modal) {
                              auto* about = qobject_cast<TUpause_*>(modal);
                              ASSERT_NE(about, nullptr);
                              // Reading goes on behind it, and the 500 ms timer repaints the button.
                              const qint64 from = c.ReadTextFile1().PositionText();
                              pause->setText(QString());
                              const bool ticked = waitUntil([&] {
                                  return c.ReadTextFile1().PositionText() > from && !pause->text().isEmpty();
                              });
                              EXPECT_TRUE(ticked);
                              stayed = about->isVisible() && !about->Timer1.isEnabled();
                              shoot(*about, "lintoras_about_stays.png");
                              about->CloseButton->click();
                              closedByX = !about->isVisible();
                          }));
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(closedByX);
    w.close();
}

}
