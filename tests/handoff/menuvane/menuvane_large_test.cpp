// Calls of tens of megabytes through the built menuvane program: minutes under the sanitizers,
// so they run in the normal build only.
#include "handoff/menuvane/application.h"
#include "handoff_testkit.h"
#include "menuvane_testkit.h"
#include "menuvaneprogram.h"
#include "platform/codepage.h"
#include "privatebus.h"
#include "testutil.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <vector>

using namespace lintora::test;

namespace {

// A call of a text each, at once, from a connection of each caller's own (added to callers); the
// MD5 of each text's hand-over file. The texts differ in their first line; each is let go once
// sent.
std::vector<QDBusPendingCall> callAtOnce(PrivateBus& bus, const QStringList& names, qsizetype bytes,
                                         std::vector<QDBusConnection>& callers, QStringList& sums)
{
    const QString body = textOfSize(QString(), bytes);
    std::vector<QDBusPendingCall> calls;
    for (const QString& name : names) {
        QString text = body;
        text.replace(0, name.size(), name);
        sums << md5Hex(lintora::platform::toCp1251(text) + "\r\n");
        callers.push_back(bus.connect(name));
        calls.push_back(callers.back().asyncCall(setTextMessage(text), kLongCallMs));
    }
    return calls;
}

}

// Four callers with 64 MiB each make the bus start a copy. Each text passes the 63 MiB the
// copy's connection reads before it stops, so the bus's answer to the copy's name request, which
// comes behind the calls it held for the copy, comes only once the copy has served them all. The
// readers of the first three starts keep the text unread until the test ends, so that answer comes
// after three whole read waits, later than any time-out the bus library sets by itself; the fourth
// reads. Every caller is answered and the copy ends well.
TEST_F(MenuvaneProgram, FourLargeCallsThatStartTheCopyAreAllAnsweredHoweverLateTheNameComes)
{
    constexpr qsizetype kMiB = 1024 * 1024;
    const QString stop = dir.filePath(QStringLiteral("stop"));
    const QString reader = dir.filePath(QStringLiteral("reader"));
    ASSERT_TRUE(writeBytes(reader, "#!/bin/sh\nfor n in 1 2 3; do\n  if mkdir '" + QFile::encodeName(dir.filePath(QStringLiteral("start")))
                                       + "'$n 2>/dev/null; then\n    exec >/dev/null 2>&1\n    while [ ! -e '"
                                       + QFile::encodeName(stop) + "' ]; do sleep 0.1; done; exit 0\n  fi\ndone\nexec '"
                                       + QFile::encodeName(program->path) + "' \"$@\"\n"));
    ::chmod(QFile::encodeName(reader).constData(), 0755);
    setLintoraValue("FileLqzIEExe", reader);
    startCopiesThroughWrapper();
    QStringList sums;
    std::vector<QDBusConnection> callers;
    const std::vector<QDBusPendingCall> calls
        = callAtOnce(bus, {QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third"), QStringLiteral("fourth")},
                     64 * kMiB, callers, sums);
    letCopiesStartWhenTheBusHasTheCalls(callers);
    const bool finished = spinUntil([&] { return allFinished(calls); }, kLongCallMs + 10000);
    writeBytes(stop, QByteArray());
    ASSERT_TRUE(finished);
    QStringList read;
    int unread = 0;
    for (size_t i = 0; i < calls.size(); ++i) {
        const QDBusMessage answer = calls[i].reply();
        if (answer.type() == QDBusMessage::ReplyMessage)
            read << sums[qsizetype(i)];
        else
            unread += answer.errorName() == QLatin1String(kErrorNotRead) ? 1 : 0;
    }
    EXPECT_EQ(unread, 3);
    EXPECT_EQ(read.size(), 1);
    EXPECT_EQ(program->waitForStarts(1).count(QStringLiteral("done")), 1);
    EXPECT_EQ(program->sums(), read);
    EXPECT_EQ(waitForCopiesToEnd(1), QStringList{QStringLiteral("0")});
}
