/*
 * Drives the text navigation dialog TFindT_ against FakeSource, a list of byte portions that
 * records every jump and every searched text. The tests cover repeated search with wrap-around,
 * the once-a-second timer that follows the reading position, key steps, drags and trough clicks on
 * the position slider, clamping of out-of-range answers, an empty text, the layout of the
 * controls, and the ShowFindDialog launcher. findFlags() is shared state that the dialog reads and
 * writes, so the fixture resets it before and after every test.
 */
#include "engine/navigation/findt.h"
#include "guitestutil.h"
#include "platform/codepage.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <cstring>
#include <optional>

using lintora::engine::findFlags;
using lintora::test::whenShown;

namespace {

// A text source over a list of portions. The read position is the end of the portion last
// jumped to; the search looks portion by portion as the text source's chunks do.
class FakeSource : public lintora::engine::FindSource {
public:
    // The last valid index, one less than the count: 9 for the fixture's ten portions and -1 when
    // there are none.
    int IndexCount() const override { return static_cast<int>(portions.size()) - 1; }
    int CurrentIndex(int) const override { return current; }
    // Besides recording the jump, this moves readEnd, so a following search that is not new starts
    // one portion further on.
    void GoToIndex(int index) override
    {
        jumps.push_back(index);
        readEnd = index;
    }
    // A new search starts at 0, otherwise at readEnd+1, and the first portion holding the text
    // wins; a hit on the last portion or a miss sets endReached and newSearch. Traced with the
    // word only in portion 3: start 0 gives 3; then start 4 misses and returns 9 with newSearch
    // set; then start 0 gives 3 again.
    int FindText(const QByteArray& text, bool& newSearch, bool& endReached) override
    {
        searched.push_back(text);
        endReached = false;
        const int start = newSearch ? 0 : readEnd + 1;
        newSearch = false;
        // std::max lifts a start below zero to portion 0.
        for (int p = std::max(start, 0); p <= IndexCount(); ++p) {
            if (portions[static_cast<size_t>(p)].contains(text)) {
                if (p == IndexCount())
                    endReached = newSearch = true;
                return p;
            }
        }
        endReached = newSearch = true;
        // A miss answers answerWhenMissing if set, so tests can feed the dialog indices outside
        // 0..IndexCount().
        return answerWhenMissing.value_or(IndexCount());
    }

    std::vector<QByteArray> portions;
    int current = -1;
    int readEnd = -1;
    std::optional<int> answerWhenMissing;
    std::vector<int> jumps;
    std::vector<QByteArray> searched;
};

class Navigation : public ::testing::Test {
protected:
    void SetUp() override
    {
        // findFlags() returns a reference to shared flags, and clearing them keeps NewSearch from
        // leaking between tests.
        findFlags() = {};
        for (int i = 0; i < 10; ++i)
            source.portions.push_back("portion " + QByteArray::number(i) + ".");
        // Only portion 3 holds the sought word, in cp1251 bytes, matching what the dialog passes
        // to FindText.
        source.portions[3] += lintora::platform::cp1251(" искомое слово.");
    }
    void TearDown() override { findFlags() = {}; }

    FakeSource source;
};

}

TEST_F(Navigation, SearchFindsWrapsAndFindsAgain)
{
    TFindT_ w(nullptr, &source);
    w.show();
    w.find()->setText(QString::fromUtf8("искомое"));
    struct Step {
        int jump;
        bool newSearchChecked;
    } steps[] = {{3, false}, {9, true}, {3, false}};
    for (const Step& s : steps) {
        w.Button1()->click();
        ASSERT_FALSE(source.jumps.empty());
        EXPECT_EQ(source.jumps.back(), s.jump);
        EXPECT_EQ(w.enpos()->text(), QString::number(s.jump));
        EXPECT_EQ(w.nfind()->isChecked(), s.newSearchChecked);
        EXPECT_EQ(findFlags().NewSearch, s.newSearchChecked);
    }
    EXPECT_EQ(source.jumps.size(), 3u);
    // The dialog converts the typed text to cp1251 before searching.
    EXPECT_EQ(source.searched.back(), lintora::platform::cp1251("искомое"));

    // Ticking "Новый поиск" by hand makes the next search start at the beginning.
    w.nfind()->click();
    EXPECT_TRUE(findFlags().NewSearch);
    w.Button1()->click();
    EXPECT_EQ(source.jumps.back(), 3);
}

