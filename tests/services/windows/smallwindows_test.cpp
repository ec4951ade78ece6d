/*
 * Drives the splash and about box, the one-line input and the comment editor as modal windows:
 * each test hands whenModalShown a callback that inspects the shown window and closes it, then
 * checks what the opening call returned. OpenedUrls takes over QDesktopServices for six schemes so
 * the web-address filter can be checked without anything opening. Other tests decode the splash
 * picture, including damaged data, and count how often a FakeHook translation hook is asked for
 * each text.
 */
#include "fakehook.h"
#include "modalhelper.h"
#include "platform/codepage.h"
#include "services/windows/jpegimage.h"
#include "services/windows/lqinpstr.h"
#include "services/windows/lqinputm.h"
#include "services/language/lqzlibml.h"
#include "services/windows/splashpicture.h"
#include "services/windows/upause.h"
#include "services/windows/weblink.h"

#include <QDesktopServices>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextBlock>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

void screenshot(QWidget* window, const char* name)
{
    // Grabs the widget into a pixmap and saves it under the screenshot folder, made first; a
    // failed save is reported with the name but does not stop the test.
    const QString folder = QStringLiteral(LINTORA_SCREENSHOT_DIR);
    QDir().mkpath(folder);
    EXPECT_TRUE(window->grab().save(folder + QLatin1Char('/') + QString::fromUtf8(name))) << name;
}

