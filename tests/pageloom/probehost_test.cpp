// The navigator in a real host process on the test's own X server, driven by real keys and mouse.

#include "navigatorkit.h"

#include <QProcess>
#include <QRegularExpression>
#include <QThread>

using namespace lintora::test;

namespace {

// Runs xdotool and waits up to 10 s. Answers its trimmed standard output, which is empty if the
// tool could not run.
QString xdotool(const QStringList& arguments)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), arguments);
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// Polls without an event loop: the server answers from its own threads.
bool poll(const std::function<bool()>& done, int ms = 30000)
{
    QElapsedTimer clock;
    clock.start();
    // The loop sleeps without processing events. Progress comes from the server threads and the
    // host process, not from this thread.
    while (!done() && clock.elapsed() < ms)
        QThread::msleep(50);
    return done();
}

QMap<QString, QString> resultLines(const QByteArray& output)
{
    QMap<QString, QString> values;
    for (const QByteArray& line : output.split('\n')) {
        const qsizetype eq = line.indexOf('=');
        if (eq > 0)
            values.insert(QString::fromUtf8(line.left(eq)), QString::fromUtf8(line.mid(eq + 1)));
    }
    return values;
}

}

class ProbeHost : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        for (const char* sub : {"internet", "url", "temp"})
            ASSERT_TRUE(QDir(root.path()).mkpath(QString::fromLatin1(sub)));
    }
    void TearDown() override
    {
        // Kills a host left running by a test that stopped early, so it does not outlive the
        // fixture.
        if (host.state() != QProcess::NotRunning) {
            host.kill();
            host.waitForFinished(5000);
        }
    }

    // The host's output so far, read without an event loop.
    const QByteArray& output()
    {
        // Waits at most 20 ms for more output. m_output keeps everything read so far, so each call
        // sees all the lines.
        host.waitForReadyRead(20);
        m_output += host.readAllStandardOutput();
        return m_output;
    }
    // The last line the host printed that starts with prefix ("" when none).
    QString lastLine(const QString& prefix)
    {
        const QList<QByteArray> lines = output().split('\n');
        // Searching from the end makes the latest matching line win.
        for (auto it = lines.crbegin(); it != lines.crend(); ++it)
            if (QString::fromUtf8(*it).startsWith(prefix))
                return QString::fromUtf8(*it);
        return {};
    }
    // The line count serves as a mark; waitForLine looks only past it, so lines printed before an
    // action cannot satisfy a wait that follows it.
    qsizetype linesSoFar() { return output().count('\n'); }
    // Polls until the host printed line after the first `after` lines.
    bool waitForLine(const QString& line, qsizetype after, int ms = 30000)
    {
        return poll(
            [&] {
                const QList<QByteArray> lines = output().split('\n');
                for (qsizetype i = after; i < lines.size(); ++i)
                    if (QString::fromUtf8(lines[i]) == line)
                        return true;
                return false;
            },
            ms);
    }

    QTemporaryDir root;
    PageServer server;
    QProcess host;

private:
    QByteArray m_output;
};

