// Reads or writes one HKCU value from a separate process, for the cross-process registry tests.
//   registry_tool set-sz KEY NAME VALUE | set-dword KEY NAME N | get KEY NAME
//   registry_tool hold-lock               takes the store's write lock, says "held", keeps it until
//                                          stdin closes or the process is killed
//   registry_tool full-disk KEY NAME LENGTH
//       In a mount namespace of its own, puts the store on a small tmpfs with about 4 KiB free and
//       writes a value of LENGTH characters. Says "nomount" when it cannot mount, else
//       "ok"/"failed", then "same"/"changed" (the store's bytes) and "clean"/"leftovers" (other
//       files beside it).
#include "platform/files/registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <unistd.h>

using lintora::platform::Registry;

namespace {

void say(const char* line)
{
    std::puts(line);
    std::fflush(stdout);
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Fills the file system of folder, then frees about 4 KiB of it.
bool fillLeaving4KiB(const QString& folder)
{
    QFile filler(folder + QStringLiteral("/filler"));
    if (!filler.open(QIODevice::WriteOnly))
        return false;
    const QByteArray block(4096, 'f');
    while (::write(filler.handle(), block.constData(), static_cast<size_t>(block.size())) == block.size()) {
    }
    return filler.resize(qMax<qint64>(0, filler.size() - 4096));
}

int fullDisk(const QStringList& args)
{
    const QString hive = Registry::hiveFile(Registry::CurrentUser);
    const QString folder = QFileInfo(hive).absolutePath();
    const QByteArray before = readAll(hive);
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
        || ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=64k") != 0) {
        say("nomount");
        return 0;
    }
    QFile store(hive);
    if (!store.open(QIODevice::WriteOnly) || store.write(before) != before.size() || !store.flush())
        return 6;
    store.close();
    if (!fillLeaving4KiB(folder))
        return 6;
    Registry reg;
    if (!reg.OpenKey(args[2], false))
        return 3;
    say(reg.WriteString(args[3], QString(args[4].toInt(), QLatin1Char('x'))) ? "ok" : "failed");
    say(readAll(hive) == before ? "same" : "changed");
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    const QStringList expected = {QStringLiteral("filler"), QStringLiteral("hkcu.reg"), QStringLiteral("hkcu.reg.lock")};
    say(names == expected ? "clean" : "leftovers");
    return 0;
}

int holdLock()
{
    const QString hive = Registry::hiveFile(Registry::CurrentUser);
    QDir().mkpath(QFileInfo(hive).absolutePath());
    const int fd = ::open(QFile::encodeName(hive + QStringLiteral(".lock")).constData(), O_RDWR | O_CREAT, 0600);
    if (fd < 0 || ::flock(fd, LOCK_EX) != 0)
        return 6;
    say("held");
    char c;
    while (::read(0, &c, 1) > 0 || errno == EINTR) {
    }
    return 0;
}

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.value(1) == QLatin1String("hold-lock"))
        return holdLock();
    if (args.value(1) == QLatin1String("full-disk") && args.size() == 5)
        return fullDisk(args);
    if (args.size() < 4)
        return 2;
    Registry reg;
    if (!reg.OpenKey(args[2], true))
        return 3;
    if (args[1] == QLatin1String("set-sz") && args.size() == 5)
        return reg.WriteString(args[3], args[4]) ? 0 : 4;
    if (args[1] == QLatin1String("set-dword") && args.size() == 5)
        return reg.WriteInteger(args[3], args[4].toUInt()) ? 0 : 4;
    if (args[1] == QLatin1String("get")) {
        if (auto s = reg.ReadString(args[3])) {
            std::printf("sz:%s", s->toUtf8().constData());
            return 0;
        }
        if (auto d = reg.ReadInteger(args[3])) {
            std::printf("dword:%u", *d);
            return 0;
        }
        return 5;
    }
    return 2;
}
