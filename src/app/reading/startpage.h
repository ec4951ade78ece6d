#pragma once

class QLabel;
class QPlainTextEdit;
class QToolButton;
class QWidget;

namespace lintora::app {

// The start page's widgets that carry its look.
struct StartPageParts {
    QWidget* Panel16 = nullptr;        // the page
    QWidget* Panel17 = nullptr;        // the card
    QPlainTextEdit* Memo1 = nullptr;   // the greeting
    QLabel* Label1 = nullptr;          // the maker's line
    QToolButton* SpeedButton8 = nullptr;  // "Открыть"
    QToolButton* SpeedButton9 = nullptr;  // "Internet"
    QToolButton* SpeedButton10 = nullptr; // "Мастер"
    QToolButton* SpeedButton11 = nullptr; // "Помощь"
};

// The big buttons' size and the size of the picture above each caption.
inline constexpr int kStartButtonSize = 70;
inline constexpr int kStartPictureSize = 48;

// The start page's look: the page white, the card silver (its memos too), the greeting centred in
// navy Tahoma of greetingPixels on the card's colour, the maker's line blue under a hand cursor,
// the four big buttons flat, 70 x 70, each with its command's picture above its caption.
void styleStartPage(const StartPageParts& parts, int greetingPixels);

// The greeting's caret before its last character, as after every resize of the start page.
void putGreetingCaret(QPlainTextEdit* memo);

}
