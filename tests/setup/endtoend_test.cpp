// The built distribution installed and removed again the way a new user does it: the real setup
// window on an X server of the test's own, driven with xdotool, in a fresh home folder whose path
// has a blank; the installed lintora started by setup, by its start-menu entry and by its desktop
// link, and closed by setup's remove run. Screenshots go to build/screenshots/.

#include "privatedisplay.h"
#include "setuptest.h"
#include "testutil.h"

#include "platform/copies/appwindow.h"
#include "platform/copies/windowmessage.h"
#include "services/language/lqzlibml.h"
#include "services/language/lqzml.h"
#include "services/storage/readsys.h"
#include "setup/shortcuts.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

#include <csignal>
#include <optional>

using lintora::platform::AppWindowRef;
using lintora::platform::findApplicationWindow;
using lintora::test::readBytes;

namespace {

const QString kDist = QStringLiteral(LINTORA_DIST_DIR);
const char* const kLintoraTitle = "Lintora - программа-тренажер освоения техники быстрого чтения";

QString u(const char* utf8) { return QString::fromUtf8(utf8); }

// How long a window, a program or its end may take on a machine busy with other work.
constexpr int kLoadedMs = 120000;

QString xdotool(const QStringList& arguments)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    if (!tool.waitForFinished(10000))
        tool.kill();
    return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
}

QStringList visibleWindows(qint64 pid)
{
    return xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"), QString::number(pid)})
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// A visible window of pid that is not among `known`; "" when none maps in time.
QString waitForNewWindow(qint64 pid, const QStringList& known)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < kLoadedMs) {
        for (const QString& id : visibleWindows(pid))
            if (!known.contains(id))
                return id;
        QThread::msleep(100);
    }
    return {};
}

QSize windowSize(const QString& window)
{
    QSize size;
    for (const QString& line : xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window}).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("WIDTH=")))
            size.setWidth(line.mid(6).toInt());
        if (line.startsWith(QLatin1String("HEIGHT=")))
            size.setHeight(line.mid(7).toInt());
    }
    return size;
}

// Brings the window to the top and gives it the keyboard, as a person's click on it would (there is
// no window manager to do it).
void raise(const QString& window)
{
    xdotool({QStringLiteral("windowraise"), window, QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    QThread::msleep(200);
}

void click(const QString& window, int x, int y)
{
    raise(window);
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(x), QString::number(y),
             QStringLiteral("click"), QStringLiteral("1")});
    QThread::msleep(200);
}

void pressReturn(const QString& window)
{
    raise(window);
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
}

void screenshot(const QString& display, const char* name)
{
    const QString folder = QStringLiteral(LINTORA_SCREENSHOT_DIR);
    QDir().mkpath(folder);
    QProcess import;
    import.start(QStringLiteral("import"), {QStringLiteral("-display"), display, QStringLiteral("-window"), QStringLiteral("root"),
                                            folder + QLatin1Char('/') + QLatin1String(name)});
    EXPECT_TRUE(import.waitForFinished(20000) && import.exitCode() == 0) << name;
}

// The running lintora's application window, other than the one of `notPid`; nothing when none
// comes in time.
std::optional<AppWindowRef> waitForLintora(qint64 notPid = -1)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < kLoadedMs) {
        const auto window = findApplicationWindow(QString::fromLatin1(lintora::platform::kApplicationWindowClass), u(kLintoraTitle));
        if (window && window->pid != notPid)
            return window;
        QThread::msleep(100);
    }
    return std::nullopt;
}

bool processGone(qint64 pid)
{
    if (::kill(static_cast<pid_t>(pid), 0) != 0)
        return true;
    // Setup's children are not ours to reap: one that has ended may stay a zombie a while.
    const QByteArray stat = readBytes(QStringLiteral("/proc/%1/stat").arg(pid));
    const qsizetype close = stat.lastIndexOf(')');
    return close > 0 && stat.mid(close + 2, 1) == "Z";
}

