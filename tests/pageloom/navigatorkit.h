#pragma once

// What the navigator tests share: the library loaded once, a page server, private folders, and
// ways to act on the modal window that a blocking call opens.

#include "pageloomlib.h"
#include "pageserver.h"
#include "testutil.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace lintora::test {

inline PageloomLibrary& pageloom()
{
    static PageloomLibrary library;
    return library;
}

// Spins the event loop until done() holds or the time is up; answers done().
inline bool waitFor(const std::function<bool()>& done, int ms = 120000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// While the answer lives, runs act once on the modal window named name when it is shown (from
// inside its modal loop). Dropping the answer drops the watch, so a window that never came cannot
// take a later one.
[[nodiscard]] inline std::unique_ptr<QTimer> whenShown(const char* name, std::function<void(QWidget*)> act)
{
    auto timer = std::make_unique<QTimer>();
    timer->setInterval(10);
    QTimer* t = timer.get();
    QObject::connect(t, &QTimer::timeout, [t, name = QString::fromLatin1(name), act = std::move(act)] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible() && modal->objectName() == name) {
            t->stop();
            act(modal);
        }
    });
    timer->start();
    return timer;
}

// whenShown for the navigator window.
[[nodiscard]] inline std::unique_ptr<QTimer> whenNavigatorShown(std::function<void(QWidget*)> act)
{
    return whenShown("TUHTML_1_", std::move(act));
}

// While the answer lives, a navigator still open after ms is closed as a failure, so a step that
// failed part way cannot leave the modal loop running.
[[nodiscard]] inline std::unique_ptr<QTimer> closeNavigatorAfter(int ms)
{
    auto timer = std::make_unique<QTimer>();
    timer->setSingleShot(true);
    QObject::connect(timer.get(), &QTimer::timeout, [] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && w->objectName() == QLatin1String("TUHTML_1_")) {
                ADD_FAILURE() << "the navigator was still open";
                w->close();
            }
        }
    });
    timer->start(ms);
    return timer;
}

// While alive, closes every message box that appears with the button answer (when the box has
// it) and keeps its text and caption.
class MessageBoxCloser {
public:
    explicit MessageBoxCloser(QMessageBox::StandardButton answer = QMessageBox::NoButton) : answer(answer)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                texts << box->text();
                captions << box->windowTitle();
                if (QAbstractButton* button = box->button(this->answer))
                    button->click();
                else
                    box->accept();
            }
        });
        m_timer.start(10);
    }
    QMessageBox::StandardButton answer;
    QStringList texts;
    QStringList captions;

private:
    QTimer m_timer;
};

template <class T = QWidget>
T* control(QWidget* window, const char* name)
{
    T* found = window->findChild<T*>(QString::fromLatin1(name));
    EXPECT_TRUE(found) << name;
    return found;
}

inline QComboBox* addressBox(QWidget* window) { return control<QComboBox>(window, "eurl"); }
inline void click(QWidget* window, const char* name) { control<QToolButton>(window, name)->click(); }
inline void trigger(QWidget* window, const char* name) { control<QAction>(window, name)->trigger(); }

// The entry the history holds as current ("" when none).
inline QString currentHistoryEntry(QWidget* window)
{
    const QListWidgetItem* item = control<QListWidget>(window, "ListBox1")->currentItem();
    return item ? item->text() : QString();
}

// Types address into the address box and presses Enter; does not wait for the page.
inline void typeAddress(QWidget* window, const QString& address)
{
    QComboBox* box = addressBox(window);
    box->setEditText(address);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(box->lineEdit(), &enter);
}

// Types address into the address box and presses Enter; waits until the page completed (the
// history's current entry and the box show completed, ignoring case).
inline ::testing::AssertionResult openAddress(QWidget* window, const QString& address, const QString& completed = {},
                                              int ms = 30000)
{
    typeAddress(window, address);
    QComboBox* box = addressBox(window);
    const QString expected = completed.isEmpty() ? address : completed;
    const bool done = waitFor([&] {
        return currentHistoryEntry(window).compare(expected, Qt::CaseInsensitive) == 0
            && box->currentText().compare(expected, Qt::CaseInsensitive) == 0;
    }, ms);
    if (done)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "history at \"" << currentHistoryEntry(window).toStdString()
                                         << "\", box shows \"" << box->currentText().toStdString() << "\", status \""
                                         << control<QLabel>(window, "Panel5")->text().toStdString() << "\"";
}

// Private folders as the hosts pass them, a page server, and the call of the modal entry.
class NavigatorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pageloom().complete());
        ASSERT_TRUE(server.isListening());
        for (const char* sub : {"internet", "url", "temp"})
            ASSERT_TRUE(QDir(root.path()).mkpath(QString::fromLatin1(sub)));
        dataDir = root.path().toUtf8();
        saveDir = root.filePath(QStringLiteral("internet")).toUtf8();
        libDir = root.filePath(QStringLiteral("url")).toUtf8();
        tempDir = root.filePath(QStringLiteral("temp")).toUtf8();
        pageloom().setDvzHtmlNR(server.url(QStringLiteral("/info.html")).toUtf8().constData());
        server.addPage(QStringLiteral("/info.html"), "<html><body>info</body></html>");
    }

    // Get_Text_from_URL_MOD as the hosts call it: FileName "111.txt", Url as given.
    bool callNavigator(std::function<void(QWidget*)> act, const QByteArray& startUrl = {}, int giveUpMs = 90000)
    {
        const auto watch = whenNavigatorShown(std::move(act));
        const auto watchdog = closeNavigatorAfter(giveUpMs);
        startUrlBytes = startUrl;
        fileName = initialFileName;
        url = startUrlBytes.constData();
        return pageloom().getTextMod(dataDir.constData(), saveDir.constData(), libDir.constData(),
                                     tempDir.constData(), &fileName, "reserved", "RUS", &url);
    }

    QString savePath(const QString& name) const { return QString::fromUtf8(saveDir) + QLatin1Char('/') + name; }
    QStringList savedFiles() const
    {
        return QDir(QString::fromUtf8(saveDir)).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    QTemporaryDir root;
    PageServer server;
    QByteArray dataDir, saveDir, libDir, tempDir, startUrlBytes;
    static constexpr const char* initialFileName = "111.txt";
    const char* fileName = initialFileName;
    const char* url = nullptr;
};

}
