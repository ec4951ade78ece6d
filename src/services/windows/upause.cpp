/*
 * Builds the frameless splash and about window from fixed pixel geometry and runs it through
 * ShowSplash. The constructor stacks white strips over a silver background and shows the splash
 * JPEG, decoded at construction. It also wires the close button, clicks on the author line
 * (through an event filter) and Timer1's tick to closing. ShowSplash then fills in the author and
 * version texts and enables Timer1 only when auto-closing is asked for.
 */
#include "services/windows/upause.h"

#include "services/windows/jpegimage.h"
#include "services/language/lqzlibml.h"
#include "services/language/lqzml.h"
#include "services/windows/splashpicture.h"
#include "services/language/translateform.h"
#include "services/windows/weblink.h"
#include "services/windows/windowutil.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QToolButton>

#include <algorithm>
#include <limits>

namespace {

// Pixel sizes keep the fixed layout from growing with the system font's point size.
QFont pixelFont(const QString& family, int pixels, bool bold = false)
{
    QFont font(family);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// y is counted from the top of the client area; the border is added on both axes, and the strip
// spans the full client width.
QWidget* whiteStrip(QWidget* parent, int y, int height)
{
    auto* strip = new QWidget(parent);
    strip->setGeometry(TUpause_::kBorder, TUpause_::kBorder + y, TUpause_::kClientWidth, height);
    strip->setAutoFillBackground(true);
    QPalette pal = strip->palette();
    pal.setColor(QPalette::Window, Qt::white);
    strip->setPalette(pal);
    return strip;
}

constexpr int kTopStrip = 27;
constexpr int kTitleStrip = 46;
constexpr int kBottomStrip = 56;
const QColor kNoteColor(0, 64, 128);

}

TUpause_::TUpause_(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Upause_"));
    // The border is added on both sides: 702 + 4 by 609 + 4 gives a 706 x 613 window.
    setFixedSize(kClientWidth + 2 * kBorder, kClientHeight + 2 * kBorder);
    setContentsMargins(kBorder, kBorder, kBorder, kBorder);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    setPalette(pal);

    QWidget* top = whiteStrip(this, 0, kTopStrip);
    CloseButton = new QToolButton(top);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    CloseButton->setText(QStringLiteral("X"));
    CloseButton->setToolTip(QString::fromUtf8("Закрыть"));
    CloseButton->setAutoRaise(true);
    CloseButton->setFont(pixelFont(QStringLiteral("Arial"), 13, true));
    // 23 pixels square and 3 pixels in from the strip's right edge: x = 702 - 26 = 676.
    CloseButton->setGeometry(kClientWidth - 26, 2, 23, 23);
    connect(CloseButton, &QToolButton::clicked, this, &QDialog::close);

    QWidget* title = whiteStrip(this, kTopStrip, kTitleStrip);
    TitleLabel = new QLabel(QString::fromUtf8("ТРЕНАЖЕР освоения техники БЫСТРОГО ЧТЕНИЯ"), title);
    TitleLabel->setObjectName(QStringLiteral("TitleLabel"));
    TitleLabel->setFont(pixelFont(QStringLiteral("Courier"), 24, true));
    TitleLabel->setStyleSheet(QStringLiteral("color: rgb(0, 128, 0);"));
    TitleLabel->setAlignment(Qt::AlignCenter);
    TitleLabel->setGeometry(0, 0, kClientWidth, kTitleStrip);

    // 609 - 27 - 46 - 56 = 480 pixels are left for the picture between the title and bottom
    // strips.
    const int pictureHeight = kClientHeight - kTopStrip - kTitleStrip - kBottomStrip;
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(kBorder, kBorder + kTopStrip + kTitleStrip, kClientWidth, pictureHeight);
    // The decoded picture is stretched to the label; a null image from a failed decode leaves the
    // label empty.
    Image1->setScaledContents(true);
    Image1->setPixmap(QPixmap::fromImage(lintora::services::decodeJpeg(lintora::services::splashPictureJpeg())));

    QWidget* bottom = whiteStrip(this, kClientHeight - kBottomStrip, kBottomStrip);
    Memo1 = new QPlainTextEdit(bottom);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    // The notes are for display only: no focus, frame or scroll bars, so three lines fit in the
    // 34-pixel memo.
    Memo1->setFocusPolicy(Qt::NoFocus);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setFont(pixelFont(QStringLiteral("Arial"), 9));
    Memo1->document()->setDocumentMargin(0);
    QPalette memoPal = Memo1->palette();
    memoPal.setColor(QPalette::Text, kNoteColor);
    memoPal.setColor(QPalette::Base, Qt::white);
    Memo1->setPalette(memoPal);
    Memo1->setPlainText(
        QString::fromUtf8("Спасибо всем, кто читал первые версии тренажера и помогал советом.") + QLatin1Char('\n')
        + QString::fromUtf8("Благодарим преподавателей курсов быстрого чтения за их методические замечания.")
        + QLatin1Char('\n') + QString::fromUtf8("Картинка и оформление этого окна нарисованы для этой программы."));
    Memo1->setGeometry(8, 3, kClientWidth - 16, 34);

    Label2 = new QLabel(bottom);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setFont(pixelFont(QStringLiteral("Arial"), 11));
    Label2->setCursor(Qt::PointingHandCursor);
    Label2->setToolTip(QString::fromUtf8("Посетить домашнюю страницу программы"));
    Label2->setStyleSheet(QStringLiteral("color: rgb(0, 64, 128);"));
    Label2->setGeometry(4, 38, 460, 16);
    // QLabel has no click signal, so Label2's mouse events are routed through eventFilter.
    Label2->installEventFilter(this);

    Label1 = new QLabel(QString::fromUtf8("Версия"), bottom);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(pixelFont(QStringLiteral("Arial"), 11));
    Label1->setStyleSheet(QStringLiteral("color: rgb(0, 64, 128);"));
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label1->setGeometry(kClientWidth - 204, 38, 200, 16);

    // Stays off unless ShowSplash enables it.
    Timer1.setEnabled(false);
    connect(&Timer1, &lintora::platform::PlatformTimer::timeout, this, &TUpause_::Timer1Timer);
}

void TUpause_::Timer1Timer()
{
    // Stops the timer, then closes the window, which ends the modal exec in ShowSplash.
    Timer1.stop();
    close();
}

void TUpause_::Label2Click() { lintora::services::openWebAddress(GetHomePageUrl()); }

bool TUpause_::eventFilter(QObject* watched, QEvent* event)
{
    // A click counts only as a left-button release still inside the label, so pressing and
    // dragging off it opens nothing; a handled click is consumed.
    if (watched == Label2 && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton
        && Label2->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
        Label2Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void ShowSplash(int Seconds, bool AutoClose)
{
    TUpause_ form;
    TranslateForm(&form);
    form.Label2->setText(QLatin1Char(' ') + GetAuthorLine());
    // The trailing space keeps the right-aligned text off the strip's edge.
    form.Label1->setText(T("Версия") + QLatin1Char(' ') + QStringLiteral(LINTORA_VERSION_TEXT) + QLatin1Char(' '));
    form.Image1->update();
    // Seconds become milliseconds held within 0 .. INT_MAX for the int interval: 5 gives 5000, -1
    // gives 0, and 3,000,000 gives 3,000,000,000, clamped to 2,147,483,647.
    const qint64 ms = std::clamp<qint64>(qint64(Seconds) * 1000, 0, std::numeric_limits<int>::max());
    form.Timer1.setInterval(static_cast<int>(ms));
    // Without AutoClose the timer stays off.
    form.Timer1.setEnabled(AutoClose);
    lintora::services::centerOnScreen(&form);
    form.exec();
}
