#pragma once

#include <QByteArray>
#include <QString>

namespace lintora::test {

// Whole file as bytes; empty when it cannot be read.
QByteArray readBytes(const QString& path);
// Writes bytes, creating parent folders; false on failure.
bool writeBytes(const QString& path, const QByteArray& bytes);
// writeBytes as a test step (a failure fails the test); gives the path back.
QString put(const QString& path, const QByteArray& content);
// Bytes from a hex text such as "CF F0 0D 0A" (blanks ignored).
QByteArray hexBytes(const char* hex);
// Path of a file in the calling test folder's fixtures/.
QString fixture(const char* fixturesDir, const QString& name);

}

namespace lintora::test {

// While alive, files this process writes cannot grow past maxBytes (writes fail with EFBIG, even
// as root): the way to make a save fail part way.
class FileSizeLimit {
public:
    explicit FileSizeLimit(long maxBytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    long m_oldSoft;
    long m_oldHard;
};

}
