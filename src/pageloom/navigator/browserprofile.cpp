#include "pageloom/navigator/browserprofile.h"

#include "pageloom/navigator/navtext.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QWebEngineProfile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace lintora::pageloom {
namespace {

constexpr int kMaxProfileFolders = 16;

// Holds an exclusive lock on the folder for the rest of the process; false when another process
// holds it or it cannot be made.
bool lockFolder(const QString& folder)
{
    if (!QDir().mkpath(folder))
        return false;
    const QByteArray lockPath = QFile::encodeName(folder + QStringLiteral("/.lock"));
    const int fd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    return true; // the descriptor stays open: the lock lasts while the process lives
}

QString freeProfileFolder(const QString& dataDir)
{
    if (!isAbsoluteFolder(dataDir))
        return {};
    QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    if (program.isEmpty())
        program = QStringLiteral("program");
    const QString base = withTrailingSlash(dataDir) + QStringLiteral("browser/") + program;
    for (int n = 1; n <= kMaxProfileFolders; ++n) {
        const QString folder = n == 1 ? base : base + QLatin1Char('-') + QString::number(n);
        if (lockFolder(folder))
            return folder;
    }
    return {};
}

QWebEngineProfile* makeProfile(const QString& dataDir)
{
    const QString folder = freeProfileFolder(dataDir);
    if (folder.isEmpty())
        return new QWebEngineProfile;
    auto* profile = new QWebEngineProfile(QStringLiteral("pageloom-") + QFileInfo(folder).fileName());
    profile->setPersistentStoragePath(folder + QStringLiteral("/storage"));
    profile->setCachePath(folder + QStringLiteral("/cache"));
    profile->setPersistentCookiesPolicy(QWebEngineProfile::AllowPersistentCookies);
    return profile;
}

}

QWebEngineProfile* navigatorProfile(const QString& dataDir)
{
    static QHash<QString, QWebEngineProfile*> profiles;
    if (QWebEngineProfile* known = profiles.value(dataDir))
        return known;
    QWebEngineProfile* profile = makeProfile(dataDir);
    profiles.insert(dataDir, profile);
    // Profiles must go before the browser engine does, which ends with the application.
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, profile, [dataDir, profile] {
        profiles.remove(dataDir);
        delete profile;
    });
    return profile;
}

}
