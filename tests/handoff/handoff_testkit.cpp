/*
 * Test helpers for the hand-over: one writes a string value under kLintoraKey, and
 * RecordingProgram builds a receiving program as a bash script in a temporary folder. Each run of
 * the script copies the hand-over file, emits receiptLine() between reading and recording, then
 * appends an MD5 of its copy to one file and its arguments to another. record, sums, foundText and
 * waitForStarts read those files back.
 */
#include "handoff_testkit.h"

#include "platform/files/registry.h"
#include "services/storage/lqzreg.h"
#include "testutil.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace lintora::test {

void setLintoraValue(const char* name, const QString& value)
{
    // The key is opened with creation allowed; an ASSERT here returns only from this helper, so
    // the calling test goes on after a failure.
    lintora::platform::Registry reg;
    ASSERT_TRUE(reg.OpenKey(QString::fromLatin1(kLintoraKey), true));
    ASSERT_TRUE(reg.WriteString(QString::fromLatin1(name), value));
}

RecordingProgram::RecordingProgram(const QString& handOverFile)
{
    const QString folder = m_dir.path() + QStringLiteral("/Lin tora bin");
    QDir().mkpath(folder);
    path = folder + QStringLiteral("/receiving program");
    m_record = m_dir.path() + QStringLiteral("/record.txt");
    m_copy = m_dir.path() + QStringLiteral("/copy.dat");
    m_sums = m_dir.path() + QStringLiteral("/sums.txt");
    // The hand-over file is read once, into a copy of this start's own; as the reader does, the
    // receipt goes out as soon as the file is read (and the copy is in place), before the rest.
    const QString read = QStringLiteral(
                             "#!/bin/bash\n"
                             "found='%2'.$$\n"
                             "cat '%1' > \"$found\" 2>/dev/null\n"
                             "ln -f \"$found\" \"$found.copy\" && mv -f \"$found.copy\" '%2'\n")
                             .arg(handOverFile, m_copy);
    // Bash's %% removes everything from the first blank on, leaving the bare hex sum; the
    // PID-named copy is deleted only after it has been summed.
    const QString rest = QStringLiteral(
                             "sum=$(md5sum < \"$found\"); printf '%s\\n' \"${sum%% *}\" >> '%1'\n"
                             "rm -f \"$found\"\n"
                             "{ printf 'start %s\\n' \"$#\"; for a in \"$@\"; do printf 'arg [%s]\\n' \"$a\"; done;"
                             " printf 'done\\n'; } >> '%2'\n")
                             .arg(m_sums, m_record);
    writeBytes(path, read.toUtf8() + receiptLine() + rest.toUtf8());
    ::chmod(QFile::encodeName(path).constData(), 0755);
    // A start split at the first blank would run this file; it writes "done" too, so waitForStarts
    // counts such a start and its "decoy" line shows up in the record.
    const QString decoy = m_dir.path() + QStringLiteral("/Lin");
    writeBytes(decoy, QStringLiteral("#!/bin/sh\nprintf 'decoy\\ndone\\n' >> '%1'\n").arg(m_record).toUtf8());
    ::chmod(QFile::encodeName(decoy).constData(), 0755);
}

QStringList RecordingProgram::record() const
{
    return QString::fromUtf8(readBytes(m_record)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QStringList RecordingProgram::waitForStarts(int starts)
{
    const QDeadlineTimer deadline(120000);
    QStringList lines;
    do {
        lines = record();
        // Counting "done" rather than "start" lines waits until each start has written its whole
        // record; the last read is returned even when the 120 s run out.
        if (lines.count(QStringLiteral("done")) >= starts)
            break;
        QThread::msleep(20);
    } while (!deadline.hasExpired());
    return lines;
}

QStringList RecordingProgram::sums() const
{
    return QString::fromLatin1(readBytes(m_sums)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString md5Hex(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

QByteArray RecordingProgram::foundText() const
{
    return readBytes(m_copy);
}

}
