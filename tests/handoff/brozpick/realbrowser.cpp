#include "realbrowser.h"

#include "pagebus.h"
#include "testutil.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QThread>
#include <QUrl>

#include <atspi/atspi.h>

#include <csignal>
#include <memory>
#include <unistd.h>

namespace lintora::test {

namespace {

// A browser starts in seconds, but on a busy machine of two cores it may take a minute.
constexpr int kStartMs = 120000;

// The first-run pages and background fetches that a fresh profile would otherwise start with.
const char* const kFirefoxPreferences
    = "user_pref(\"browser.shell.checkDefaultBrowser\", false);\n"
      "user_pref(\"browser.startup.homepage_override.mstone\", \"ignore\");\n"
      "user_pref(\"startup.homepage_welcome_url\", \"\");\n"
      "user_pref(\"browser.aboutwelcome.enabled\", false);\n"
      "user_pref(\"datareporting.policy.dataSubmissionEnabled\", false);\n"
      "user_pref(\"datareporting.policy.firstRunURL\", \"\");\n"
      "user_pref(\"toolkit.telemetry.reportingpolicy.firstRun\", false);\n"
      "user_pref(\"browser.sessionstore.resume_from_crash\", false);\n";

struct Unref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
template <class T>
using Owned = std::unique_ptr<T, Unref>;

bool holds(AtspiAccessible* accessible, AtspiStateType state)
{
    Owned<AtspiStateSet> states(atspi_accessible_get_state_set(accessible));
    return states && atspi_state_set_contains(states.get(), state);
}

// The first object at or under `object` (depth first, at most `depth` levels down) that `match`
// takes.
template <class Match>
Owned<AtspiAccessible> findObject(AtspiAccessible* object, int depth, const Match& match)
{
    if (match(object))
        return Owned<AtspiAccessible>(static_cast<AtspiAccessible*>(g_object_ref(object)));
    if (depth <= 0)
        return nullptr;
    const int count = atspi_accessible_get_child_count(object, nullptr);
    for (int i = 0; i < count; ++i) {
        Owned<AtspiAccessible> child(atspi_accessible_get_child_at_index(object, i, nullptr));
        if (!child)
            continue;
        if (Owned<AtspiAccessible> found = findObject(child.get(), depth - 1, match))
            return found;
    }
    return nullptr;
}

// Where the middle of `word` is on the screen, in the shown page of the application `pid`.
std::optional<QPoint> wordOnScreen(qint64 pid, const QString& word)
{
    atspi_init();
    Owned<AtspiAccessible> desktop(atspi_get_desktop(0));
    if (!desktop)
        return std::nullopt;
    Owned<AtspiAccessible> app = findObject(desktop.get(), 1, [pid](AtspiAccessible* a) {
        return atspi_accessible_get_role(a, nullptr) == ATSPI_ROLE_APPLICATION
            && atspi_accessible_get_process_id(a, nullptr) == pid;
    });
    if (!app)
        return std::nullopt;
    Owned<AtspiAccessible> document = findObject(app.get(), 12, [](AtspiAccessible* a) {
        return atspi_accessible_get_role(a, nullptr) == ATSPI_ROLE_DOCUMENT_WEB && holds(a, ATSPI_STATE_SHOWING);
    });
    if (!document)
        return std::nullopt;
    int offset = -1;
    Owned<AtspiAccessible> holder = findObject(document.get(), 50, [&](AtspiAccessible* a) {
        Owned<AtspiText> text(atspi_accessible_get_text_iface(a));
        if (!text)
            return false;
        gchar* utf8 = atspi_text_get_text(text.get(), 0, -1, nullptr);
        offset = int(QString::fromUtf8(utf8).indexOf(word));
        g_free(utf8);
        return offset >= 0;
    });
    if (!holder)
        return std::nullopt;
    Owned<AtspiText> text(atspi_accessible_get_text_iface(holder.get()));
    AtspiRect* box = atspi_text_get_character_extents(text.get(), offset + int(word.size()) / 2, ATSPI_COORD_TYPE_SCREEN, nullptr);
    if (!box)
        return std::nullopt;
    const std::optional<QPoint> point
        = box->width > 0 && box->height > 0 ? std::optional(QPoint(box->x + box->width / 2, box->y + box->height / 2)) : std::nullopt;
    g_free(box);
    return point;
}

}

RealBrowser::RealBrowser(Kind kind) : m_kind(kind)
{
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // A group of its own, so that its helper processes end with it.
    m_process.setChildProcessModifier([] { ::setsid(); });
    if (kind == Kind::Firefox) {
        writeBytes(QDir(m_profile.path()).filePath(QStringLiteral("user.js")), kFirefoxPreferences);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("GNOME_ACCESSIBILITY"), QStringLiteral("1"));
        m_process.setProcessEnvironment(environment);
    }
}

