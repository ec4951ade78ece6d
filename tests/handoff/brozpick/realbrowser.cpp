#include "realbrowser.h"

#include "loadedcore.h"
#include "pagebus.h"
#include "testutil.h"

#include <QDeadlineTimer>
#include <QRect>
#include <QDir>
#include <QThread>
#include <QUrl>

#include <atspi/atspi.h>

#include <csignal>
#include <memory>
#include <unistd.h>

namespace lintora::test {

namespace {

// A browser starts in seconds, but on a busy machine of two cores it may take minutes.
constexpr int kStartMs = 240000;
// How long a browser sharing its core with busy loops, on a machine running other tests, may
// take to answer: generous, since it only counts when something is wrong.
constexpr int kAnswerMs = 120000;
// A copy of the long page on a busy core takes seconds; nothing after this is a key lost.
constexpr int kCopyAgainMs = 20000;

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

// The object's box on the screen; empty when it has none.
QRect boxOf(AtspiAccessible* object)
{
    Owned<AtspiComponent> component(atspi_accessible_get_component_iface(object));
    AtspiRect* box = component ? atspi_component_get_extents(component.get(), ATSPI_COORD_TYPE_SCREEN, nullptr) : nullptr;
    const QRect rect = box ? QRect(box->x, box->y, box->width, box->height) : QRect();
    g_free(box);
    return rect;
}

// The shown page of the application `pid`.
Owned<AtspiAccessible> shownDocument(qint64 pid)
{
    atspi_init();
    Owned<AtspiAccessible> desktop(atspi_get_desktop(0));
    if (!desktop)
        return nullptr;
    Owned<AtspiAccessible> app = findObject(desktop.get(), 1, [pid](AtspiAccessible* a) {
        return atspi_accessible_get_role(a, nullptr) == ATSPI_ROLE_APPLICATION
            && atspi_accessible_get_process_id(a, nullptr) == pid;
    });
    if (!app)
        return nullptr;
    // Chromium keeps documents of no size on the screen that say they show.
    return findObject(app.get(), 12, [](AtspiAccessible* a) {
        return atspi_accessible_get_role(a, nullptr) == ATSPI_ROLE_DOCUMENT_WEB && holds(a, ATSPI_STATE_SHOWING)
            && !boxOf(a).isEmpty();
    });
}

// The box on the screen of one character of `text` (its middle one, or its last), in the shown
// page of the application `pid`.
std::optional<QRect> characterOnScreen(qint64 pid, const QString& text, bool last)
{
    Owned<AtspiAccessible> document = shownDocument(pid);
    if (!document)
        return std::nullopt;
    int offset = -1;
    Owned<AtspiAccessible> holder = findObject(document.get(), 50, [&](AtspiAccessible* a) {
        Owned<AtspiText> iface(atspi_accessible_get_text_iface(a));
        if (!iface)
            return false;
        gchar* utf8 = atspi_text_get_text(iface.get(), 0, -1, nullptr);
        const QString all = QString::fromUtf8(utf8);
        g_free(utf8);
        const qsizetype at = all.indexOf(text);
        if (at < 0)
            return false;
        // The bus counts characters, a QString 16-bit units.
        const qsizetype inside = last ? text.size() - 1 : text.size() / 2;
        offset = int(QStringView(all).left(at + inside).toUcs4().size());
        return true;
    });
    if (!holder)
        return std::nullopt;
    Owned<AtspiText> textOf(atspi_accessible_get_text_iface(holder.get()));
    AtspiRect* box = atspi_text_get_character_extents(textOf.get(), offset, ATSPI_COORD_TYPE_SCREEN, nullptr);
    if (!box)
        return std::nullopt;
    const std::optional<QRect> rect
        = box->width > 0 && box->height > 0 ? std::optional(QRect(box->x, box->y, box->width, box->height)) : std::nullopt;
    g_free(box);
    return rect;
}

// characterOnScreen, asked until it answers: Firefox gives an object's place on the screen from
// the second time it is asked.
std::optional<QRect> waitForCharacterOnScreen(qint64 pid, const QString& text, bool last)
{
    const QDeadlineTimer deadline(kAnswerMs);
    std::optional<QRect> box;
    while (!(box = characterOnScreen(pid, text, last)) && !deadline.hasExpired())
        QThread::msleep(100);
    return box;
}

// The box on the screen of the shown page of the application `pid`, asked until it answers.
std::optional<QRect> waitForDocumentOnScreen(qint64 pid)
{
    const QDeadlineTimer deadline(kAnswerMs);
    do {
        Owned<AtspiAccessible> document = shownDocument(pid);
        const QRect rect = document ? boxOf(document.get()) : QRect();
        if (rect.width() > 6 && rect.height() > 6)
            return rect;
        QThread::msleep(100);
    } while (!deadline.hasExpired());
    return std::nullopt;
}

bool moveMouse(QPoint to)
{
    return xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(to.x()), QString::number(to.y())});
}

// Runs xclip on the clipboard with the arguments and `input`; its output, nothing when it failed.
std::optional<QByteArray> xclip(const QStringList& arguments, const QByteArray& input = {})
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Taking in, it stays in the background serving the clipboard until someone else takes it.
    if (arguments.contains(QStringLiteral("-in")))
        p.setStandardOutputFile(QProcess::nullDevice());
    p.start(QStringLiteral("xclip"), QStringList{QStringLiteral("-selection"), QStringLiteral("clipboard")} + arguments);
    if (!p.waitForStarted(kAnswerMs))
        return std::nullopt;
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(kAnswerMs) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return std::nullopt;
    return p.readAllStandardOutput();
}

}

