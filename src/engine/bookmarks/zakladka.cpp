/*
 * Builds the view of one bookmark and keeps its values. The constructor stacks a 21-pixel top bar
 * above a scroll area. The bar holds a fixed-width date panel on the left and a bevelled holder
 * with the close button on the right. The scroll area holds a word-wrapped plain-text label with
 * the bookmark's text. Setters store the raw Windows-1251 bytes and mirror text, comment and date
 * into the label, tooltip and date panel. A left click on the label and a press of the close
 * button are passed on through the OnViborZakl and OnCloseButtonClick callbacks.
 */
#include "engine/bookmarks/zakladka.h"

#include "engine/formfont.h"
#include "engine/controls/panelcontrol.h"
#include "platform/codepage.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

using lintora::engine::PanelControl;
using lintora::engine::TBevelCut;
using lintora::platform::fromCp1251;

namespace lintora::engine {

void ClickLabel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    // The click counts only when the left button is released inside the label, so a release after
    // dragging off it emits nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

}

TZakladka::TZakladka(QWidget* parent)
    : QFrame(parent)
{
    setFrameShape(QFrame::NoFrame);

    m_topBar = new PanelControl(this);
    m_topBar->SetParentColor(true);
    m_topBar->SetBevelOuter(TBevelCut::bvNone);
    m_topBar->setFixedHeight(21);
    m_topBar->setFont(lintora::engine::formFont());

    m_buttonHolder = new PanelControl(m_topBar);
    m_buttonHolder->SetParentColor(true);
    m_buttonHolder->SetBevelOuter(TBevelCut::bvLowered);
    m_buttonHolder->SetBevelInner(TBevelCut::bvRaised);
    m_buttonHolder->setFixedWidth(21);

    m_closeButton = new QToolButton(m_buttonHolder);
    m_closeButton->setAutoRaise(true);
    m_closeButton->setFixedSize(19, 19);
    m_closeButton->setText(QStringLiteral("X"));
    m_closeButton->setFont(lintora::engine::formFont());
    m_closeButton->setFocusPolicy(Qt::NoFocus);
    // The button takes no focus, so clicking it leaves keyboard focus where it was.
    connect(m_closeButton, &QToolButton::clicked, this, [this] { CloseButtonClick(); });
    auto* holderLayout = new QHBoxLayout(m_buttonHolder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    holderLayout->addWidget(m_closeButton, 0, Qt::AlignCenter);

    m_datePanel = new PanelControl(m_topBar);
    m_datePanel->SetParentColor(true);
    m_datePanel->SetBevelOuter(TBevelCut::bvLowered);
    m_datePanel->SetBevelInner(TBevelCut::bvRaised);
    m_datePanel->setFixedWidth(120);
    m_datePanel->setFont(lintora::engine::formFont());

    auto* topLayout = new QHBoxLayout(m_topBar);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->setSpacing(0);
    topLayout->addWidget(m_datePanel);
    topLayout->addStretch(1);
    topLayout->addWidget(m_buttonHolder);

    m_scrollBox = new QScrollArea(this);
    m_scrollBox->setFrameShape(QFrame::NoFrame);
    m_scrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollBox->setWidgetResizable(true);
    // Neither the viewport nor the content widget fills its background, so the colour behind the
    // scroll area shows through.
    m_scrollBox->viewport()->setAutoFillBackground(false);
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    m_label = new lintora::engine::ClickLabel(content);
    m_label->setWordWrap(true);
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Plain text, so a bookmark holding bytes such as < or & shows them literally instead of as
    // markup.
    m_label->setTextFormat(Qt::PlainText);
    m_label->setCursor(Qt::PointingHandCursor);
    connect(m_label, &lintora::engine::ClickLabel::clicked, this, [this] { TextClick(); });
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->addWidget(m_label);
    contentLayout->addStretch(1);
    m_scrollBox->setWidget(content);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_topBar);
    layout->addWidget(m_scrollBox, 1);
}

void TZakladka::SetZText(const QByteArray& text)
{
    m_text = text;
    m_label->setText(fromCp1251(text));
    // Clearing the empty flag is what lets TextClick raise OnViborZakl.
    m_empty = false;
}

void TZakladka::SetZCaption(const QByteArray& caption)
{
    m_caption = caption;
    m_empty = false;
}

void TZakladka::SetZComment(const QByteArray& comment)
{
    m_comment = comment;
    // The tooltip is built from the comment bytes exactly as given.
    setToolTip(fromCp1251(comment));
    m_empty = false;
}

void TZakladka::SetZDatetime(TDateTime value)
{
    m_dateTime = value;
    // The date panel shows the date and time as DateTimeToStr formats it.
    m_datePanel->SetCaption(DateTimeToStr(value));
    m_empty = false;
}

void TZakladka::SetZPosition(int position)
{
    m_position = position;
    m_empty = false;
}

// The close hint is not a bookmark value, so it leaves the empty flag as it is.
void TZakladka::SetHintClose(const QString& hint)
{
    m_hintClose = hint;
    m_closeButton->setToolTip(hint);
}

// Restores the values the view has at creation, so IsEmpty is true again; the close hint is kept.
void TZakladka::Clear()
{
    m_text.clear();
    m_label->clear();
    m_caption.clear();
    m_comment.clear();
    setToolTip(QString());
    m_datePanel->SetCaption(QString());
    // A date of 0 and a position of -1 mark the view as showing no bookmark.
    m_dateTime = 0;
    m_position = -1;
    m_empty = true;
}

void TZakladka::TextClick()
{
    // Both a shown bookmark and a set callback are needed; otherwise the click is dropped.
    if (!m_empty && OnViborZakl)
        OnViborZakl(this, m_caption, m_text, m_comment, m_dateTime, m_position);
}

void TZakladka::CloseButtonClick()
{
    // Unlike the text click, closing does not depend on the empty flag.
    if (OnCloseButtonClick)
        OnCloseButtonClick(this);
}