RealBrowser::~RealBrowser()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    const pid_t group = pid_t(m_process.processId());
    ::kill(-group, SIGCONT);
    ::kill(-group, SIGKILL);
    m_process.waitForFinished(10000);
}

QString RealBrowser::name(Kind kind)
{
    return kind == Kind::Chromium ? QStringLiteral("Chromium") : QStringLiteral("Firefox ESR");
}

QStringList RealBrowser::arguments(const QString& page) const
{
    const QString url = QUrl::fromLocalFile(page).toString();
    if (m_kind == Kind::Firefox)
        return {QStringLiteral("--profile"), m_profile.path(), url};
    QStringList words = {QStringLiteral("--force-renderer-accessibility"), QStringLiteral("--no-first-run"),
                         QStringLiteral("--disable-background-networking"), QStringLiteral("--disable-component-update"),
                         QStringLiteral("--disable-sync"), QStringLiteral("--disable-gpu"),
                         QStringLiteral("--user-data-dir=") + m_profile.path(), url};
    if (::geteuid() == 0)
        words.prepend(QStringLiteral("--no-sandbox")); // the sandbox refuses to run as root
    return words;
}

bool RealBrowser::open(const QString& page)
{
    const QString program = m_kind == Kind::Chromium ? QStringLiteral("chromium") : QStringLiteral("firefox-esr");
    if (m_process.state() == QProcess::NotRunning) {
        m_process.start(program, arguments(page));
        return m_process.waitForStarted(kStartMs);
    }
    // The new process hands the page to the running browser and ends.
    QProcess handOver;
    handOver.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    handOver.setStandardOutputFile(QProcess::nullDevice());
    handOver.setProcessEnvironment(m_process.processEnvironment().isEmpty() ? QProcessEnvironment::systemEnvironment()
                                                                            : m_process.processEnvironment());
    handOver.start(program, arguments(page));
    return handOver.waitForFinished(kStartMs) && handOver.exitStatus() == QProcess::NormalExit && handOver.exitCode() == 0;
}

unsigned long RealBrowser::window()
{
    if (!m_window && m_process.state() == QProcess::Running)
        m_window = waitForWindowOf(m_process.processId(), kStartMs);
    return m_window;
}

QString RealBrowser::waitForTitle(const QString& start)
{
    if (!window())
        return {};
    const QDeadlineTimer deadline(kStartMs);
    do {
        // The window's title is the page's followed by the browser's name.
        const QString shown = windowName(window());
        const qsizetype end = shown.lastIndexOf(m_kind == Kind::Chromium ? QStringLiteral(" - ") : QStringLiteral(" — "));
        const QString title = end < 0 ? shown : shown.left(end);
        if (title.startsWith(start))
            return title;
        QThread::msleep(100);
    } while (!deadline.hasExpired());
    return {};
}

bool RealBrowser::focus()
{
    return window() && xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(window())});
}

bool RealBrowser::doubleClickWord(const QString& word)
{
    // Firefox gives an object's place on the screen from the second time it is asked.
    const QDeadlineTimer deadline(30000);
    std::optional<QPoint> point;
    while (!(point = wordOnScreen(pid(), word)) && !deadline.hasExpired())
        QThread::msleep(100);
    return point
        && xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(point->x()), QString::number(point->y())})
        && xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("--delay"),
                    QStringLiteral("80"), QStringLiteral("1")});
}

bool turnAccessibilityOn()
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(QStringLiteral("dbus-send"),
            {QStringLiteral("--session"), QStringLiteral("--print-reply"), QStringLiteral("--dest=org.a11y.Bus"),
             QStringLiteral("/org/a11y/bus"), QStringLiteral("org.freedesktop.DBus.Properties.Set"),
             QStringLiteral("string:org.a11y.Status"), QStringLiteral("string:IsEnabled"), QStringLiteral("variant:boolean:true")});
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

}
