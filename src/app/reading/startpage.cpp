/*
 * Styles the start page's parts: the backgrounds of its two panels, the greeting memo's font,
 * colour, background and centred alignment, the link label's colour and hand pointer, and the four
 * command buttons with their pictures. putGreetingCaret then moves the memo's caret to its place,
 * so it needs the greeting text to be set first.
 */
#include "app/reading/startpage.h"

#include "app/reading/commandpictures.h"
#include "services/windows/windowutil.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextOption>
#include <QToolButton>

#include <utility>

namespace lintora::app {

using lintora::services::paintBackground;
using lintora::services::setTextColor;

// greetingPixels becomes the pixel size of the memo's font, so the greeting's height does not
// follow the screen's point scaling.
void styleStartPage(const StartPageParts& parts, int greetingPixels)
{
    const QColor silver(192, 192, 192);
    paintBackground(parts.Panel16, Qt::white);
    paintBackground(parts.Panel17, silver);
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPixelSize(greetingPixels);
    parts.Memo1->setFont(tahoma);
    setTextColor(parts.Memo1, QColor(0, 0, 128));
    paintBackground(parts.Memo1, silver);
    // The memo's default text option is copied, changed and put back, so any other options it
    // holds are kept and only the horizontal alignment changes.
    QTextOption centred = parts.Memo1->document()->defaultTextOption();
    centred.setAlignment(Qt::AlignHCenter);
    parts.Memo1->document()->setDefaultTextOption(centred);
    setTextColor(parts.Label1, QColor(0, 0, 255));
    parts.Label1->setCursor(Qt::PointingHandCursor);
    // Each start button is paired with its picture, so the loop below gives all four the same
    // size, style and icon size.
    const std::pair<QToolButton*, CommandPicture> buttons[] = {{parts.SpeedButton8, CommandPicture::Open},
                                                               {parts.SpeedButton9, CommandPicture::Internet},
                                                               {parts.SpeedButton10, CommandPicture::Wizard},
                                                               {parts.SpeedButton11, CommandPicture::Help}};
    for (const auto& [button, picture] : buttons) {
        button->setFixedSize(kStartButtonSize, kStartButtonSize);
        button->setAutoRaise(true);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setIconSize(QSize(kStartPictureSize, kStartPictureSize));
        button->setIcon(commandIcon(picture, kStartPictureSize));
    }
}

void putGreetingCaret(QPlainTextEdit* memo)
{
    QTextCursor caret = memo->textCursor();
    caret.movePosition(QTextCursor::End);
    caret.movePosition(QTextCursor::PreviousCharacter);
    memo->setTextCursor(caret);
}

}
