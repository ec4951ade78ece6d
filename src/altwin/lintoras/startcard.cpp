/*
 * Records the designed geometry of every start-card part once. It then lays the card out either
 * exactly as designed or, for a low but wide page, widened with the four command panels in two
 * columns. placePanel stretches or shifts a panel's recorded children to follow its new width.
 * arrange tries the wide layout first and falls back to the designed one when the page is too
 * narrow or the wide card still does not fit.
 */
#include "altwin/lintoras/startcard.h"

#include <QLabel>
#include <QWidget>

#include <algorithm>

namespace lintora::altwin {

namespace {

// The form's card, and the scroll range that reaches it whole.
constexpr QSize kFormCard(600, 600);
constexpr QSize kFormRange(560, 650);
// The card stands 5 pixels below the page's top edge; its parts keep 20 pixels from its sides.
constexpr int kTop = 5;
constexpr int kSide = 20;
constexpr int kGap = 10;
constexpr int kWideMax = 780;
constexpr int kWideMin = 700;

}

StartCard::StartCard(const StartCardParts& parts)
    : m_parts(parts)
{
    // Each command's direct QLabel children are recorded too, so placePanel can move them; the
    // geometry taken here counts as the form's, so the object must be built before anything is
    // rearranged.
    QList<QWidget*> all = {parts.card, parts.greeting, parts.greetingText, parts.closeButton,
                           parts.summary, parts.summaryText, parts.moreButton, parts.makerLine};
    for (QWidget* command : parts.commands) {
        all << command;
        for (QLabel* label : command->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
            all << label;
    }
    for (QWidget* w : all)
        m_form.insert(w, w->geometry());
}

QSize StartCard::arrange(QSize page)
{
    // Example: a page of 800 x 600 gives a width of min(780, 780) = 780; 600 is below 610 and 780
    // reaches 700, so the wide card is tried.
    const int width = std::min(page.width() - 2 * kGap, kWideMax);
    if (page.height() < kFormCard.height() + 2 * kTop && width >= kWideMin) {
        arrangeWide(width);
        const QSize range(m_parts.card->width() + 2 * kGap, m_parts.card->height() + 2 * kTop);
        if (range.height() <= page.height())
            return range;
    }
    arrangeAsForm();
    return kFormRange;
}

void StartCard::arrangeAsForm()
{
    for (auto it = m_form.cbegin(); it != m_form.cend(); ++it)
        it.key()->setGeometry(it.value());
}

void StartCard::arrangeWide(int width)
{
    const int inner = width - 2 * kSide;
    const QRect greeting = m_form.value(m_parts.greeting);
    placePanel(m_parts.greeting, QRect(kSide, greeting.top(), inner, greeting.height()));
    // The commands two by two, in the form's order across and down.
    const int cell = (inner - kGap) / 2;
    // For a width of 780 the inner width is 740 and each command cell is (740 - 10) / 2 = 365.
    const QRect first = m_form.value(m_parts.commands[0]);
    const int rowStep = m_form.value(m_parts.commands[1]).top() - first.top();
    for (int i = 0; i < 4; ++i)
        placePanel(m_parts.commands[i],
                   QRect(kSide + (i % 2) * (cell + kGap), first.top() + (i / 2) * rowStep, cell, first.height()));
    const QRect summary = m_form.value(m_parts.summary);
    const int summaryTop = first.top() + 2 * rowStep;
    placePanel(m_parts.summary, QRect(kSide, summaryTop, inner, summary.height()));
    // QRect::bottom is top + height - 1, so this is the form's gap below the summary, which the
    // card keeps below the moved summary.
    const int bottomMargin = kFormCard.height() - summary.bottom() - 1;
    m_parts.card->resize(width, summaryTop + summary.height() + bottomMargin);
}

void StartCard::placePanel(QWidget* panel, const QRect& rect)
{
    const QRect form = m_form.value(panel);
    const int grown = rect.width() - form.width();
    panel->setGeometry(rect);
    for (auto it = m_form.cbegin(); it != m_form.cend(); ++it) {
        QWidget* child = it.key();
        if (child->parentWidget() != panel)
            continue;
        QRect r = it.value();
        // A part on the right half (a small button) moves; one spanning from the left stretches.
        if (r.left() > form.width() / 2)
            r.translate(grown, 0);
        else
            r.setWidth(r.width() + grown);
        child->setGeometry(r);
    }
}

}