RealBrowser::RealBrowser(Kind kind, int cpu) : m_kind(kind)
{
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // A group of its own, so that its helper processes end with it.
    m_process.setChildProcessModifier([cpu] {
        ::setsid();
        if (cpu >= 0)
            pinToCpu(cpu);
    });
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

bool RealBrowser::clickWord(const QString& word, int clicks)
{
    const std::optional<QRect> box = waitForCharacterOnScreen(pid(), word, false);
    return box && moveMouse(box->center())
        && xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(clicks), QStringLiteral("--delay"),
                    QStringLiteral("80"), QStringLiteral("1")});
}

bool RealBrowser::doubleClickWord(const QString& word)
{
    return clickWord(word, 2);
}

bool RealBrowser::tripleClickWord(const QString& word)
{
    return clickWord(word, 3);
}

bool RealBrowser::dragFromBeyondEnds(const QString& from, const QString& to)
{
    const std::optional<QRect> start = waitForCharacterOnScreen(pid(), from, true);
    const std::optional<QRect> end = waitForCharacterOnScreen(pid(), to, true);
    if (!start || !end)
        return false;
    // Well right of the last character, still inside the page.
    const QPoint first(start->right() + 60, start->center().y());
    const QPoint last(end->right() + 60, end->center().y());
    return moveMouse(first) && xdotool({QStringLiteral("mousedown"), QStringLiteral("1")})
        && moveMouse(first + QPoint(10, 0)) && moveMouse((first + last) / 2) && moveMouse(last)
        && xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
}

bool RealBrowser::selectAll()
{
    // A click on the page's top-left corner first, so that the keys go to the page and not to
    // where the browser's own focus was left (its address bar, say).
    const std::optional<QRect> page = waitForDocumentOnScreen(pid());
    return focus() && page && moveMouse(page->topLeft() + QPoint(3, 3)) && xdotool({QStringLiteral("click"), QStringLiteral("1")})
        && xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a")});
}

std::optional<QByteArray> clipboardText()
{
    return xclip({QStringLiteral("-out")});
}

bool markClipboard(const QByteArray& mark)
{
    if (!xclip({QStringLiteral("-in")}, mark))
        return false;
    const QDeadlineTimer deadline(kAnswerMs);
    while (clipboardText() != mark) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
    return true;
}

std::optional<QString> RealBrowser::copySelection()
{
    // A mark of our own in the clipboard first, so that an old copy is not taken for the new one.
    const QByteArray mark = "no copy yet";
    const auto pressCopy = [this] { return focus() && xdotool({QStringLiteral("key"), QStringLiteral("ctrl+c")}); };
    if (!markClipboard(mark) || !pressCopy())
        return std::nullopt;
    const QDeadlineTimer deadline(kAnswerMs);
    // A busy browser can let a key go by: pressed again, as a user would, while nothing came.
    QDeadlineTimer again(kCopyAgainMs);
    do {
        const std::optional<QByteArray> copied = clipboardText();
        if (copied && *copied != mark)
            return QString::fromUtf8(*copied);
        if (again.hasExpired()) {
            pressCopy();
            again.setRemainingTime(kCopyAgainMs);
        }
        QThread::msleep(100);
    } while (!deadline.hasExpired());
    return std::nullopt;
}

namespace {

// The name of the first label under an object of the application `pid` that `within` takes,
// asked until there is one; "" when none comes within timeoutMs.
template <class Within, class Label>
QString waitForLabel(qint64 pid, int timeoutMs, const Within& within, const Label& label)
{
    const QDeadlineTimer deadline(timeoutMs);
    do {
        atspi_init();
        Owned<AtspiAccessible> desktop(atspi_get_desktop(0));
        Owned<AtspiAccessible> app = desktop ? findObject(desktop.get(), 1, [pid](AtspiAccessible* a) {
            return atspi_accessible_get_role(a, nullptr) == ATSPI_ROLE_APPLICATION && atspi_accessible_get_process_id(a, nullptr) == pid;
        }) : nullptr;
        Owned<AtspiAccessible> container = app ? findObject(app.get(), 4, within) : nullptr;
        QString text;
        Owned<AtspiAccessible> found = container ? findObject(container.get(), 4, [&](AtspiAccessible* a) {
            if (atspi_accessible_get_role(a, nullptr) != ATSPI_ROLE_LABEL || !holds(a, ATSPI_STATE_SHOWING))
                return false;
            gchar* name = atspi_accessible_get_name(a, nullptr);
            text = QString::fromUtf8(name ? name : "");
            g_free(name);
            return label(text);
        }) : nullptr;
        if (found)
            return text;
        QThread::msleep(200);
    } while (!deadline.hasExpired());
    return {};
}

}

QString messageShownBy(qint64 pid, int timeoutMs)
{
    return waitForLabel(
        pid, timeoutMs, [](AtspiAccessible* a) { return atspi_accessible_get_role(a, nullptr) == ATSPI_ROLE_ALERT && holds(a, ATSPI_STATE_SHOWING); },
        [](const QString& text) { return !text.isEmpty(); });
}

bool labelShownBy(qint64 pid, const QString& text, int timeoutMs)
{
    return waitForLabel(
               pid, timeoutMs, [](AtspiAccessible* a) { return atspi_accessible_get_role(a, nullptr) != ATSPI_ROLE_APPLICATION; },
               [&text](const QString& name) { return name == text; })
        == text;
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
