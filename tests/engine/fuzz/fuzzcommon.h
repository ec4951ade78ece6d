#pragma once
// Shared pieces of the loader fuzz targets: a hard failure, a private tmpfs folder and byte I/O.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace lintora::fuzz {

// Aborts with what when ok is false, so libFuzzer keeps the input as a crash.
inline void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "loader fuzz: %s\n", what);
        std::abort();
    }
}

// A folder of this process, on tmpfs when there is one: every save syncs.
inline const QString& folder()
{
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                 ? QStringLiteral("/dev/shm/loader_fuzz-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/loader_fuzz-XXXXXX"));
    static const QString path = dir.path();
    return path;
}

inline QString pathOf(const char* name)
{
    return folder() + QLatin1Char('/') + QLatin1String(name);
}

// Replaces the file at path with bytes; false when it could not be written.
inline bool put(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

inline QByteArray take(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline QByteArray bytesOf(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

}
