#include "engine/history/resultsfile.h"

#include "platform/files/atomicfile.h"
#include "platform/files/filelock.h"
#include "platform/ioerror.h"

#include <QFile>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lintora::engine {

namespace {

constexpr int kRecordSize = static_cast<int>(sizeof(TReadingResult));
// "File not open", the code the run-time library gives for a routine called on a closed file.
constexpr int kNotOpen = 103;
// The TDateTime range: 01.01.0001 to the end of 31.12.9999.
constexpr double kFirstDay = -693593.0;
constexpr double kPastLastDay = 2958466.0;

[[noreturn]] void raiseIoError(int code)
{
    if (code == 0)
        code = EIO;
    throw platform::EInOutError(code, QStringLiteral("I/O error %1").arg(code));
}

// Reads the whole regular file at path into data, reusing its buffer (long tables are read
// again at every change); throws with the system's error code.
void readRegularFile(const QString& path, QByteArray& data)
{
    // Non-blocking, so that a pipe put in the file's place cannot hold the program.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        raiseIoError(errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int code = S_ISDIR(st.st_mode) ? EISDIR : errno;
        ::close(fd);
        data.clear();
        raiseIoError(code);
    }
    // One byte more than the size tells whether the file grew meanwhile.
    data.resize(static_cast<qsizetype>(st.st_size) + 1);
    qsizetype have = 0;
    for (;;) {
        if (have == data.size())
            data.resize(data.size() * 2);
        const ssize_t n = ::read(fd, data.data() + have, static_cast<size_t>(data.size() - have));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int code = errno;
            ::close(fd);
            data.clear();
            raiseIoError(code);
        }
        if (n == 0)
            break;
        have += n;
    }
    ::close(fd);
    data.resize(have);
}

bool inDateRange(double value)
{
    return std::isfinite(value) && value >= kFirstDay && value < kPastLastDay;
}

}

qint64 ResultSpeed(int32_t characters, int32_t seconds)
{
    if (seconds <= 0)
        return 0;
    return static_cast<qint64>(characters) * 60 / seconds;
}

QString ResultDateText(double date)
{
    return inDateRange(date) ? DateToStr(date) : QString();
}

QString ResultTimeText(double time)
{
    return inDateRange(time) ? TimeToStr(time) : QString();
}

void ResultsFile::OpenResultsFile(const QString& path)
{
    CloseResultsFile();
    if (path.isEmpty())
        raiseIoError(ENOENT);
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::stat(name.constData(), &st) != 0) {
        if (errno != ENOENT)
            raiseIoError(errno);
        createUnlessThere(path);
        if (::stat(name.constData(), &st) != 0)
            raiseIoError(errno);
    }
    if (!S_ISREG(st.st_mode))
        raiseIoError(S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
    const int fd = ::open(name.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        raiseIoError(errno);
    ::close(fd);
    m_path = path;
    try {
        reload();
    } catch (...) {
        CloseResultsFile();
        throw;
    }
}

void ResultsFile::CloseResultsFile()
{
    m_path.clear();
    m_data.clear();
    m_position = 0;
}

void ResultsFile::RewindResults()
{
    reload();
    m_position = 0;
}

bool ResultsFile::ResultsEof() const
{
    return m_position >= wholeRecords();
}

std::optional<TReadingResult> ResultsFile::ReadNextResult()
{
    if (!IsOpen())
        raiseIoError(kNotOpen);
    if (ResultsEof())
        return std::nullopt;
    return recordAt(m_position++);
}

int ResultsFile::ResultCount()
{
    reload();
    return wholeRecords();
}

template <class Better>
FoundResult ResultsFile::findResult(qint64 start, Better better)
{
    reload();
    FoundResult found;
    qint64 running = start;
    const int count = wholeRecords();
    for (int i = 0; i < count; ++i) {
        const TReadingResult r = recordAt(i);
        const qint64 speed = ResultSpeed(r.Characters, r.Seconds);
        if (better(speed, running)) {
            running = speed;
            found.Record = r;
            found.Row = i + 1;
        }
    }
    return found;
}

FoundResult ResultsFile::FindBestResult()
{
    return findResult(0, [](qint64 speed, qint64 best) { return speed >= best; });
}

FoundResult ResultsFile::FindLowestResult()
{
    return findResult(1000000, [](qint64 speed, qint64 lowest) { return speed <= lowest; });
}

void ResultsFile::AppendResult(int32_t seconds, int32_t characters, TTime time, TDateTime date)
{
    const auto lock = lockForChange();
    reload();
    TReadingResult r {};
    r.Date = date;
    r.Time = time;
    r.Seconds = seconds;
    r.Characters = characters;
    QByteArray records = m_data.left(static_cast<qsizetype>(wholeRecords()) * kRecordSize);
    records.append(reinterpret_cast<const char*>(&r), kRecordSize);
    store(records);
}

void ResultsFile::AppendCurrentResult(int32_t seconds, int32_t characters, const platform::Clock& clock)
{
    const TDateTime now = clock.now();
    const double date = std::trunc(now);
    AppendResult(seconds, characters, std::fabs(now - date), date);
}

void ResultsFile::DeleteResult(int row)
{
    const auto lock = lockForChange();
    reload();
    const int count = wholeRecords();
    if (row < 1 || row > count)
        return;
    QByteArray records = m_data.left(static_cast<qsizetype>(count) * kRecordSize);
    records.remove(static_cast<qsizetype>(row - 1) * kRecordSize, kRecordSize);
    store(records);
}

void ResultsFile::ClearResults()
{
    const auto lock = lockForChange();
    store(QByteArray());
}

// Under the lock of the changes: another program that created the file a moment ago may have
// added its first record already, which an empty file written over it would lose.
void ResultsFile::createUnlessThere(const QString& path)
{
    const platform::FileLock lock(path + QStringLiteral(".lock"));
    if (!lock.isLocked())
        raiseIoError(lock.failure());
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) == 0)
        return;
    errno = 0;
    if (!platform::writeFileAtomically(path, QByteArrayView()))
        raiseIoError(errno);
}

// Another program may change the file between this one's read and its write: without the lock
// one of two records added at the same moment would be lost.
std::unique_ptr<platform::FileLock> ResultsFile::lockForChange() const
{
    if (!IsOpen())
        raiseIoError(kNotOpen);
    auto lock = std::make_unique<platform::FileLock>(m_path + QStringLiteral(".lock"));
    if (!lock->isLocked())
        raiseIoError(lock->failure());
    return lock;
}

void ResultsFile::reload()
{
    if (!IsOpen())
        raiseIoError(kNotOpen);
    readRegularFile(m_path, m_data);
}

void ResultsFile::store(const QByteArray& records)
{
    errno = 0;
    if (!platform::writeFileAtomically(m_path, records))
        raiseIoError(errno);
    m_data = records;
}

int ResultsFile::wholeRecords() const
{
    return static_cast<int>(m_data.size() / kRecordSize);
}

TReadingResult ResultsFile::recordAt(int index) const
{
    TReadingResult r;
    std::memcpy(&r, m_data.constData() + static_cast<qsizetype>(index) * kRecordSize, sizeof r);
    return r;
}

}
