#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace lintora::test {

// A receiving program that records each start (its arguments) and a copy of the hand-over file as
// it finds it, in a folder whose name has blanks. Beside the folder lies a decoy that a start
// split at the first blank would run instead; it records "decoy".
class RecordingProgram {
public:
    explicit RecordingProgram(const QString& handOverFile);

    // The record once `starts` starts have finished, or what there is after the time-out.
    QStringList waitForStarts(int starts);
    // The record as it is now.
    QStringList record() const;
    // The hand-over file as the last start found it.
    QByteArray foundText() const;

    QString path;

private:
    QTemporaryDir m_dir;
    QString m_record;
    QString m_copy;
};

}