TEST_F(Navigation, TimerFollowsTheReadingWithoutJumping)
{
    TFindT_ w(nullptr, &source);
    w.show();
    // The slider's maximum equals IndexCount(), 9 here.
    EXPECT_EQ(w.snpos()->maximum(), 9);
    EXPECT_TRUE(w.Timer1()->isEnabled());
    EXPECT_EQ(w.Timer1()->interval(), 1000);
    for (int tick = 0; tick < 10; ++tick) {
        // A current index of -1 is expected to show as 0 on the slider and in the edit, because of
        // the max with 0.
        source.current = tick - 1; // -1 at the start of the text
        w.Timer1Timer();
        EXPECT_EQ(w.snpos()->value(), std::max(tick - 1, 0));
        EXPECT_EQ(w.enpos()->text(), QString::number(std::max(tick - 1, 0)));
    }
    // The timer only moves the display; it never calls GoToIndex.
    EXPECT_TRUE(source.jumps.empty());

    // One step by the user is one jump, the way the arrow key points.
    w.snpos()->setFocus();
    struct Step {
        Qt::Key key;
        int jump;
    } steps[] = {{Qt::Key_Right, 9}, {Qt::Key_Left, 8}};
    for (const Step& s : steps) {
        const size_t jumps = source.jumps.size();
        QKeyEvent press(QEvent::KeyPress, s.key, Qt::NoModifier);
        QApplication::sendEvent(w.snpos(), &press);
        ASSERT_EQ(source.jumps.size(), jumps + 1);
        EXPECT_EQ(source.jumps.back(), s.jump);
        EXPECT_EQ(w.snpos()->value(), s.jump);
        EXPECT_EQ(w.enpos()->text(), QString::number(s.jump));
    }
    // A drag jumps at every move.
    w.snpos()->setSliderDown(true);
    w.snpos()->setSliderPosition(2);
    w.snpos()->setSliderPosition(5);
    w.snpos()->setSliderDown(false);
    // The two key jumps come first, so the drag's jumps are at indices 2 and 3.
    ASSERT_GE(source.jumps.size(), 4u);
    EXPECT_EQ(source.jumps[2], 2);
    EXPECT_EQ(source.jumps[3], 5);
}

// A click in the scroll bar's trough moves one portion towards the click and jumps there.
TEST_F(Navigation, ATroughClickMovesOnePortion)
{
    TFindT_ w(nullptr, &source);
    w.show();
    source.current = 4;
    // Puts the slider at 4 without a jump before the trough clicks.
    w.Timer1Timer();
    struct Case {
        const char* name;
        double x; // share of the bar's width
        int jump;
    } cases[] = {{"right of the handle", 0.85, 5}, {"left of the handle", 0.15, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QPointF at(w.snpos()->width() * c.x, w.snpos()->height() / 2.0);
        const QPointF global = w.snpos()->mapToGlobal(at);
        QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w.snpos(), &press);
        QApplication::sendEvent(w.snpos(), &release);
        ASSERT_FALSE(source.jumps.empty());
        EXPECT_EQ(source.jumps.back(), c.jump);
        EXPECT_EQ(w.snpos()->value(), c.jump);
        EXPECT_EQ(w.enpos()->text(), QString::number(c.jump));
    }
}

