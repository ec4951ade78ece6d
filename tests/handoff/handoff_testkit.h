#pragma once

#include "receiptline.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace lintora::test {

// Writes a string value of the per-user key "SOFTWARE\Tesmar\Lintora" (a failure fails the test).
void setLintoraValue(const char* name, const QString& value);

// A receiving program that records each start (its arguments) and a copy of the hand-over file as
// it finds it, in a folder whose name has blanks, and then gives its receipt as a reading program
// does. A start split at the first blank would run a decoy that records "decoy" instead.
class RecordingProgram {
public:
    explicit RecordingProgram(const QString& handOverFile);

    // The record once `starts` starts have finished, or what there is after the time-out.
    QStringList waitForStarts(int starts);
    // The record as it is now.
    QStringList record() const;
    // What the last start found.
    QByteArray foundText() const;
    // The MD5 (hex) of what each start found, in the order they read it.
    QStringList sums() const;

    QString path;

private:
    QTemporaryDir m_dir;
    QString m_record;
    QString m_copy;
    QString m_sums;
};

// MD5 of the bytes in lower-case hex, as md5sum prints it.
QString md5Hex(const QByteArray& bytes);


}
