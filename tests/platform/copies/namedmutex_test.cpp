/*
 * Tests the cross-process named mutex and the private per-user runtime folder it lives in. The
 * mutex cases mostly run the client tool at IPC_CLIENT_TOOL as separate processes. holder() starts
 * one that keeps the mutex and first prints "created" or "existed"; tryOnce() runs one to the end
 * and returns what it printed. The runtime-folder cases point LINTORA_RUNTIME_DIR, or an explicit
 * root, at temporary folders and change modes and owners with system calls. They then check what
 * privateRuntimeFolder and the detail helpers accept or refuse, so the environment guards must
 * outlive every call that reads the variables.
 */
#include "platform/copies/namedmutex.h"
#include "platform/copies/runtimefolder.h"
#include "toolprocess.h"

#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace lintora::platform;
using lintora::test::runToEnd;
using lintora::test::ToolProcess;

namespace {

// Path of the client tool, fixed at build time by the IPC_CLIENT_TOOL macro.
const QString kClient = QString::fromUtf8(IPC_CLIENT_TOOL);

// Starts a client that creates or opens the mutex and keeps holding it ("hold"); its first line of
// output says which of the two happened. The caller owns the returned process object.
std::unique_ptr<ToolProcess> holder(const char* name)
{
    return std::make_unique<ToolProcess>(kClient, QStringList{QStringLiteral("mutex"), QString::fromUtf8(name),
                                                              QStringLiteral("hold")});
}

// Runs a client that creates or opens the mutex and exits, returning its whole output. Since it
// holds nothing afterwards, a "created" here shows that no other live process had the name.
QString tryOnce(const char* name)
{
    return runToEnd(kClient, {QStringLiteral("mutex"), QString::fromUtf8(name)});
}

// Points LINTORA_RUNTIME_DIR at a folder of the test's own for the life of the object.
class RuntimeDirOverride {
public:
    // The previous value is read before it is overwritten so the destructor can put it back.
    explicit RuntimeDirOverride(const QString& dir)
        : m_old(qgetenv("LINTORA_RUNTIME_DIR"))
    {
        // QFile::encodeName turns the path into the file-system encoding, since environment values
        // are bytes.
        qputenv("LINTORA_RUNTIME_DIR", QFile::encodeName(dir));
    }
    ~RuntimeDirOverride() { qputenv("LINTORA_RUNTIME_DIR", m_old); }

private:
    QByteArray m_old;
};

// Removes an environment variable for the life of the object.
class UnsetEnv {
public:
    // Whether the variable was set is recorded apart from its value, so an unset variable stays
    // unset afterwards rather than coming back empty.
    explicit UnsetEnv(const char* name)
        : m_name(name)
        , m_was(qEnvironmentVariableIsSet(name))
        , m_old(qgetenv(name))
    {
        qunsetenv(name);
    }
    // Restores the value only when the variable was set before; otherwise it stays removed.
    ~UnsetEnv()
    {
        if (m_was)
            qputenv(m_name, m_old);
    }

private:
    // Kept as a pointer, so the string passed in must outlive the object; the tests pass literals.
    const char* m_name;
    bool m_was;
    QByteArray m_old;
};

}

// Every process that created or opened the mutex keeps it alive. Only once the last of them is
// gone does a fresh client create it anew.
TEST(NamedMutex, LivesWhileAnyProcessThatCreatedOrOpenedItLives)
{
    auto first = holder("QuelmNavigator");
    // The holder's first line tells whether it made the mutex or found it.
    EXPECT_EQ(first->waitForLine(QString()), QStringLiteral("created"));
    EXPECT_EQ(tryOnce("QuelmNavigator"), QStringLiteral("existed"));

    auto opener = holder("QuelmNavigator");
    EXPECT_EQ(opener->waitForLine(QString()), QStringLiteral("existed"));
    // Killing the creator alone does not free the name while the opener lives.
    first->kill();
    // The process that only opened it keeps it alive.
    EXPECT_EQ(tryOnce("QuelmNavigator"), QStringLiteral("existed"));

    opener->kill();
    // With both holders dead, the next client creates it again.
    EXPECT_EQ(tryOnce("QuelmNavigator"), QStringLiteral("created"));
}

// A holder killed with SIGKILL runs no clean-up, so nothing it leaves on disk may make the name
// look taken to the next holder.
TEST(NamedMutex, KilledHolderLeavesNothingBehind)
{
    auto first = holder("QuelmNavigator");
    ASSERT_EQ(first->waitForLine(QString()), QStringLiteral("created"));
    EXPECT_EQ(tryOnce("QuelmNavigator"), QStringLiteral("existed"));
    first->kill(); // SIGKILL: no clean-up of its own
    auto third = holder("QuelmNavigator");
    EXPECT_EQ(third->waitForLine(QString()), QStringLiteral("created"));
}

