#pragma once

#include <QHash>
#include <QRect>
#include <QSize>

class QWidget;

namespace lintora::altwin {

// The parts of lintoras's start card that move or change width when it is laid out for a page.
struct StartCardParts {
    QWidget* card = nullptr;         // Panel17
    QWidget* greeting = nullptr;     // Panel23: the greeting Memo1 and the close button SpeedButton12
    QWidget* greetingText = nullptr; // Memo1
    QWidget* closeButton = nullptr;  // SpeedButton12
    QWidget* commands[4] = {};       // Panel19 to Panel22: a big button, its explanations beside it
    QWidget* summary = nullptr;      // Panel18: Memo2, SpeedButton7 and the maker's line Label1
    QWidget* summaryText = nullptr;  // Memo2
    QWidget* moreButton = nullptr;   // SpeedButton7
    QWidget* makerLine = nullptr;    // Label1
};

// Lays the start card out for the page it stands on. A page that holds the form's card (600 x
// 600, the commands one under another) gets it; a lower one, as a new window of 800 x 600 has, gets
// the card as wide as the page allows with the commands two by two, when that holds it whole;
// any other page gets the form's card too, reached by scrolling.
class StartCard {
public:
    // Remembers the form's geometry of every part. parts must outlive the object.
    explicit StartCard(const StartCardParts& parts);

    // Lays the card out for a page of that size; answers the smallest page size that shows the
    // card whole with its margins (the scroll range).
    QSize arrange(QSize page);

private:
    void arrangeAsForm();
    void arrangeWide(int width);
    // panel at rect: its children on its right half keep their distance to its right edge, the
    // others widen with it.
    void placePanel(QWidget* panel, const QRect& rect);

    StartCardParts m_parts;
    QHash<QWidget*, QRect> m_form;
};

}