TEST_F(Navigation, JumpsStayWithinTheText)
{
    struct Case {
        int answer;
        int jump;
    } cases[] = {{50, 9}, {-5, 0}, {-1, 0}, {9, 9}};
    TFindT_ w(nullptr, &source);
    w.show();
    w.find()->setText(QStringLiteral("absent"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        source.answerWhenMissing = c.answer;
        w.Button1()->click();
        EXPECT_EQ(source.jumps.back(), c.jump);
        EXPECT_EQ(w.enpos()->text(), QString::number(c.jump));
    }
}

TEST_F(Navigation, EmptyTextGetsNoJump)
{
    // With no portions IndexCount() is -1; the dialog still searches once, but neither search,
    // slider step nor timer may jump, and the miss leaves "Новый поиск" ticked.
    source.portions.clear();
    TFindT_ w(nullptr, &source);
    w.show();
    EXPECT_FALSE(w.snpos()->isEnabled());
    w.find()->setText(QStringLiteral("x"));
    w.Button1()->click();
    w.snpos()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    source.current = -1;
    w.Timer1Timer();
    EXPECT_TRUE(source.jumps.empty());
    EXPECT_EQ(source.searched.size(), 1u);
    EXPECT_TRUE(w.nfind()->isChecked());
}

TEST_F(Navigation, ControlsAndTheirPlaces)
{
    TFindT_ w(nullptr, &source);
    EXPECT_EQ(w.windowTitle(), QString::fromUtf8("Навигация по тексту"));
    EXPECT_EQ(w.size(), QSize(346, 206));
    struct Control {
        const char* name;
        // A zero-size rect is empty, so only its top-left is compared with the widget's position.
        QRect rect; // empty size: position only
        const char* text;
    } controls[] = {
        {"Label1", {32, 24, 0, 0}, "Поиск"},
        {"find", {32, 40, 305, 21}, ""},
        {"nfind", {32, 64, 97, 17}, "Новый поиск"},
        {"Button1", {264, 72, 75, 25}, "Найти"},
        {"Label2", {32, 96, 0, 0}, "Номер позиции"},
        {"enpos", {32, 112, 57, 21}, ""},
        {"snpos", {96, 113, 241, 19}, ""},
        {"Button2", {264, 142, 75, 25}, "Закладки -->"},
        {"OKBtn", {263, 173, 75, 25}, "OK"},
    };
    for (const Control& c : controls) {
        SCOPED_TRACE(c.name);
        // Controls are found by object name, so each name in the table must match the dialog's
        // children.
        const auto* widget = w.findChild<QWidget*>(QString::fromLatin1(c.name));
        ASSERT_NE(widget, nullptr);
        if (c.rect.isEmpty())
            EXPECT_EQ(widget->pos(), c.rect.topLeft());
        else
            EXPECT_EQ(widget->geometry(), c.rect);
        QString text;
        if (const auto* label = qobject_cast<const QLabel*>(widget))
            text = label->text();
        else if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
            text = button->text();
        EXPECT_EQ(text, QString::fromUtf8(c.text));
    }
    EXPECT_TRUE(w.OKBtn()->isDefault());
}

TEST_F(Navigation, LauncherAnswersWhetherToShowTheBookmarks)
{
    QWidget mainWindow;
    mainWindow.setGeometry(100, 50, 800, 600);
    mainWindow.show();
    struct Case {
        const char* press; // "Button2", "OKBtn" or "close"
        bool showBookmarks;
    } cases[] = {{"Button2", true}, {"OKBtn", false}, {"close", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.press);
        QPoint placedAt;
        // The callback records the dialog's bottom-right as top-left plus size, then leaves it
        // through the chosen button or close().
        whenShown<TFindT_>([&](TFindT_* w) {
            placedAt = w->frameGeometry().topLeft() + QPoint(w->frameGeometry().width(), w->frameGeometry().height());
            if (std::strcmp(c.press, "close") == 0)
                w->close();
            else
                w->findChild<QPushButton*>(QString::fromLatin1(c.press))->click();
        });
        // The flag starts opposite to the expected answer, so the check proves ShowFindDialog
        // wrote it.
        bool showBookmarks = !c.showBookmarks;
        ShowFindDialog(&mainWindow, &source, showBookmarks);
        EXPECT_EQ(showBookmarks, c.showBookmarks);
        // The dialog's bottom-right corner is the main window's.
        const QRect frame = mainWindow.frameGeometry();
        EXPECT_EQ(placedAt, frame.topLeft() + QPoint(frame.width(), frame.height()));
    }
}
