// The restart of a running lintora from its settings dialog, with real processes on an X server
// of the test's own, driven by the mouse and keyboard (xdotool): "Расположить поверх всех окон"
// toggled and the restart question answered OK.
#include "apptestkit.h"
#include "privatedisplay.h"
#include "testutil.h"
#include "ui_lqtundlg.h"
#include "ui_tmflintora.h"

#include "app/settings/lqtundlg.h"
#include "app/mainwindow/tmflintora.h"
#include "engine/controls/lqbutton.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <set>

using namespace lintora::test;

namespace {

constexpr int kStayOnTopOffset = 192 + 23;

class RestartTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs a real X display";
        ASSERT_TRUE(display.isRunning());
        env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display.name());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        put(data.file(QStringLiteral("ssread.dat")), settingsBytes(zeroSettings()));
    }
    void TearDown() override
    {
        for (qint64 pid : started)
            ::kill(static_cast<pid_t>(pid), SIGKILL);
    }

    QString xdotool(const QStringList& args) const
    {
        QProcess tool;
        tool.setProcessEnvironment(env);
        tool.start(QStringLiteral("xdotool"), args);
        tool.waitForFinished(10000);
        return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
    }
    QStringList windowsOf(qint64 pid) const
    {
        return xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"), QString::number(pid)})
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // A visible window of pid that is none of known, waiting up to 20 s; "" when none came.
    QString waitForNewWindow(qint64 pid, const QStringList& known) const
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 20000) {
            for (const QString& id : windowsOf(pid))
                if (!known.contains(id))
                    return id;
            QThread::msleep(100);
        }
        return {};
    }
    QPoint origin(const QString& window) const
    {
        QPoint at;
        for (const QString& line : xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window}).split(QLatin1Char('\n'))) {
            if (line.startsWith(QLatin1String("X=")))
                at.setX(line.mid(2).toInt());
            if (line.startsWith(QLatin1String("Y=")))
                at.setY(line.mid(2).toInt());
        }
        return at;
    }
    void click(const QString& window, QPoint local) const
    {
        xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(local.x()),
                 QString::number(local.y()), QStringLiteral("click"), QStringLiteral("1")});
    }
    void pressReturn(const QString& window) const
    {
        xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
        xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    }

    std::unique_ptr<QProcess> startProgram(const QString& program)
    {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(env);
        p->start(program, {});
        p->waitForStarted(10000);
        started.push_back(p->processId());
        return p;
    }

    // Where the settings command and "Расположить поверх всех окон" are, measured on windows of
    // the same forms laid out here at the size the program's windows have.
    static QPoint settingsButtonIn(QSize mainWindow)
    {
        TMFLintora w(true);
        w.setAttribute(Qt::WA_DontShowOnScreen);
        w.show();
        w.setGeometry(QRect(QPoint(0, 0), mainWindow));
        QApplication::processEvents();
        TLqButton* button = w.form().LqButton_8;
        return button->mapTo(&w, QPoint(button->width() / 2, button->height() / 2));
    }
    static QPoint stayOnTopBoxIn(QSize& dialogSize)
    {
        TLqTunDLG_ dialog;
        dialog.setAttribute(Qt::WA_DontShowOnScreen);
        dialog.show();
        QApplication::processEvents();
        dialogSize = dialog.size();
        QCheckBox* box = dialog.form().CheckBox8;
        return box->mapTo(&dialog, QPoint(7, box->height() / 2));
    }
    QSize displaySize() const
    {
        const QStringList wh = xdotool({QStringLiteral("getdisplaygeometry")}).split(QLatin1Char(' '));
        return wh.size() == 2 ? QSize(wh[0].toInt(), wh[1].toInt()) : QSize();
    }
    // Polls (up to 20 s) until the window has the size it is laid out at; false when it never came.
    bool waitForSize(const QString& window, QSize laidOut) const
    {
        QElapsedTimer t;
        t.start();
        while (sizeOf(window) != laidOut) {
            if (t.elapsed() > 20000)
                return false;
            QThread::msleep(50);
        }
        return true;
    }
    QSize sizeOf(const QString& window) const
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

    // Starts the program, opens its settings dialog and toggles stay-on-top; answers the dialog's
    // window and the restart question's window.
    void toggleStayOnTop(qint64 pid, QString& dialog, QString& question)
    {
        // The splash window comes and goes first; the main window is the one that stays.
        QString main;
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 20000) {
            const QStringList ids = windowsOf(pid);
            if (ids.size() == 1 && sizeOf(ids.first()).width() >= 1000) {
                main = ids.first();
                break;
            }
            QThread::msleep(100);
        }
        ASSERT_FALSE(main.isEmpty());
        // Clicks land where the forms put their controls once each window has its final size.
        const QSize screen = displaySize();
        ASSERT_TRUE(waitForSize(main, screen)) << "the main window fills the screen";
        click(main, settingsButtonIn(screen));
        dialog = waitForNewWindow(pid, {main});
        ASSERT_FALSE(dialog.isEmpty());
        QSize dialogSize;
        const QPoint box = stayOnTopBoxIn(dialogSize);
        ASSERT_TRUE(waitForSize(dialog, dialogSize)) << "the dialog has its size";
        click(dialog, box);
        question = waitForNewWindow(pid, {main, dialog});
        ASSERT_FALSE(question.isEmpty());
        pressReturn(question);
    }

    PrivateDisplay display;
    OwnDataFolder data;
    QProcessEnvironment env;
    std::vector<qint64> started;
};

}