// Two holders under different names both create. A third name that differs only in case is yet
// another mutex.
TEST(NamedMutex, DifferentNamesAreDifferentMutexes)
{
    auto reader = holder("QuelmNavigator");
    auto other = holder("MutexLintora");
    EXPECT_EQ(reader->waitForLine(QString()), QStringLiteral("created"));
    EXPECT_EQ(other->waitForLine(QString()), QStringLiteral("created"));
    // tryOnce sees "created" while "QuelmNavigator" is still held, which is only possible if case
    // matters.
    EXPECT_EQ(tryOnce("quelmnavigator"), QStringLiteral("created")) << "names are case-sensitive";
}

// Eight holders start back to back, so their create-or-open attempts race. Exactly one may report
// "created"; the other seven must report "existed".
TEST(NamedMutex, CopiesStartingTogetherSeeExactlyOneNewMutex)
{
    std::vector<std::unique_ptr<ToolProcess>> copies;
    for (int i = 0; i < 8; ++i)
        copies.push_back(holder("MutexLintora"));
    int created = 0;
    int existed = 0;
    for (auto& copy : copies) {
        const QString line = copy->waitForLine(QString());
        // A bool adds as 0 or 1; a line that is neither word counts toward neither total and fails
        // both checks.
        created += line == QStringLiteral("created");
        existed += line == QStringLiteral("existed");
    }
    EXPECT_EQ(created, 1);
    EXPECT_EQ(existed, 7);
}

// Runs inside this process. Names that look alike, hold slashes or percent escapes, "..", the
// empty string, non-ASCII text, a trailing space and a very long name must each get their own
// mutex. Each first comes up Created, and a second object of the same name sees AlreadyExisted.
// Once all are destroyed, every name is free again.
TEST(NamedMutex, NamesAreKeptApartAndHeldUntilReleased)
{
    const char* names[] = {"QuelmNavigator", "quelmnavigator", "a/b", "a%2Fb", "..", "", "Мьютекс",
                           "Мьютекс ", "long-name-xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
                           "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
                           "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"};
    // Keeps every mutex alive through the first loop, so a name that mapped onto an earlier one
    // would show AlreadyExisted when first made. Growing the vector may move elements, so a
    // NamedMutex must stay held across a move.
    std::vector<NamedMutex> held;
    for (const char* name : names) {
        SCOPED_TRACE(name);
        held.emplace_back(QString::fromUtf8(name));
        EXPECT_EQ(held.back().state(), MutexState::Created);
        // Creating it again in the same process finds it, as on the original platform.
        EXPECT_EQ(NamedMutex(QString::fromUtf8(name)).state(), MutexState::AlreadyExisted);
    }
    // Destroying every held object must release every name, as the next loop checks.
    held.clear();
    for (const char* name : names) {
        SCOPED_TRACE(name);
        EXPECT_EQ(NamedMutex(QString::fromUtf8(name)).state(), MutexState::Created);
    }
}