// Records the addresses handed to the desktop's opener, instead of opening them.
class OpenedUrls : public QObject {
    Q_OBJECT
public:
    // Each address in the order it was handed over.
    QList<QUrl> urls;
    OpenedUrls()
    {
        // Refused schemes are registered as well, so an address that got past the filter would
        // show up in urls instead of opening.
        for (const char* scheme : {"http", "https", "file", "javascript", "mailto", "ftp"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    ~OpenedUrls() override
    {
        // Unregistered again so later code's addresses reach the desktop's own handlers.
        for (const char* scheme : {"http", "https", "file", "javascript", "mailto", "ftp"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
public slots:
    // Qt calls this slot by the name given to setUrlHandler, so the two must match.
    void open(const QUrl& url) { urls.append(url); }
};

// Types text as key presses, letters outside ASCII included.
void typeText(QWidget* widget, const QString& text)
{
    // One key event per character, carrying the character as its text with Key_unknown, so letters
    // are typed whether or not they have a key code.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

bool centredOnScreen(const QWidget* window)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // frameGeometry includes any frame; its centre must lie within 40 pixels of the usable screen
    // area's centre on both axes.
    const QPoint offset = window->frameGeometry().center() - area.center();
    return std::abs(offset.x()) <= 40 && std::abs(offset.y()) <= 40;
}

}

TEST(Splash, LayoutVersionAndClosingByTimer)
{
    bool checked = false;
    whenModalShown([&](QWidget* modal) {
        auto* splash = qobject_cast<TUpause_*>(modal);
        ASSERT_NE(splash, nullptr);
        checked = true;
        EXPECT_TRUE(splash->windowFlags() & Qt::FramelessWindowHint);
        EXPECT_EQ(splash->size(), QSize(706, 613));
        // A 2-pixel border on every side: 706 - 4 = 702 wide, 613 - 4 = 609 high.
        EXPECT_EQ(splash->contentsRect(), QRect(2, 2, 702, 609));
        EXPECT_EQ(splash->Label1->text(), QStringLiteral("Версия 7.2.5 "));
        EXPECT_EQ(splash->Label2->text(), QLatin1Char(' ') + GetAuthorLine());
        EXPECT_EQ(splash->Label2->cursor().shape(), Qt::PointingHandCursor);
        EXPECT_TRUE(centredOnScreen(splash));
        // Everything lies inside the border, the picture between the title and the bottom strip.
        const QRect client = splash->contentsRect();
        for (QWidget* part : {static_cast<QWidget*>(splash->Image1), static_cast<QWidget*>(splash->CloseButton),
                              static_cast<QWidget*>(splash->Label1), static_cast<QWidget*>(splash->Label2),
                              static_cast<QWidget*>(splash->Memo1), static_cast<QWidget*>(splash->TitleLabel)}) {
            const QRect r(part->mapTo(splash, QPoint(0, 0)), part->size());
            EXPECT_TRUE(client.contains(r)) << part->objectName().toStdString();
        }
        const QRect picture(splash->Image1->mapTo(splash, QPoint(0, 0)), splash->Image1->size());
        // The picture starts below a 27-pixel title and a 46-pixel band, at 2 + 27 + 46 = 75, and
        // is 609 - 27 - 46 - 56 = 480 high, leaving 56 for the bottom strip; 702 by 480 is the
        // decoded JPEG's own size.
        EXPECT_EQ(picture, QRect(2, 2 + 27 + 46, 702, 609 - 27 - 46 - 56));
        EXPECT_FALSE(splash->Image1->pixmap().isNull());
        EXPECT_EQ(splash->Memo1->document()->blockCount(), 3);
        EXPECT_GE(splash->Memo1->height(), 3 * QFontMetrics(splash->Memo1->font()).lineSpacing());
        // Closing by itself: the timer is armed for about two seconds, and its tick closes.
        EXPECT_TRUE(splash->Timer1.isEnabled());
        EXPECT_GE(splash->Timer1.interval(), 1500);
        EXPECT_LE(splash->Timer1.interval(), 2500);
        screenshot(splash, "splash.png");
        // The tick is called directly instead of waiting two seconds; it must close the splash so
        // ShowSplash returns and no modal window is left.
        splash->Timer1Timer();
    });
    ShowSplash(2, true);
    EXPECT_TRUE(checked);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(Splash, AboutBoxStaysUntilX)
{
    bool closedByX = false;
    whenModalShown([&](QWidget* modal) {
        auto* splash = qobject_cast<TUpause_*>(modal);
        ASSERT_NE(splash, nullptr);
        // With false the timer stays off, and 100 ms later the box is still shown; only the X
        // closes it.
        EXPECT_FALSE(splash->Timer1.isEnabled());
        QTest::qWait(100);
        EXPECT_TRUE(splash->isVisible());
        EXPECT_EQ(splash->CloseButton->text(), QStringLiteral("X"));
        EXPECT_EQ(splash->CloseButton->toolTip(), QStringLiteral("Закрыть"));
        QTest::mouseClick(splash->CloseButton, Qt::LeftButton);
        closedByX = !splash->isVisible();
    });
    ShowSplash(2, false);
    EXPECT_TRUE(closedByX);
}

TEST(Splash, AuthorLinkOpensOnlyWebAddresses)
{
    OpenedUrls opened;
    // Only http and https with a host open, whatever the case of the scheme and with surrounding
    // blanks; other schemes, a bare host and an empty string open nothing.
    struct Case {
        const char* address;
        bool opens;
    } cases[] = {
        {"https://example.org/", true},
        {"http://example.org/page?a=1&b=2", true},
        {"  HTTPS://Example.org/x  ", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"mailto:someone@example.org", false},
        {"ftp://example.org/", false},
        {"https://", false},
        {"example.org", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        opened.urls.clear();
        lintora::services::openWebAddress(QString::fromUtf8(c.address));
        EXPECT_EQ(opened.urls.size(), c.opens ? 1 : 0);
    }
    opened.urls.clear();
    // Never shown: clicking the author line opens the home page exactly once.
    TUpause_ splash;
    QTest::mouseClick(splash.Label2, Qt::LeftButton);
    EXPECT_EQ(opened.urls, QList<QUrl>{QUrl(GetHomePageUrl())});
}

TEST(Splash, PictureDecodesAndDamagedDataIsRefused)
{
    const QByteArrayView jpeg = lintora::services::splashPictureJpeg();
    const QImage picture = lintora::services::decodeJpeg(jpeg);
    EXPECT_EQ(picture.size(), QSize(702, 480));
    // The picture is not one flat colour.
    EXPECT_NE(picture.pixel(10, 10), picture.pixel(350, 300));

    QByteArray huge(jpeg.data(), jpeg.size());
    // The JPEG baseline start-of-frame marker; after it come a 2-byte length and a 1-byte
    // precision, so bytes 5 to 8 past the marker are the height and width, both set to 65535 here.
    const qsizetype sof = huge.indexOf(QByteArray("\xFF\xC0", 2));
    ASSERT_GT(sof, 0);
    huge[sof + 5] = '\xFF', huge[sof + 6] = '\xFF', huge[sof + 7] = '\xFF', huge[sof + 8] = '\xFF';
    struct Case {
        const char* name;
        QByteArray data;
        bool image;
    } cases[] = {
        {"empty", QByteArray(), false},
        {"not a picture", QByteArray("plain text, not a picture"), false},
        {"header only", QByteArray(jpeg.data(), 20), false},
        {"65535 pixels a side", huge, false},
        {"cut in half", QByteArray(jpeg.data(), jpeg.size() / 2), true},
    };
    // A file cut in half still decodes to the full 702 by 480 size, while 20 bytes of header alone
    // do not.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image = lintora::services::decodeJpeg(c.data);
        EXPECT_EQ(!image.isNull(), c.image);
        // A null QImage reports 0 by 0.
        EXPECT_EQ(image.size(), c.image ? QSize(702, 480) : QSize(0, 0));
    }
}

TEST(InputLine, KeepsAtMostMaxLengthAndOkHandsTheTextBack)
{
    const QString typed = QStringLiteral("abcdefghijklmnopqrstuvwxy");
    ASSERT_EQ(typed.size(), 25);
    QString text;
    whenModalShown([&](QWidget* modal) {
        auto* form = qobject_cast<TLqInpStr_*>(modal);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Имя закладки"));
        EXPECT_EQ(form->size(), QSize(341, 146));
        EXPECT_EQ(form->focusWidget(), form->Edit1);
        EXPECT_TRUE(centredOnScreen(form));
        EXPECT_EQ(form->ButtonOK->text(), QStringLiteral("OK"));
        EXPECT_TRUE(form->ButtonOK->isDefault());
        EXPECT_EQ(form->ButtonClose->text(), QStringLiteral("Закрыть"));
        typeText(form->Edit1, typed);
        // 25 letters typed, 20 kept: the third argument to InputLineDialog is the limit.
        EXPECT_EQ(form->Edit1->text().size(), 20);
        screenshot(form, "inputline.png");
        // Return presses the default OK, which gives 1 and the first 20 letters.
        QTest::keyClick(form->Edit1, Qt::Key_Return);
    });
    EXPECT_EQ(InputLineDialog(QStringLiteral("Имя закладки"), text, 20), 1);
    EXPECT_EQ(text, typed.left(20));
}

TEST(InputLine, CancelLeavesTheTextUnchanged)
{
    for (bool byEscape : {false, true}) {
        SCOPED_TRACE(byEscape);
        QString text = QStringLiteral("как было");
        whenModalShown([&](QWidget* modal) {
            auto* form = qobject_cast<TLqInpStr_*>(modal);
            ASSERT_NE(form, nullptr);
            EXPECT_EQ(form->Edit1->text(), QStringLiteral("как было"));
            typeText(form->Edit1, QStringLiteral(" и ещё"));
            if (byEscape)
                QTest::keyClick(form->Edit1, Qt::Key_Escape);
            else
                QTest::mouseClick(form->ButtonClose, Qt::LeftButton);
        });
        // Close and Escape both give 2, and text keeps its value though the field was edited.
        EXPECT_EQ(InputLineDialog(QStringLiteral("Имя"), text, 0), 2);
        EXPECT_EQ(text, QStringLiteral("как было"));
    }
}

TEST(CommentEditor, LinesSplitAtCrLfAndComeBackTheSame)
{
    // Lone LF and CR each end a line too and come back as CR LF; the third case types into the
    // memo and closes, so the edit is dropped.
    struct Case {
        const char* given;
        int lines;
        const char* returned;
        bool ok;
    } cases[] = {
        {"первая\r\nвторая строка\r\nтретья", 3, "первая\r\nвторая строка\r\nтретья", true},
        {"a\nb\rc", 3, "a\r\nb\r\nc", true},
        {"один\r\nдва\r\nтри", 3, "один\r\nдва\r\nтри", false},
    };
    // Only the first case's window is saved as a screenshot.
    bool shot = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        QString text = QString::fromUtf8(c.given);
        whenModalShown([&](QWidget* modal) {
            auto* form = qobject_cast<TLqInputM_*>(modal);
            ASSERT_NE(form, nullptr);
            EXPECT_EQ(form->windowTitle(), QStringLiteral("Комментарии к закладке"));
            EXPECT_EQ(form->size(), QSize(313, 214));
            EXPECT_EQ(form->focusWidget(), form->Memo1);
            EXPECT_EQ(form->Memo1->document()->blockCount(), c.lines);
            if (!shot) {
                screenshot(form, "comment.png");
                shot = true;
            }
            if (!c.ok)
                typeText(form->Memo1, QStringLiteral("изменение"));
            QTest::mouseClick(c.ok ? form->ButtonOK : form->ButtonClose, Qt::LeftButton);
        });
        EXPECT_EQ(EditCommentDialog(text), c.ok ? 1 : 2);
        EXPECT_EQ(text, QString::fromUtf8(c.returned));
    }
}

TEST(SmallWindows, AreTranslatedWhenShown)
{
    using lintora::platform::cp1251;
    using lintora::test::FakeHook;
    const lintora::test::InstalledFakeHook hook;
    // Keys are the Russian texts in code page 1251, the form the hook is asked in; each maps to
    // its English answer.
    FakeHook::answers = {{cp1251("Закрыть"), "Close"},
                         {cp1251("Комментарии к закладке"), "Bookmark comment"},
                         {cp1251("Версия"), "Version"},
                         {cp1251("ТРЕНАЖЕР освоения техники БЫСТРОГО ЧТЕНИЯ"), "SPEED READING trainer"}};
    QString text = QStringLiteral("x");
    whenModalShown([&](QWidget* modal) {
        auto* form = qobject_cast<TLqInputM_*>(modal);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Bookmark comment"));
        EXPECT_EQ(form->ButtonClose->text(), QStringLiteral("Close"));
        // Closes as the Close button does, giving 2.
        form->reject();
    });
    EXPECT_EQ(EditCommentDialog(text), 2);
    whenModalShown([&](QWidget* modal) {
        auto* splash = qobject_cast<TUpause_*>(modal);
        ASSERT_NE(splash, nullptr);
        EXPECT_EQ(splash->Label1->text(), QStringLiteral("Version 7.2.5 "));
        EXPECT_EQ(splash->CloseButton->toolTip(), QStringLiteral("Close"));
        EXPECT_EQ(splash->TitleLabel->text(), QStringLiteral("SPEED READING trainer"));
        splash->Timer1Timer();
    });
    ShowSplash(2, true);
    // Cleared once both windows are done, so no later code calls the hook.
    TranslationHook = nullptr;
    // Each text is looked up once: the windows do not translate what is already translated.
    EXPECT_EQ(FakeHook::asked.count(cp1251("Закрыть")), 2);
    EXPECT_EQ(FakeHook::asked.count("Close"), 0);
}

#include "smallwindows_test.moc"