TEST_F(ProbeHost, AddressTypedAndPageMenuReadGiveTheSavedFile)
{
    server.addPage(QStringLiteral("/abc.html"),
                   "<html><head><title>A:b?c</title></head><body>Привет, мир!<br>Вторая строка</body></html>");
    const QString address = server.url(QStringLiteral("/abc.html"));
    host.start(QStringLiteral(PROBE_HOST), {root.path()});
    ASSERT_TRUE(host.waitForStarted());

    QString window;
    ASSERT_TRUE(poll([&] {
        // search prints one window id per line, and the first one is used.
        window = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                          QString::fromUtf8("Навигатор по текстам")}).section(QLatin1Char('\n'), 0, 0);
        return !window.isEmpty();
    })) << "the navigator window appears";
    const auto geometryOf = [&] {
        return xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window});
    };
    const auto value = [](const QString& geometry, const char* key) {
        // \b keeps a key from matching as the tail of a longer key. A key that is absent gives 0.
        const QRegularExpression re(QStringLiteral("\\b") + QString::fromLatin1(key) + QStringLiteral("=(\\d+)"));
        return re.match(geometry).captured(1).toInt();
    };
    ASSERT_TRUE(poll([&] { return value(geometryOf(), "WIDTH") > 800; })) << "the window is maximised";

    // Click into the address box; once it holds the keys, replace its default address, Enter.
    const QString geometry = geometryOf();
    // --sync waits until the window actually has the focus before the click.
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    // The click position is measured from the window's top-left corner.
    xdotool({QStringLiteral("mousemove"), QString::number(value(geometry, "X") + 300),
             QString::number(value(geometry, "Y") + 89), QStringLiteral("click"), QStringLiteral("1")});
    // The host's focus report confirms the click landed in eurl before any keys are sent.
    ASSERT_TRUE(poll([&] { return lastLine(QStringLiteral("focus ")) == QStringLiteral("focus eurl"); }))
        << "the address box takes the keys: " << lastLine(QStringLiteral("focus ")).toStdString();
    const qsizetype typed = linesSoFar();
    // Selecting all first makes the typed address replace the default one instead of being
    // appended to it.
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a")});
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("5"), address});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    const QString list = root.filePath(QStringLiteral("urlitems.txt"));
    // The address appearing in urlitems.txt in the data folder is taken as the sign that the page
    // completed.
    ASSERT_TRUE(poll([&] { return readBytes(list).contains(address.toUtf8()); }, 20000)) << "the page completes";
    // The completed page takes the keys; then a right click in it opens the page menu, whose first
    // item is "Прочитать весь документ".
    ASSERT_TRUE(waitForLine(QStringLiteral("focus WebBrowser1"), typed)) << "the page takes the keys";
    const qsizetype clicked = linesSoFar();
    xdotool({QStringLiteral("mousemove"), QString::number(value(geometry, "X") + value(geometry, "WIDTH") / 2),
             QString::number(value(geometry, "Y") + value(geometry, "HEIGHT") / 2)});
    // Button 3 is a right click, made at the window's centre.
    xdotool({QStringLiteral("click"), QStringLiteral("3")});
    ASSERT_TRUE(waitForLine(QStringLiteral("menu PopupWB1"), clicked)) << "the page menu is shown";
    // Down then Return picks the first item of the menu.
    xdotool({QStringLiteral("key"), QStringLiteral("Down")});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    ASSERT_TRUE(host.waitForFinished(30000));
    const QMap<QString, QString> result = resultLines(output());
    EXPECT_EQ(result.value(QStringLiteral("result")), QStringLiteral("1"));
    // The title "A:b?c" is expected to be saved as "A b c.txt", with ':' and '?' turned into
    // spaces.
    const QString saved = root.filePath(QStringLiteral("internet/A b c.txt"));
    EXPECT_EQ(result.value(QStringLiteral("file")), saved);
    EXPECT_EQ(result.value(QStringLiteral("url")), address);
    EXPECT_EQ(readBytes(saved), readBytes(fixture(LINTORA_FIXTURES_DIR, QStringLiteral("A b c.txt"))));
    // The temporary text file must be gone once the call returns.
    EXPECT_FALSE(QFile::exists(root.filePath(QStringLiteral("temp/~html_temp.txt"))));
}

TEST_F(ProbeHost, WithoutSharedContextsNothingIsShown)
{
    host.start(QStringLiteral(PROBE_HOST), {root.path(), QStringLiteral("--no-shared-contexts")});
    ASSERT_TRUE(host.waitForFinished(30000));
    const QMap<QString, QString> result = resultLines(host.readAllStandardOutput());
    // Without shared contexts, the call answers 0, leaves FileName at its initial "111.txt" and
    // leaves Url empty.
    EXPECT_EQ(result.value(QStringLiteral("result")), QStringLiteral("0"));
    EXPECT_EQ(result.value(QStringLiteral("file")), QStringLiteral("111.txt"));
    EXPECT_EQ(result.value(QStringLiteral("url")), QString());
}