// Runs four steps on one folder below LINTORA_RUNTIME_DIR. The folder is made with mode 0700,
// repaired to 0700 after being widened, refused when owned by another uid, and refused when
// replaced by a symbolic link.
TEST(RuntimeFolder, IsPrivateAndOwnedByTheUser)
{
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    const QString runtime = base.path() + QStringLiteral("/run");
    ASSERT_TRUE(QDir().mkpath(runtime));
    // The guards are undone in reverse order of declaration when the test ends.
    const RuntimeDirOverride env(runtime);
    // The user's own folder, not a desktop session's below it.
    const UnsetEnv noDisplay("DISPLAY");
    const UnsetEnv noWayland("WAYLAND_DISPLAY");
    const QByteArray folder = QFile::encodeName(runtime + QStringLiteral("/lintora"));
    struct stat st {};

    // Made fresh: mode 0700.
    EXPECT_EQ(privateRuntimeFolder(), runtime + QStringLiteral("/lintora"));
    ASSERT_EQ(::lstat(folder.constData(), &st), 0);
    // The mask 07777 keeps the permission, setuid, setgid and sticky bits and drops the file-type
    // bits.
    EXPECT_EQ(st.st_mode & 07777, 0700u);

    // Opened up by someone: closed again.
    ASSERT_EQ(::chmod(folder.constData(), 0777), 0);
    // The call itself closes the folder back to 0700, and the lstat below reads the mode it left.
    EXPECT_FALSE(privateRuntimeFolder().isEmpty());
    ASSERT_EQ(::lstat(folder.constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);

    // Owned by another user: not used, and nothing that lives there works.
    ASSERT_EQ(::chown(folder.constData(), 65534, 65534), 0);
    EXPECT_TRUE(privateRuntimeFolder().isEmpty());
    // With no usable folder, no mutex can be made and the state is Failed.
    EXPECT_EQ(NamedMutex(QStringLiteral("QuelmNavigator")).state(), MutexState::Failed);
    // The foreign folder is removed so the symbolic link can take its name.
    ASSERT_EQ(::rmdir(folder.constData()), 0);

    // A symbolic link in its place, even to a folder of the user's own: not followed.
    const QString elsewhere = base.path() + QStringLiteral("/elsewhere");
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    ASSERT_EQ(::chmod(QFile::encodeName(elsewhere).constData(), 0700), 0);
    // The target is the user's own and mode 0700, so only its being a link can cause the refusal.
    ASSERT_EQ(::symlink(QFile::encodeName(elsewhere).constData(), folder.constData()), 0);
    EXPECT_TRUE(privateRuntimeFolder().isEmpty());
}

// Calls detail::privateRuntimeFolderBelow with a temporary root prefixed to /run/user/<uid> and
// /tmp/lintora-<uid>. A run folder owned by the user is used, and a missing or foreign one falls
// back to /tmp. A fallback already owned by someone else gives an empty result. Any folder
// returned must be 0700 and belong to the effective uid.
TEST(RuntimeFolder, OneFolderPerUserWhateverTheEnvironment)
{
    // The effective uid is the owner the chosen folder must have, as checked below.
    const QByteArray uid = QByteArray::number(static_cast<qulonglong>(::geteuid()));
    const QString userRun = QStringLiteral("/run/user/") + QString::fromLatin1(uid);
    const QString fallback = QStringLiteral("/tmp/lintora-") + QString::fromLatin1(uid);
    struct Case {
        const char* what;
        QString ownedUserRun; // "" when there is none; else the owner's uid
        bool foreignFallback;
        QString expected;     // below the root; "" when refused
    } cases[] = {
        {"the login session's folder", QString::fromLatin1(uid), false, userRun + QStringLiteral("/lintora")},
        {"no login session folder", QString(), false, fallback},
        {"a login session folder of another user", QStringLiteral("65534"), false, fallback},
        {"the fallback taken by another user", QString(), true, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir root;
        ASSERT_TRUE(QDir().mkpath(root.path() + QStringLiteral("/run/user")));
        ASSERT_TRUE(QDir().mkpath(root.path() + QStringLiteral("/tmp")));
        if (!c.ownedUserRun.isEmpty()) {
            const QByteArray folder = QFile::encodeName(root.path() + userRun);
            ASSERT_EQ(::mkdir(folder.constData(), 0700), 0);
            ASSERT_EQ(::chown(folder.constData(), static_cast<uid_t>(c.ownedUserRun.toUInt()), 0), 0);
        }
        if (c.foreignFallback) {
            const QByteArray folder = QFile::encodeName(root.path() + fallback);
            ASSERT_EQ(::mkdir(folder.constData(), 0700), 0);
            ASSERT_EQ(::chown(folder.constData(), 65534, 65534), 0);
        }
        // Given the temporary root, the helper looks only below it, so the expected path gets the
        // same prefix.
        const QString got = detail::privateRuntimeFolderBelow(root.path());
        // An empty expected value means refused and is compared with a null QString, not with the
        // bare root.
        EXPECT_EQ(got, c.expected.isEmpty() ? QString() : root.path() + c.expected);
        if (!got.isEmpty()) {
            struct stat st {};
            ASSERT_EQ(::lstat(QFile::encodeName(got).constData(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, 0700u);
            EXPECT_EQ(st.st_uid, ::geteuid());
        }
    }
}

// Starts three holders of one uniquely named mutex with LINTORA_RUNTIME_DIR removed, all on
// display 4711 or 4712. The holder with XDG_RUNTIME_DIR and the one without it on ":4711.0" must
// meet, so the second sees "existed". The one on ":4712" must not meet them. Afterwards the mutex
// files and session folders are removed from the real per-user folder.
TEST(RuntimeFolder, CopiesOfOneDesktopMeetWithOrWithoutXdgRuntimeDirAndNoOthers)
{
    // The real per-user folder: no LINTORA_RUNTIME_DIR, and a name no other test uses.
    QTemporaryDir ownRuntime;
    ASSERT_TRUE(ownRuntime.isValid());
    QProcessEnvironment with = QProcessEnvironment::systemEnvironment();
    with.remove(QStringLiteral("LINTORA_RUNTIME_DIR"));
    with.insert(QStringLiteral("XDG_RUNTIME_DIR"), ownRuntime.path());
    with.insert(QStringLiteral("DISPLAY"), QStringLiteral(":4711"));
    QProcessEnvironment without = with;
    without.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    // ":4711.0" names screen 0 of display :4711, which must give the same session name as ":4711".
    without.insert(QStringLiteral("DISPLAY"), QStringLiteral(":4711.0"));
    QProcessEnvironment otherDesktop = with;
    otherDesktop.insert(QStringLiteral("DISPLAY"), QStringLiteral(":4712"));
    // The pid in the name keeps concurrent runs from meeting each other's mutex.
    const QString name = QStringLiteral("MeetTest-%1").arg(::getpid());

    {
        // All three holders live in this block and are destroyed on leaving it, before their files
        // are removed.
        ToolProcess first(kClient, {QStringLiteral("mutex"), name, QStringLiteral("hold")}, with);
        EXPECT_EQ(first.waitForLine(QString()), QStringLiteral("created"));
        ToolProcess second(kClient, {QStringLiteral("mutex"), name, QStringLiteral("hold")}, without);
        EXPECT_EQ(second.waitForLine(QString()), QStringLiteral("existed"));
        ToolProcess elsewhere(kClient, {QStringLiteral("mutex"), name, QStringLiteral("hold")}, otherDesktop);
        EXPECT_EQ(elsewhere.waitForLine(QString()), QStringLiteral("created"));
    }
    // Finds each session folder the way the library names it: the root comes from
    // privateRuntimeFolderBelow with no prefix, and the session part from desktopSessionName. The
    // mutex leaves "mutex-<name>.lock" and "mutex-<name>.gate" there.
    for (const char* display : {":4711", ":4712"}) {
        const QString folder = detail::privateRuntimeFolderBelow(QString()) + QLatin1Char('/')
            + QString::fromLatin1(detail::desktopSessionName(display, QByteArray()));
        QFile::remove(folder + QStringLiteral("/mutex-") + name + QStringLiteral(".lock"));
        QFile::remove(folder + QStringLiteral("/mutex-") + name + QStringLiteral(".gate"));
        // rmdir removes only an empty folder, so a session folder still holding other files stays.
        QDir().rmdir(folder);
    }
}

// desktopSessionName must fold each way of writing a display onto one name per session. Screen
// numbers and a "unix" host prefix drop out, and a Wayland name beside an X display changes
// nothing. A remote host stays part of the name. No result may contain '/', so it can serve as one
// path component.
TEST(RuntimeFolder, OneFolderPerDesktopSession)
{
    const struct {
        const char* display;
        const char* wayland;
        const char* sameAs; // DISPLAY of the session it belongs to, "" for none
    } cases[] = {
        {":0", "", ":0"},
        {":0.0", "", ":0"},
        {":0.1", "", ":0"},
        {"unix:0", "", ":0"},
        {":0", "wayland-0", ":0"},
        {":1", "", ":1"},
        {"remote.example:0", "", "remote.example:0"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.display) + "|" + c.wayland);
        const QByteArray got = detail::desktopSessionName(c.display, c.wayland);
        // Each case must give the same bytes as its reference display with no Wayland display; the
        // empty case compares empty input with itself.
        EXPECT_EQ(got, detail::desktopSessionName(c.sameAs, QByteArray()));
        EXPECT_FALSE(got.contains('/'));
    }
    EXPECT_NE(detail::desktopSessionName(":0", QByteArray()), detail::desktopSessionName(":1", QByteArray()));
    EXPECT_NE(detail::desktopSessionName(":0", QByteArray()), detail::desktopSessionName("remote.example:0", QByteArray()));
    // Without an X display, the Wayland display tells sessions apart.
    EXPECT_FALSE(detail::desktopSessionName(QByteArray(), "wayland-0").isEmpty());
    EXPECT_NE(detail::desktopSessionName(QByteArray(), "wayland-0"), detail::desktopSessionName(QByteArray(), "wayland-1"));
    // Any bytes give one short plain name.
    const QByteArray odd = detail::desktopSessionName("/tmp/../" + QByteArray(300, 'x') + ":3", QByteArray());
    EXPECT_FALSE(odd.contains('/'));
    EXPECT_LE(odd.size(), 80);
}