TEST_F(RestartTest, StayOnTopToggledAndOkRestartsTheProgramOnTop)
{
    auto old = startProgram(lintoraProgram());
    QString dialog, question;
    ASSERT_NO_FATAL_FAILURE(toggleStayOnTop(old->processId(), dialog, question));

    ASSERT_TRUE(old->waitForFinished(20000)) << "the old program did not end";
    EXPECT_EQ(readBytes(data.file(QStringLiteral("ssread.dat"))).at(kStayOnTopOffset), 1);
    // Copies meet per desktop: the new program is looked for on the display it runs on.
    const QByteArray ownDisplay = qgetenv("DISPLAY");
    qputenv("DISPLAY", display.name().toUtf8());
    const auto copy = waitForRunningCopy(0, 30000);
    qputenv("DISPLAY", ownDisplay);
    ASSERT_TRUE(copy.has_value()) << "no new program runs";
    EXPECT_NE(copy->pid, old->processId());
    started.push_back(copy->pid);

    // Exactly one program with windows on the display: the new one, its main window on top.
    QString main;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 20000 && main.isEmpty()) {
        for (const QString& id : windowsOf(copy->pid))
            if (sizeOf(id).width() >= 1000)
                main = id;
        QThread::msleep(100);
    }
    ASSERT_FALSE(main.isEmpty());
    std::set<QString> pids;
    for (const QString& id : xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), QStringLiteral(".")})
                                 .split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        pids.insert(xdotool({QStringLiteral("getwindowpid"), id}));
    pids.erase(QString());
    EXPECT_EQ(pids, (std::set<QString>{QString::number(copy->pid)}));
    QProcess xprop;
    xprop.setProcessEnvironment(env);
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), main, QStringLiteral("_NET_WM_STATE")});
    xprop.waitForFinished(10000);
    EXPECT_TRUE(xprop.readAllStandardOutput().contains("_NET_WM_STATE_ABOVE"));
}

TEST_F(RestartTest, WithoutTheRestarterABoxSaysSoAndTheProgramStays)
{
    QTemporaryDir folder;
    const QString program = folder.filePath(QStringLiteral("lintora"));
    ASSERT_TRUE(QFile::copy(lintoraProgram(), program));
    auto running = startProgram(program);
    QString dialog, question;
    ASSERT_NO_FATAL_FAILURE(toggleStayOnTop(running->processId(), dialog, question));

    // The question goes, the box comes; the program and its dialog stay.
    QElapsedTimer t;
    t.start();
    QString box;
    while (t.elapsed() < 20000 && box.isEmpty()) {
        for (const QString& id : windowsOf(running->processId()))
            if (id != dialog && id != question && sizeOf(id).width() < 1000)
                box = id;
        QThread::msleep(100);
    }
    ASSERT_FALSE(box.isEmpty());
    EXPECT_EQ(xdotool({QStringLiteral("getwindowname"), box}), QString::fromUtf8("Внимание!"));
    pressReturn(box);
    EXPECT_FALSE(running->waitForFinished(1500));
    EXPECT_TRUE(windowsOf(running->processId()).contains(dialog));
}
