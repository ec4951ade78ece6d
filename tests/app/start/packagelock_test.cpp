// The package step of the README's commands waits while another package manager holds a package
// lock (a desktop's automatic updates), says so, and gives up after its limit.
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The wait script is run with bash as: limit in seconds, then one or more lock files to check.
const QString kWaitScript = QStringLiteral(LINTORA_SOURCE_DIR "/scripts/wait-package-lock.sh");

// A lock file with a write lock held by this process while the object lives, as apt and dpkg
// hold theirs (fcntl record locks).
class HeldLock {
public:
    explicit HeldLock(const QString& path)
        : m_fd(::open(path.toLocal8Bit().constData(), O_RDWR | O_CREAT, 0640))
    {
        // A zeroed flock has l_start and l_len 0, which covers the whole file at any length;
        // F_SETLK fails at once rather than waiting when a conflicting lock is held.
        struct flock l {};
        l.l_type = F_WRLCK;
        l.l_whence = SEEK_SET;
        m_held = m_fd >= 0 && ::fcntl(m_fd, F_SETLK, &l) == 0;
    }
    ~HeldLock() { release(); }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;

    bool held() const { return m_held; }
    // Closing the descriptor drops this process's fcntl lock on the file; setting -1 makes the
    // destructor's later call do nothing.
    void release()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd;
    bool m_held = false;
};

}

TEST(PackageLock, TheStepWaitsForAnotherPackageManagerAndSaysSo)
{
    QTemporaryDir dir;
    const QString free = dir.filePath(QStringLiteral("lock-frontend"));
    const QString busy = dir.filePath(QStringLiteral("lists-lock"));
    // Creates the file and closes it at once, so it exists but nobody holds a lock on it.
    HeldLock(free).release();
    HeldLock lock(busy);
    ASSERT_TRUE(lock.held());

    QProcess step;
    // The script reports on stderr, so readAll below reads that channel.
    step.setReadChannel(QProcess::StandardError);
    // A 600-second limit is long enough that only the release below can end the wait.
    step.start(QStringLiteral("bash"), {kWaitScript, QStringLiteral("600"), free, busy});
    ASSERT_TRUE(step.waitForStarted(10000));
    QByteArray said;
    // Reads until one whole line arrives, or until 20 s pass with no output.
    while (!said.contains('\n') && step.waitForReadyRead(20000))
        said += step.readAll();
    EXPECT_TRUE(said.contains("waiting")) << said.constData();
    // The message names the holder, which is this test process.
    EXPECT_TRUE(said.contains(QByteArray::number(::getpid()))) << said.constData();
    EXPECT_EQ(step.state(), QProcess::Running);

    lock.release();
    ASSERT_TRUE(step.waitForFinished(30000));
    EXPECT_EQ(step.exitCode(), 0);
}

TEST(PackageLock, TheWaitIsBoundedAndFreeLocksCostNone)
{
    QTemporaryDir dir;
    const QString held = dir.filePath(QStringLiteral("lock"));
    const QString missing = dir.filePath(QStringLiteral("no-such-lock"));
    HeldLock lock(held);
    ASSERT_TRUE(lock.held());
    struct Case {
        const char* name;
        QString file;
        int exitCode;
        const char* says;
    } cases[] = {
        {"still held at the limit", held, 1, "still held"},
        {"a lock file nobody holds, or none at all", missing, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QProcess step;
        // A limit of 1 second makes the held case give up quickly.
        step.start(QStringLiteral("bash"), {kWaitScript, QStringLiteral("1"), c.file});
        ASSERT_TRUE(step.waitForFinished(30000));
        EXPECT_EQ(step.exitCode(), c.exitCode);
        const QByteArray said = step.readAllStandardError();
        // An empty expected text means no stderr output at all; the contains check below always
        // passes for that case.
        EXPECT_EQ(said.isEmpty(), *c.says == 0) << said.constData();
        EXPECT_TRUE(said.contains(c.says)) << said.constData();
    }
}