bool waitUntilGone(qint64 pid)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < kLoadedMs) {
        if (processGone(pid))
            return true;
        QThread::msleep(100);
    }
    return false;
}

// The shown lintora: its window mapped, a screenshot taken.
qint64 expectLintoraShown(const QString& display, const char* shot, qint64 notPid = -1)
{
    const auto lintora = waitForLintora(notPid);
    if (!lintora) {
        ADD_FAILURE() << "lintora did not start";
        return -1;
    }
    EXPECT_FALSE(waitForNewWindow(lintora->pid, {}).isEmpty()) << "lintora's window did not map";
    // It brings itself to the front once its start is done.
    QThread::msleep(2000);
    screenshot(display, shot);
    return lintora->pid;
}

void closeThroughTheChannel(qint64 pid)
{
    const auto lintora = waitForLintora();
    ASSERT_TRUE(lintora);
    ASSERT_EQ(lintora->pid, pid);
    lintora::platform::sendMessage(*lintora, lintora::platform::WindowTarget::Application, lintora::platform::WM_CLOSE, 1000, 0);
    EXPECT_TRUE(waitUntilGone(pid)) << "lintora did not end";
}

void launch(const QString& desktopEntry)
{
    ASSERT_TRUE(QFileInfo(desktopEntry).isFile()) << desktopEntry.toStdString();
    QProcess gio;
    gio.start(QStringLiteral("gio"), {QStringLiteral("launch"), desktopEntry});
    ASSERT_TRUE(gio.waitForFinished(kLoadedMs));
    EXPECT_EQ(gio.exitCode(), 0) << gio.readAllStandardError().toStdString();
}

// What a run of setup met besides its window: the title of each other window, in order, with a
// screenshot of each taken under the name "<boxShots>_<n>.png" when boxShots is set.
struct SetupRun {
    QString dist = kDist;
    QString folder; // typed into the folder field when set
    const char* boxShots = nullptr;
    QStringList titles;
};

// Runs the distribution's setup and clicks it through: ">>", remove mode when asked, the main
// button; then answers every question Yes and, when installing, accepts the terms. True when
// setup ended of itself.
bool runSetup(const QString& display, bool remove, const char* shot, SetupRun* run = nullptr)
{
    SetupRun plain;
    SetupRun& r = run ? *run : plain;
    QProcess setup;
    setup.setProgram(r.dist + QStringLiteral("/setup"));
    setup.setStandardOutputFile(QProcess::nullDevice());
    // What setup says goes to a file, read back only when its window never came.
    QTemporaryDir said;
    const QString saidFile = said.filePath(QStringLiteral("setup.err"));
    setup.setStandardErrorFile(saidFile);
    setup.start();
    if (!setup.waitForStarted(kLoadedMs))
        return false;
    const QString main = waitForNewWindow(setup.processId(), {});
    EXPECT_FALSE(main.isEmpty()) << "setup's window did not map; setup "
                                 << (setup.state() == QProcess::NotRunning ? "ended" : "still runs") << ", exit "
                                 << setup.exitCode() << ", said: " << readBytes(saidFile).toStdString();
    if (main.isEmpty()) {
        setup.kill();
        setup.waitForFinished(10000);
        return false;
    }
    QThread::msleep(300);
    raise(main);
    const QSize size = windowSize(main);
    click(main, 16, size.height() - 88); // ">>"
    if (!r.folder.isEmpty()) {
        click(main, 300, size.height() - 63); // the folder field
        xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a")});
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), r.folder});
    }
    if (remove)
        click(main, 44, size.height() - 62); // "Удалить программу"
    screenshot(display, shot);
    click(main, size.width() - 81, size.height() - 62); // "Установить" / "Удалить"

    // Questions (the missing base folder, a running lintora) and the terms, whatever comes, until
    // setup ends.
    QElapsedTimer timer;
    timer.start();
    while (setup.state() != QProcess::NotRunning && timer.elapsed() < kLoadedMs) {
        QString window;
        for (const QString& id : visibleWindows(setup.processId()))
            if (id != main)
                window = id;
        if (window.isEmpty()) {
            setup.waitForFinished(100);
            continue;
        }
        QThread::msleep(300);
        r.titles << xdotool({QStringLiteral("getwindowname"), window});
        if (r.boxShots)
            screenshot(display, QStringLiteral("%1_%2.png").arg(QLatin1String(r.boxShots)).arg(r.titles.size()).toUtf8().constData());
        if (windowSize(window) == QSize(476, 286)) {
            click(window, 60, 249);  // "я принимаю условия"
            click(window, 427, 261); // "Установить"
        } else {
            pressReturn(window); // Yes
        }
        QElapsedTimer gone;
        gone.start();
        while (visibleWindows(setup.processId()).contains(window) && gone.elapsed() < kLoadedMs)
            setup.waitForFinished(100);
    }
    if (setup.state() != QProcess::NotRunning) {
        ADD_FAILURE() << "setup did not end";
        setup.kill();
        setup.waitForFinished(10000);
        return false;
    }
    return setup.exitStatus() == QProcess::NormalExit && setup.exitCode() == 0;
}

