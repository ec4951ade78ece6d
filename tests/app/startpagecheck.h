#pragma once

// What both reading windows' start pages must show of their four big buttons, checked on a
// screenshot of the window.

#include "app/start/controltexts.h"
#include "services/language/lqzlibml.h"
#include "services/language/lqzml.h"

#include <QColor>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>

namespace lintora::test {

// While alive: the language library beside the programs is loaded and windows are translated
// through it, as the reading programs do at start.
class SecondLanguage {
public:
    SecondLanguage()
    {
        LoadLanguageLibrary(QString::fromUtf8(LINTORA_PROGRAM_DIR));
        TranslationHook = LibGetPerevod;
        lintora::app::registerControlTexts();
    }
    ~SecondLanguage()
    {
        FreeLanguageLibrary(false);
        TranslationHook = nullptr;
    }
    SecondLanguage(const SecondLanguage&) = delete;
    SecondLanguage& operator=(const SecondLanguage&) = delete;
    bool loaded() const { return LanguageLibrary != nullptr; }
};

// Each button flat, 70 x 70, its caption whole below its picture, its explanations beside it on
// the card with their text whole and clear of one another. window's top left stands at windowAt
// in shot; the mouse is away from the buttons.
inline void expectBigStartButtons(const QImage& shot, QPoint windowAt, const QWidget& window, const QWidget& card,
                                  std::initializer_list<QToolButton*> buttons)
{
    const QColor silver(192, 192, 192);
    const QRect cardRect(QPoint(0, 0), card.size());
    for (QToolButton* button : buttons) {
        SCOPED_TRACE(button->objectName().toStdString());
        EXPECT_EQ(button->size(), QSize(70, 70));
        EXPECT_TRUE(button->autoRaise());
        EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        EXPECT_FALSE(button->icon().isNull());
        const QRect onCard(button->mapTo(&card, QPoint(0, 0)), button->size());
        EXPECT_TRUE(cardRect.contains(onCard));
        EXPECT_LE(QFontMetrics(button->font()).horizontalAdvance(button->text()), button->width() - 4);

        // Flat: no frame around it, the card's silver up to its edges. Then, row by row, the
        // picture (saturated colour) and the caption (dark, grey) below it.
        const QPoint at = windowAt + button->mapTo(&window, QPoint(0, 0));
        const auto pixel = [&](int x, int y) { return shot.pixelColor(at + QPoint(x, y)); };
        int framePixels = 0;
        for (int i = 0; i < 70; ++i)
            for (const QPoint edge : {QPoint(i, 0), QPoint(i, 69), QPoint(0, i), QPoint(69, i)})
                framePixels += pixel(edge.x(), edge.y()) != silver;
        EXPECT_EQ(framePixels, 0);
        int pictureTop = 70, pictureBottom = -1, pictureLeft = 70, pictureRight = -1;
        int captionTop = 70, captionBottom = -1, captionLeft = 70, captionRight = -1;
        for (int y = 0; y < 70; ++y)
            for (int x = 0; x < 70; ++x) {
                const QColor c = pixel(x, y);
                if (c.hsvSaturation() > 80 && c.value() > 80) {
                    pictureTop = std::min(pictureTop, y);
                    pictureBottom = std::max(pictureBottom, y);
                    pictureLeft = std::min(pictureLeft, x);
                    pictureRight = std::max(pictureRight, x);
                } else if (c.value() < 80 && c.hsvSaturation() < 40) {
                    captionTop = std::min(captionTop, y);
                    captionBottom = std::max(captionBottom, y);
                    captionLeft = std::min(captionLeft, x);
                    captionRight = std::max(captionRight, x);
                }
            }
        ASSERT_GE(pictureBottom, 0) << "no picture";
        ASSERT_GE(captionBottom, 0) << "no caption";
        EXPECT_LT(pictureBottom, captionTop);
        EXPECT_GE(pictureBottom - pictureTop, 40);
        EXPECT_NEAR(pictureLeft + pictureRight, 69, 3);
        EXPECT_NEAR(captionLeft + captionRight, 69, 4);
        EXPECT_GT(captionLeft, 0);
        EXPECT_LT(captionRight, 69);
        EXPECT_LT(captionBottom, 69);

        // The explanations: right of the button, on the card, whole, apart from each other.
        QRect previous;
        const QList<QLabel*> labels = button->parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
        EXPECT_FALSE(labels.isEmpty());
        for (QLabel* label : labels) {
            SCOPED_TRACE(label->objectName().toStdString());
            const QRect text(label->mapTo(&card, QPoint(0, 0)), label->size());
            EXPECT_TRUE(label->isVisible());
            EXPECT_GE(text.left(), onCard.right() + 8);
            EXPECT_TRUE(cardRect.contains(text));
            EXPECT_TRUE(QRect(QPoint(0, 0), button->parentWidget()->size())
                            .contains(QRect(label->pos(), label->size())));
            EXPECT_LE(label->heightForWidth(label->width()), label->height());
            EXPECT_FALSE(text.intersects(previous));
            previous = text;
        }
    }
}

}
