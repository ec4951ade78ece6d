/*
 * Gives the test process its own home and runtime folders under one root and points the
 * user-folder variables there; an inherited LINTORA_TEST_ROOT is reused, and only a root made here
 * is deleted at exit.
 */
#include "testenv.h"

#include <QByteArray>
#include <QDir>
#include <QString>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace lintora::test {

namespace {
// Set only when this process made the root, so a root inherited from a parent is left for that
// parent to remove.
QByteArray g_ownedRoot;

void removeOwnedRoot()
{
    if (!g_ownedRoot.isEmpty())
        QDir(QString::fromLocal8Bit(g_ownedRoot)).removeRecursively();
}

// The chmod also fixes the mode when the folder already exists or the umask narrowed it; errors
// from either call are ignored.
void makeDir(const QByteArray& path, mode_t mode)
{
    ::mkdir(path.constData(), mode);
    ::chmod(path.constData(), mode);
}
}

void setUpIsolatedEnvironment()
{
    QByteArray root = qgetenv("LINTORA_TEST_ROOT");
    if (root.isEmpty()) {
        QByteArray tmpl = QByteArray("/tmp/lintora-test-XXXXXX");
        // mkdtemp rewrites the XXXXXX in place, so tmpl then holds the new folder's path.
        if (!::mkdtemp(tmpl.data()))
            std::abort();
        root = tmpl;
        g_ownedRoot = root;
        std::atexit(removeOwnedRoot);
        qputenv("LINTORA_TEST_ROOT", root);
    }
    const QByteArray home = root + "/home";
    makeDir(home, 0700);
    makeDir(home + "/.config", 0700);
    makeDir(home + "/.local", 0700);
    makeDir(home + "/.local/share", 0700);
    makeDir(home + "/.cache", 0700);
    makeDir(root + "/runtime", 0700);
    qputenv("HOME", home);
    qputenv("XDG_CONFIG_HOME", home + "/.config");
    qputenv("XDG_DATA_HOME", home + "/.local/share");
    qputenv("XDG_CACHE_HOME", home + "/.cache");
    qputenv("XDG_RUNTIME_DIR", root + "/runtime");
    // Copies of our programs meet in the test's own folder, not in the user's.
    qputenv("LINTORA_RUNTIME_DIR", root + "/runtime");
    if (::getuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

}
