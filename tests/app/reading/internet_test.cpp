// The Internet command with a stand-in navigator library: what it is handed, what a saved page
// opens, what a cancelled navigator leaves, where the library is taken from and when it is let go.
#include "apptestkit.h"
#include "testutil.h"
#include "ui_tmflintora.h"

#include "app/mainwindow/tmflintora.h"
#include "engine/display/videopanel.h"
#include "services/language/lqzlibml.h"
#include "services/storage/readsys.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace lintora::test;

namespace {

// The stand-in, copied as libpageloom.so into a folder of the test's own.
class NavigatorFolder {
public:
    NavigatorFolder()
    {
        QFile::copy(QStringLiteral(STANDIN_LIBRARY), path());
        qputenv("LINTORA_STANDIN_LOG", QFile::encodeName(m_dir.filePath(QStringLiteral("calls.log"))));
    }
    ~NavigatorFolder()
    {
        qunsetenv("LINTORA_STANDIN_LOG");
        qunsetenv("LINTORA_STANDIN_ANSWER");
    }
    QString folder() const { return m_dir.path(); }
    QString path() const { return m_dir.filePath(QStringLiteral("libpageloom.so")); }
    QStringList calls() const
    {
        const QByteArray log = readBytes(m_dir.filePath(QStringLiteral("calls.log")));
        QStringList lines = QString::fromUtf8(log).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        return lines;
    }
    void clearCalls() const { QFile::remove(m_dir.filePath(QStringLiteral("calls.log"))); }

private:
    QTemporaryDir m_dir;
};

// True while the given shared library is mapped into this process, as listed in /proc/self/maps.
bool mapped(const QString& library)
{
    return readBytes(QStringLiteral("/proc/self/maps")).contains(QFile::encodeName(library));
}

TVideoPanel& video(TMFLintora& w) { return *w.Controller().Widgets().VideoPanel1; }

// Strips trailing slashes but keeps a lone root: "/a/b//" becomes "/a/b", and "/" stays "/".
QString noSlash(QString path)
{
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

}

TEST(InternetCommand, TakesTheLibraryFromTheProgramFolderOnly)
{
    OwnDataFolder data;
    QTemporaryDir docs;
    const QString first = put(docs.filePath(QStringLiteral("first.txt")), "first  text.\r\n");
    NavigatorFolder standIn;
    qputenv("LINTORA_STANDIN_ANSWER", "read");
    QTemporaryDir empty;
    // Kept so the current folder can be restored right after each command.
    const QString current = QDir::currentPath();

    struct Case {
        const char* name;
        QString folder; // the navigator folder the controller is given
        bool running;
    };
    const Case cases[] = {
        // The stand-in lies in the current folder, not in the program folder.
        {"current folder, running", empty.path(), true},
        {"current folder, paused", empty.path(), false},
        {"relative folder", QStringLiteral("."), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMFLintora w(true);
        w.Controller().SetNavigatorFolder(c.folder);
        ASSERT_TRUE(w.Controller().OpenDocument(first));
        video(w).SetTimeTest(c.running);
        // The read buffer as it was before the command, to prove the command left it untouched.
        const QByteArray buffer = readBytes(GetReadBufferPath(QStringLiteral("t")));
        QDir::setCurrent(standIn.folder());
        w.LqButton_3Click();
        QDir::setCurrent(current);
        EXPECT_TRUE(standIn.calls().isEmpty());
        EXPECT_FALSE(mapped(standIn.path()));
        EXPECT_FALSE(w.Controller().NavigatorLoaded());
        EXPECT_EQ(video(w).TimeTest(), c.running);
        EXPECT_EQ(w.Controller().ReadTextFile1().FileNameDoc(), first);
        EXPECT_EQ(readBytes(GetReadBufferPath(QStringLiteral("t"))), buffer);
    }
}

TEST(InternetCommand, HandsTheFoldersOverAndOpensTheSavedPage)
{
    OwnDataFolder data;
    QTemporaryDir docs;
    const QString first = put(docs.filePath(QStringLiteral("first.txt")), "first  text.\r\n");
    NavigatorFolder standIn;
    TMFLintora w(true);
    w.Controller().SetNavigatorFolder(standIn.folder());
    ASSERT_TRUE(w.Controller().OpenDocument(first));

    // Closed unread: the display runs or stays paused as it was, the text stays.
    for (const bool running : {true, false}) {
        SCOPED_TRACE(running ? "running" : "paused");
        video(w).SetTimeTest(running);
        w.LqButton_3Click();
        EXPECT_EQ(video(w).TimeTest(), running);
        EXPECT_EQ(w.Controller().ReadTextFile1().FileNameDoc(), first);
        EXPECT_TRUE(w.Controller().LastUrl().isEmpty());
    }
    const QString dataFolder = noSlash(GetDataFolder());
    const QString expectedGet = QStringLiteral("Get_Text_from_URL_MOD ") + dataFolder + QLatin1Char('|')
        + GetInternetFolder() + QLatin1Char('|') + GetUrlFolder() + QLatin1Char('|') + GetTempFolder()
        + QStringLiteral("|111.txt|RUS|");
    const QStringList expectedCalls = {
        QStringLiteral("SyncApp window"),
        QStringLiteral("LoadGetPerevod set"),
        QStringLiteral("LoadGetKodirovka set"),
        QStringLiteral("SetDvzHtmlNR ") + GetInfoPageUrl(),
        expectedGet,
    };
    // The log now holds the calls of both loop passes, ten lines in all; only the first command's
    // five are compared.
    EXPECT_EQ(standIn.calls().mid(0, 5), expectedCalls);
    EXPECT_FALSE(dataFolder.endsWith(QLatin1Char('/')));
    EXPECT_TRUE(GetInternetFolder().contains(QStringLiteral("internet")));
    EXPECT_TRUE(GetUrlFolder().contains(QStringLiteral("url")));
    EXPECT_TRUE(GetTempFolder().contains(QStringLiteral("temp")));

    // A saved page opens as a document; its address is the next start although the navigator
    // has overwritten its answers meanwhile.
    qputenv("LINTORA_STANDIN_ANSWER", "read");
    const QString page = QDir(GetInternetFolder()).filePath(QStringLiteral("page.txt"));
    for (const char* url : {"http://pages.test/1", "http://pages.test/2"}) {
        SCOPED_TRACE(url);
        const QString previous = w.Controller().LastUrl();
        standIn.clearCalls();
        w.LqButton_3Click();
        const QStringList calls = standIn.calls();
        ASSERT_EQ(calls.size(), 5);
        EXPECT_EQ(calls.at(4), expectedGet + previous);
        EXPECT_EQ(w.Controller().LastUrl(), QString::fromLatin1(url));
        EXPECT_EQ(QDir::cleanPath(w.Controller().ReadTextFile1().FileNameDoc()), QDir::cleanPath(page));
        EXPECT_EQ(readBytes(GetReadBufferPath(QStringLiteral("t"))), QByteArray("net words.\r\n"));
        EXPECT_TRUE(w.form().LCaption->text().contains(QStringLiteral("page")));
        EXPECT_TRUE(video(w).TimeTest());
    }

    // Three seconds after the command its entries are let go; the library stays mapped.
    EXPECT_TRUE(w.TimerFreeLibraryEnabled());
    EXPECT_TRUE(w.Controller().NavigatorLoaded());
    // Polls for up to 20 seconds, processing events so the release timer can fire, and sleeps 20
    // ms between passes.
    QElapsedTimer waited;
    waited.start();
    while (w.Controller().NavigatorLoaded() && waited.elapsed() < 20000) {
        QApplication::processEvents();
        QThread::msleep(20);
    }
    EXPECT_FALSE(w.Controller().NavigatorLoaded());
    EXPECT_FALSE(w.TimerFreeLibraryEnabled());
    EXPECT_TRUE(mapped(standIn.path()));
}
