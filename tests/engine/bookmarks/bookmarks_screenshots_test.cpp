// Shows the bookmark panel, the list of read texts and the navigation window in real windows
// and saves what they look like under the build's screenshots/ folder.
#include "engine/navigation/findt.h"
#include "engine/history/lqspopens.h"
#include "engine/controls/panelcontrol.h"
#include "engine/bookmarks/zakladki.h"
#include "platform/codepage.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWindow>

#include <gtest/gtest.h>

using lintora::platform::cp1251;

namespace {

// Shows the widget and pumps events until its native window is exposed, giving up after 5 seconds.
// It then runs ten more short rounds so that layout and painting finish before a grab.
void showAndSettle(QWidget& w)
{
    w.show();
    QElapsedTimer waited;
    waited.start();
    while ((!w.windowHandle() || !w.windowHandle()->isExposed()) && waited.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    for (int i = 0; i < 10; ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Grabs the widget's current look into an image file named name under LINTORA_SCREENSHOT_DIR,
// creating the folder first; a failed save fails the test but lets the other screenshots run.
void save(QWidget& w, const char* name)
{
    QDir().mkpath(QStringLiteral(LINTORA_SCREENSHOT_DIR));
    const QString file = QStringLiteral(LINTORA_SCREENSHOT_DIR "/") + QString::fromLatin1(name);
    EXPECT_TRUE(w.grab().save(file)) << file.toStdString();
}

// Fixed navigation source for TFindT_: 240 indices, current index 57, going to an index does
// nothing and every search returns 0.
class OneSource : public lintora::engine::FindSource {
public:
    int IndexCount() const override { return 240; }
    int CurrentIndex(int) const override { return 57; }
    void GoToIndex(int) override {}
    int FindText(const QByteArray&, bool&, bool&) override { return 0; }
};

}

TEST(Screenshots, BookmarkPanel)
{
    QTemporaryDir dir;
    TZakladkiTextFile list;
    list.SetFileName(dir.filePath(QStringLiteral("zakladki.txt")));
    QWidget host;
    host.resize(640, 160);
    auto* panel = new TZakladki(&host);
    panel->setObjectName(QStringLiteral("Zakladki1"));
    panel->SetColor(lintora::platform::RGBColor(255, 255, 255));
    panel->SetHintClose(QString::fromUtf8("Закрыть"));
    panel->SetZakladkiTextFile(&list);
    panel->setGeometry(0, 0, 640, 160);
    // Captions are in name-dash-number form. All three share one long cp1251 text and sit at
    // positions 0, 10 and 20.
    const char* captions[] = {"Глава-1", "Глава-2", "Эпилог-1"};
    for (int i = 0; i < 3; ++i)
        panel->AddBookmark(cp1251(captions[i]),
                           cp1251("Наташа подошла к окну и долго смотрела на тёмный сад, где ещё горели огни. "
                                  "Потом она вернулась к столу, взяла письмо и прочла его ещё раз."),
                           10 * i, lintora::platform::encodeDateTime(2024, 3, 15, 14, 5, 9), "");
    showAndSettle(host);
    EXPECT_EQ(panel->SelectItemIndex(), 0); // the first showing selects the first tab
    panel->SetSelectItemIndex(1);
    QApplication::processEvents();
    save(host, "zakladki.png");

    // Layout checks: the tab bar runs along the panel's bottom edge and the view sits directly
    // above it. The date panel is 120 by 21, and the close button is 19 by 19 with its right edge
    // within 2 pixels of the view's right edge.
    const QRect tabs = panel->tabSet()->geometry();
    EXPECT_EQ(tabs.bottom(), panel->height() - 1);
    EXPECT_GT(tabs.height(), 10);
    const TZakladka* view = panel->view();
    EXPECT_EQ(view->geometry().bottom() + 1, tabs.top());
    EXPECT_EQ(view->datePanel()->width(), 120);
    EXPECT_EQ(view->datePanel()->height(), 21);
    EXPECT_EQ(view->closeButton()->size(), QSize(19, 19));
    const QPoint closeAt = view->closeButton()->mapTo(view, QPoint(19, 0));
    EXPECT_GE(closeAt.x(), view->width() - 2);
    EXPECT_LE(closeAt.x(), view->width());
    EXPECT_LE(view->textLabel()->mapTo(view, QPoint(0, 0)).y(), 22);
}

TEST(Screenshots, OpenedTextsList)
{
    TPropertyTextFile history;
    const char* names[] = {"/home/u/Тексты/Война и мир.txt", "C:\\Тексты\\Анна Каренина.txt", "/t/notes.rtf",
                           "/t/Детство"};
    // Entries go in from the last name to the first, each with its own position, length, read time
    // and day, so the four rows all differ.
    for (int i = 3; i >= 0; --i) {
        TTextHistoryEntry e{};
        lintora::engine::setEntryDocName(e, QString::fromUtf8(names[i]));
        e.Position = 1000 * (i + 1);
        e.TextLength = 250000 / (i + 1);
        e.ReadDuration = (i + 1) * 0.01;
        e.ReadDateTime = lintora::platform::encodeDateTime(2024, 2, 10 + i, 9, 30, 0);
        history.InsertEntry(e);
    }
    TLqSpOpens_ w;
    w.SetPropertyTextFile(&history);
    showAndSettle(w);
    save(w, "lqspopens.png");
    // Only labels inside the scroll box's content widget are checked, each against the 10-pixel
    // left margin.
    for (QLabel* l : w.ScrollBox1()->widget()->findChildren<QLabel*>()) {
        EXPECT_EQ(l->x(), 10);
        EXPECT_LE(l->height(), 15) << l->text().toStdString(); // rows 15 pixels apart do not overlap
    }
}

TEST(Screenshots, NavigationWindow)
{
    OneSource source;
    TFindT_ w(nullptr, &source);
    w.find()->setText(QString::fromUtf8("сад"));
    showAndSettle(w);
    // Runs the timer handler by hand after the window shows, so the screenshot does not wait for
    // the timer.
    w.Timer1Timer();
    save(w, "findt.png");
    // Only direct children are checked: each one must lie wholly inside the window's own rect.
    for (QWidget* child : w.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        EXPECT_TRUE(w.rect().contains(child->geometry())) << child->objectName().toStdString();
}
