// Saves killed at random moments: a child process saves every data file in a loop and is killed
// with SIGKILL; each file must then hold exactly its old or its new content, and the temporaries
// of killed saves must be cleared by a later save once they are old.
#include "engine/bookmarks/zakladkitextfile.h"
#include "engine/displaysettings.h"
#include "engine/history/propertytextfile.h"
#include "engine/history/resultsfile.h"
#include "platform/files/atomicfile.h"
#include "platform/files/registry.h"
#include "services/storage/settingsfile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <functional>
#include <random>
#include <signal.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

using lintora::engine::ResultsFile;
using lintora::platform::Registry;

namespace {

// One data file and its two saves: state 0 and state 1.
struct Saver {
    const char* name;
    QString path;
    std::function<void(int)> save;
    std::array<QByteArray, 2> content;
};

QByteArray contentOf(const QString& path)
{
    return lintora::platform::readWholeFile(path).value_or(QByteArray("<unreadable>"));
}

QStringList temporariesIn(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral(".*.??????")}, QDir::Files | QDir::Hidden);
}

}

TEST(KillDuringSave, EveryFileHoldsTheOldOrTheNewContent)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path();
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder + QStringLiteral("/config")));

    std::vector<Saver> savers;
    savers.push_back({"settings", folder + QStringLiteral("/ssread.dat"), nullptr, {}});
    savers.back().save = [path = savers.back().path](int state) {
        TDisplaySettings s = zeroDisplaySettings();
        if (state == 1)
            std::memset(&s, 0x5A, sizeof s);
        SaveSettingsFile(path, s);
    };
    savers.push_back({"bookmarks", folder + QStringLiteral("/zakladki.txt"), nullptr, {}});
    savers.back().save = [path = savers.back().path](int state) {
        TZakladkiTextFile list;
        list.Add("first-1", "text", 10, 45000.5, "note");
        if (state == 1)
            list.Add("second-2", QByteArray(3000, 'x'), 20, 45001.5, "");
        list.SaveToFile(path);
    };
    savers.push_back({"history", folder + QStringLiteral("/PropertyText.dat"), nullptr, {}});
    savers.back().save = [path = savers.back().path](int state) {
        TPropertyTextFile history;
        history.SetFileName(path);
        TTextHistoryEntry e{};
        lintora::engine::setEntryDocName(e, state == 1 ? QStringLiteral("/b.txt") : QStringLiteral("/a.txt"));
        e.Position = state;
        history.InsertEntry(e);
        history.SaveToFile();
    };
    savers.push_back({"results", folder + QStringLiteral("/sresult.dat"), nullptr, {}});
    savers.back().save = [path = savers.back().path](int state) {
        ResultsFile results;
        results.OpenResultsFile(path);
        if (state == 1 && results.ResultCount() == 1)
            results.AppendResult(60, 1200, 0.5, 45000.0);
        else if (state == 0 && results.ResultCount() == 2)
            results.DeleteResult(2);
        else if (results.ResultCount() == 0)
            results.AppendResult(30, 600, 0.25, 45000.0);
    };
    savers.push_back({"registry", Registry::hiveFile(Registry::CurrentUser), nullptr, {}});
    savers.back().save = [](int state) {
        Registry r;
        if (r.OpenKey(QStringLiteral("Software\\Tesmar"), true))
            r.WriteString(QStringLiteral("Name"), state == 1 ? QString(2000, QLatin1Char('b')) : QStringLiteral("a"));
    };

    for (Saver& s : savers) {
        s.save(0);
        s.save(0);
        s.content[0] = contentOf(s.path);
        s.save(1);
        s.content[1] = contentOf(s.path);
        s.save(0);
        ASSERT_EQ(contentOf(s.path), s.content[0]) << s.name;
        ASSERT_NE(s.content[0], s.content[1]) << s.name;
    }

    std::mt19937 random(12345);
    // The kill comes a random number of finished saves into the child's work, then a random time
    // later: counted in saves, not in time alone, since on a busy machine one save can take longer
    // than the whole delay.
    std::uniform_int_distribution<int> savesBefore(0, static_cast<int>(savers.size()));
    std::uniform_int_distribution<int> delayUs(0, 25000);
    constexpr int kRounds = 300;
    int torn = 0;
    int newSeen = 0;
    for (int round = 0; round < kRounds; ++round) {
        int saved[2];
        ASSERT_EQ(::pipe(saved), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(saved[0]);
            const char one = 's';
            for (int state = 1;; state ^= 1) {
                for (Saver& s : savers) {
                    s.save(state);
                    if (::write(saved[1], &one, 1) != 1)
                        ::_exit(1);
                }
            }
        }
        ::close(saved[1]);
        const int wanted = savesBefore(random);
        for (int got = 0; got < wanted;) {
            char buffer[64];
            const ssize_t n = ::read(saved[0], buffer, static_cast<size_t>(std::min(wanted - got, 64)));
            if (n > 0)
                got += static_cast<int>(n);
            else if (n == 0 || errno != EINTR)
                break;
        }
        ::usleep(static_cast<useconds_t>(delayUs(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ::close(saved[0]);
        for (const Saver& s : savers) {
            const QByteArray now = contentOf(s.path);
            newSeen += now == s.content[1];
            if (now != s.content[0] && now != s.content[1]) {
                ++torn;
                ADD_FAILURE() << s.name << " torn after round " << round << ": " << now.size() << " bytes";
            }
        }
    }
    std::printf("kill during save: %d rounds, %d torn files, %d new contents seen\n", kRounds, torn, newSeen);
    EXPECT_EQ(torn, 0);
    // The kills must land while saves run, not only before the first one.
    EXPECT_GT(newSeen, 0);

    // Temporaries of killed saves go away at a later save once they are old enough to be stale.
    const QStringList folders = {folder, QFileInfo(savers.back().path).absolutePath()};
    qsizetype left = 0;
    for (const QString& f : folders)
        left += temporariesIn(f).size();
    std::printf("kill during save: %lld temporaries left by killed saves\n", static_cast<long long>(left));
    for (const QString& f : folders)
        for (const QString& name : temporariesIn(f)) {
            const QByteArray path = QFile::encodeName(f + QLatin1Char('/') + name);
            const struct timeval old[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
            ASSERT_EQ(::utimes(path.constData(), old), 0);
        }
    // The results saver writes only when its state changes the file, so go through both states.
    for (Saver& s : savers) {
        s.save(1);
        s.save(0);
    }
    for (const QString& f : folders)
        EXPECT_EQ(temporariesIn(f), QStringList()) << qPrintable(f);
}