QString productValue(const char* name)
{
    for (const QString& line : lintora::test::dumpStore())
        if (line.startsWith(QStringLiteral("SOFTWARE\\Tesmar\\Lintora|") + QLatin1String(name) + QLatin1Char('|')))
            return line.section(QLatin1Char('|'), 3);
    return {};
}

}

TEST(SetupEndToEnd, InstallStartFromTheMenuAndTheDesktopThenRemove)
{
    lintora::test::PrivateDisplay display;
    ASSERT_TRUE(display.isRunning());
    QTemporaryDir root;
    const QString home = root.path() + QStringLiteral("/new user");
    const QString openerFolder = root.path() + QStringLiteral("/opener");
    const QString openerLog = root.path() + QStringLiteral("/opened.txt");
    ASSERT_TRUE(QDir().mkpath(home) && QDir().mkpath(openerFolder));
    const QString opener = lintora::test::put(openerFolder + QStringLiteral("/xdg-open"),
                                              "#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"" + QFile::encodeName(openerLog) + "\"\n");
    ASSERT_TRUE(QFile::setPermissions(opener, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    // What setup, the programs it starts and this test see alike.
    qputenv("HOME", QFile::encodeName(home));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + QStringLiteral("/.config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home + QStringLiteral("/.local/share")));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(home + QStringLiteral("/.cache")));
    qputenv("PATH", QFile::encodeName(openerFolder) + ':' + qgetenv("PATH"));
    qputenv("DISPLAY", display.name().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "xcb");
    // The names setup gives its links follow the distribution's language library.
    LoadLanguageLibrary(kDist + QStringLiteral("/program"));
    TranslationHook = LibGetPerevod;

    // Install: ">>", "Установить", Yes for the missing base folder, the terms.
    ASSERT_TRUE(runSetup(display.name(), false, "setup_e2e_install.png"));
    const QString program = home + QStringLiteral("/.local/opt/Dvz/LintoraNew/");
    EXPECT_EQ(productValue("FileLqzExe"), program + QStringLiteral("lintora"));
    for (const char* file : {"lintora", "menuvane", "brozpick", "liblexikit.so", "1.ico", "1h.ico"})
        EXPECT_TRUE(QFileInfo(program + QLatin1String(file)).isFile()) << file;
    EXPECT_FALSE(QFileInfo::exists(program + QStringLiteral("test.txt")));
    EXPECT_EQ(readBytes(GetDataFolder() + QStringLiteral("/test.txt")), readBytes(kDist + QStringLiteral("/program/test.txt")));
    EXPECT_EQ(readBytes(GetPersonalFolder() + QStringLiteral("/sample.txt")), readBytes(kDist + QStringLiteral("/texts/sample.txt")));
    // The button icons read as icons; drawn large side by side for a look.
    QImage icons(2 * 128, 128, QImage::Format_ARGB32);
    icons.fill(Qt::white);
    for (int i = 0; i < 2; ++i) {
        const QImage icon(program + QLatin1String(i == 0 ? "1.ico" : "1h.ico"));
        EXPECT_EQ(icon.size(), QSize(32, 32)) << i;
        QPainter(&icons).drawImage(QRect(i * 128, 0, 128, 128), icon);
    }
    EXPECT_TRUE(icons.save(QStringLiteral(LINTORA_SCREENSHOT_DIR "/setup_button_icons.png")));
    const QString help = GetHelpFolder() + QStringLiteral("/lintora.html");
    EXPECT_EQ(readBytes(help), readBytes(kDist + QStringLiteral("/help/lintora.html")));
    EXPECT_EQ(lintora::test::waitForFile(openerLog), QUrl::fromLocalFile(help).toString(QUrl::FullyEncoded).toUtf8() + "\n");
    const QString service = home + QStringLiteral("/.local/share/dbus-1/services/menuvane.Application.service");
    EXPECT_TRUE(lintora::test::waitForFile(service).contains(QFile::encodeName(program + QStringLiteral("menuvane"))));

    // Setup started the installed lintora; it is closed through the channel.
    const qint64 first = expectLintoraShown(display.name(), "setup_e2e_lintora.png");
    ASSERT_GT(first, 0);
    closeThroughTheChannel(first);

    // The start-menu entry and the desktop link each start it.
    launch(GetStartMenuGroupFolder() + QLatin1Char('/') + T("Открыть Lintora") + QStringLiteral(".desktop"));
    const qint64 fromMenu = expectLintoraShown(display.name(), "setup_e2e_from_menu.png", first);
    ASSERT_GT(fromMenu, 0);
    closeThroughTheChannel(fromMenu);
    launch(GetDesktopFolder() + QLatin1Char('/') + T("Тренажер скорочтения Lintora") + QStringLiteral(".desktop"));
    const qint64 fromDesktop = expectLintoraShown(display.name(), "setup_e2e_from_desktop.png", fromMenu);
    ASSERT_GT(fromDesktop, 0);

    // Remove with lintora running: Yes closes it through its ordinary close, which stores its
    // settings; the registration goes, the folders stay.
    const QString settings = GetDataFolder() + QStringLiteral("/ssread.dat");
    ASSERT_TRUE(QFile::remove(settings));
    const QStringList programFiles = QDir(program).entryList(QDir::Files, QDir::Name);
    ASSERT_TRUE(runSetup(display.name(), true, "setup_e2e_remove.png"));
    EXPECT_TRUE(waitUntilGone(fromDesktop));
    EXPECT_TRUE(QFileInfo(settings).isFile()) << "lintora's ordinary close stores its settings";
    EXPECT_TRUE(productValue("FileLqzExe").isEmpty());
    EXPECT_FALSE(QFileInfo::exists(GetStartMenuGroupFolder()));
    EXPECT_FALSE(QFileInfo::exists(GetDesktopFolder() + QLatin1Char('/') + T("Тренажер скорочтения Lintora") + QStringLiteral(".desktop")));
    EXPECT_FALSE(QFileInfo::exists(service));
    EXPECT_EQ(QDir(program).entryList(QDir::Files, QDir::Name), programFiles);
    EXPECT_TRUE(QFileInfo(GetPersonalFolder() + QStringLiteral("/sample.txt")).isFile());

    TranslationHook = nullptr;
    FreeLanguageLibrary(false);
}

// Installed into a folder of the user's choice, then removed with the window as it comes up (its
// folder field hidden, naming the default folder): the removal starts from the installed copy,
// asks nothing about folders and ends with one box that says what went and what stays. In the
// distribution's language (its language library beside the programs) and, from a copy without the
// library, in Russian.
TEST(SetupEndToEnd, RemovalFindsTheCopyInstalledIntoAChosenFolder)
{
    lintora::test::PrivateDisplay display;
    ASSERT_TRUE(display.isRunning());
    QTemporaryDir root;
    const QString russian = root.path() + QStringLiteral("/dist ru");
    QProcess copy;
    copy.start(QStringLiteral("cp"), {QStringLiteral("-a"), kDist, russian});
    ASSERT_TRUE(copy.waitForFinished(60000) && copy.exitCode() == 0);
    ASSERT_TRUE(QFile::remove(russian + QStringLiteral("/program/liblexikit.so")));
    // The help page setup opens goes to an opener that only says yes.
    const QString openerFolder = root.path() + QStringLiteral("/opener");
    ASSERT_TRUE(QDir().mkpath(openerFolder));
    const QString opener = lintora::test::put(openerFolder + QStringLiteral("/xdg-open"), "#!/bin/sh\nexit 0\n");
    ASSERT_TRUE(QFile::setPermissions(opener, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    qputenv("PATH", QFile::encodeName(openerFolder) + ':' + qgetenv("PATH"));
    qputenv("DISPLAY", display.name().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "xcb");

    const struct {
        const char* language;
        QString dist;
        bool library;
    } cases[] = {{"bg", kDist, true}, {"ru", russian, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        const QString home = root.path() + QStringLiteral("/home ") + QLatin1String(c.language);
        const QString chosen = home + QStringLiteral("/my programs");
        ASSERT_TRUE(QDir().mkpath(chosen));
        qputenv("HOME", QFile::encodeName(home));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + QStringLiteral("/.config")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(home + QStringLiteral("/.local/share")));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(home + QStringLiteral("/.cache")));
        if (c.library) {
            LoadLanguageLibrary(c.dist + QStringLiteral("/program"));
            TranslationHook = LibGetPerevod;
        }
        const std::string shot = std::string("setup_e2e_chosen_") + c.language;

        SetupRun install;
        install.dist = c.dist;
        install.folder = chosen;
        ASSERT_TRUE(runSetup(display.name(), false, (shot + "_install.png").c_str(), &install));
        const QString program = chosen + QStringLiteral("/Dvz/LintoraNew/");
        ASSERT_EQ(productValue("FileLqzExe"), program + QStringLiteral("lintora"));
        const qint64 started = expectLintoraShown(display.name(), (shot + "_lintora.png").c_str());
        ASSERT_GT(started, 0);
        closeThroughTheChannel(started);
        const QString desktopLink = GetDesktopFolder() + QLatin1Char('/') + T("Тренажер скорочтения Lintora") + QStringLiteral(".desktop");
        ASSERT_TRUE(QFileInfo::exists(desktopLink));

        SetupRun removal;
        removal.dist = c.dist;
        const std::string boxShots = shot + "_remove_box";
        removal.boxShots = boxShots.c_str();
        ASSERT_TRUE(runSetup(display.name(), true, (shot + "_remove.png").c_str(), &removal));
        EXPECT_EQ(removal.titles, QStringList({T("Удаление")}))
            << "no question, one end box: " << removal.titles.join(QLatin1Char(',')).toStdString();
        EXPECT_TRUE(productValue("FileLqzExe").isEmpty());
        EXPECT_FALSE(QFileInfo::exists(GetStartMenuGroupFolder()));
        EXPECT_FALSE(QFileInfo::exists(desktopLink));
        EXPECT_TRUE(QFileInfo(program + QStringLiteral("lintora")).isFile());
        EXPECT_FALSE(QFileInfo::exists(home + QStringLiteral("/.local/opt"))) << "no folder made to remove from";

        TranslationHook = nullptr;
        FreeLanguageLibrary(false);
    }
}
