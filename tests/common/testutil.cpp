/*
 * Small file helpers for tests: reading and writing whole files through QFile, a write checked by
 * gtest, decoding hex text and building fixture paths. FileSizeLimit lowers this process's soft
 * file-size limit for as long as it lives, and its destructor puts back both old limits.
 */
#include "testutil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace lintora::test {

QByteArray readBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // A write counts only if every byte went out and the flush worked, so a short write under
    // FileSizeLimit returns false here.
    return f.write(bytes) == bytes.size() && f.flush();
}

QString put(const QString& path, const QByteArray& content)
{
    EXPECT_TRUE(writeBytes(path, content)) << path.toStdString();
    return path;
}

QByteArray hexBytes(const char* hex)
{
    QByteArray compact(hex);
    compact.replace(' ', QByteArray());
    return QByteArray::fromHex(compact);
}

QString fixture(const char* fixturesDir, const QString& name)
{
    return QString::fromUtf8(fixturesDir) + QLatin1Char('/') + name;
}

}

#include <csignal>
#include <sys/resource.h>

namespace lintora::test {

FileSizeLimit::FileSizeLimit(long maxBytes)
{
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    m_oldSoft = static_cast<long>(old.rlim_cur);
    m_oldHard = static_cast<long>(old.rlim_max);
    // SIGXFSZ would otherwise end the process at the first write past the limit; ignored, the
    // write fails with an error instead.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit now = old;
    now.rlim_cur = static_cast<rlim_t>(maxBytes);
    ::setrlimit(RLIMIT_FSIZE, &now);
}

FileSizeLimit::~FileSizeLimit()
{
    rlimit old{};
    old.rlim_cur = static_cast<rlim_t>(m_oldSoft);
    old.rlim_max = static_cast<rlim_t>(m_oldHard);
    ::setrlimit(RLIMIT_FSIZE, &old);
}

}
