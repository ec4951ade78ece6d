/*
 * Shared helpers for the lintora tests: a private data folder reached through XDG_DATA_HOME, raw
 * byte views of the settings and text-history records, waits for a program's application window,
 * synthetic input, and the catching of message boxes and error reports. The record helpers copy
 * structures byte for byte, so files built here match the programs' files only as long as the
 * structure layouts do. OwnDataFolder and MessageBoxCatcher change process-wide state in their
 * constructors and undo it in their destructors, so each must outlive the windows that rely on it.
 */
#include "apptestkit.h"

#include "app/start/readingprogram.h"
#include "platform/files/registry.h"
#include "services/storage/lqzreg.h"
#include "platform/application.h"
#include "platform/copies/appwindow.h"
#include "testutil.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScreen>
#include <QSplitter>
#include <QSplitterHandle>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstring>

namespace lintora::test {

// Records whether XDG_DATA_HOME was set at all, not only its value, so the destructor can unset a
// variable that was absent rather than leave it set to an empty string.
OwnDataFolder::OwnDataFolder()
    : m_old(qgetenv("XDG_DATA_HOME"))
    , m_hadOld(qEnvironmentVariableIsSet("XDG_DATA_HOME"))
{
    // From here on this process sees the temporary folder as its data home.
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_root.path()));
}

OwnDataFolder::~OwnDataFolder()
{
    if (m_hadOld)
        qputenv("XDG_DATA_HOME", m_old);
    else
        qunsetenv("XDG_DATA_HOME");
}

// The program's folder under the root, created on every call so callers can write into it at once.
QString OwnDataFolder::data() const
{
    const QString path = m_root.path() + QStringLiteral("/Tesmar/Lintora");
    QDir().mkpath(path);
    return path;
}

// sizeof s bytes of the structure exactly as they lie in memory.
QByteArray settingsBytes(const TDisplaySettings& s)
{
    return QByteArray(reinterpret_cast<const char*>(&s), sizeof s);
}

// A short buffer fills only the leading fields and leaves the rest zero; a longer one is cut to
// the size of the structure.
TDisplaySettings settingsOf(const QByteArray& bytes)
{
    TDisplaySettings s = zeroSettings();
    std::memcpy(&s, bytes.constData(), std::min<size_t>(sizeof s, static_cast<size_t>(bytes.size())));
    return s;
}

TDisplaySettings zeroSettings()
{
    TDisplaySettings s;
    // memset also clears padding bytes, so two records built alike give equal bytes in
    // settingsBytes.
    std::memset(&s, 0, sizeof s);
    return s;
}

TTextHistoryEntry historyEntry(const QString& name, qint32 length, qint32 position, double when, double duration)
{
    // All fields start at zero; only the ones set below hold values.
    TTextHistoryEntry e{};
    e.Used = 1;
    lintora::engine::setEntryDocName(e, name);
    e.TextLength = length;
    e.Position = position;
    e.ReadDateTime = when;
    e.ReadDuration = duration;
    return e;
}

QByteArray historyBytes(const TTextHistoryEntry& first)
{
    // A history file of the full fixed size, with entry 0 filled and every other byte zero.
    QByteArray bytes(static_cast<int>(TPropertyTextFile::kFileSize), '\0');
    std::memcpy(bytes.data(), &first, sizeof first);
    return bytes;
}

TTextHistoryEntry entryOf(const QByteArray& historyFile, int n)
{
    TTextHistoryEntry e{};
    // Entry n begins at n times the entry size. An entry that does not fit whole in the file comes
    // back zeroed; entry 0 of an empty file is an example.
    const qsizetype at = n * static_cast<qsizetype>(sizeof e);
    if (at + static_cast<qsizetype>(sizeof e) <= historyFile.size())
        std::memcpy(&e, historyFile.constData() + at, sizeof e);
    return e;
}

qint64 intAt(const QByteArray& bytes, int offset, int size)
{
    qint64 v = 0;
    // Little-endian: the loop starts at the highest byte and shifts it down. For size 4, bytes FE
    // FF FF FF give 0xFFFFFFFE; bit 31 is set, so 2^32 is subtracted, which leaves -2.
    for (int i = size - 1; i >= 0; --i)
        v = (v << 8) | static_cast<quint8>(bytes.at(offset + i));
    if (size < 8 && (v & (qint64(1) << (size * 8 - 1))))
        v -= qint64(1) << (size * 8);
    return v;
}

QString lintoraProgram()
{
    return QStringLiteral(LINTORA_PROGRAM_DIR "/lintora");
}

std::optional<lintora::platform::AppWindowRef> waitForApplicationWindow(const QString& title, qint64 pid,
                                                                        int timeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    const QString className = QString::fromLatin1(lintora::platform::kApplicationWindowClass);
    // The do-while checks at least once, even with timeoutMs 0, and again every 20 ms; pid 0
    // accepts the window of any process.
    do {
        if (pid == 0) {
            if (auto found = lintora::platform::findApplicationWindow(className, title))
                return found;
        } else if (auto own = lintora::platform::findApplicationWindowOf(pid, className, title)) {
            return own;
        }
        QThread::msleep(20);
    } while (waited.elapsed() < timeoutMs);
    return std::nullopt;
}

std::optional<lintora::platform::AppWindowRef> waitForRunningCopy(qint64 pid, int timeoutMs)
{
    // A copy is recognised by programTitle on its application window.
    return waitForApplicationWindow(lintora::app::programTitle(), pid, timeoutMs);
}

void dragSplitterHandle(QSplitter* splitter, int index, int distance)
{
    QSplitterHandle* handle = splitter->handle(index);
    const QPoint start(handle->width() / 2, handle->height() / 2);
    // The drag goes along the splitter's orientation: right or down for a positive distance, left
    // or up for a negative one.
    const QPoint end = start + (splitter->orientation() == Qt::Horizontal ? QPoint(distance, 0) : QPoint(0, distance));
    const auto send = [handle](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent e(type, at, handle->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(handle, &e);
    };
    // Press at the handle's centre, move with the left button held, then release; the events go
    // straight to the handle.
    send(QEvent::MouseButtonPress, start, Qt::LeftButton);
    send(QEvent::MouseMove, end, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, end, Qt::NoButton);
}

QByteArray sampleText()
{
    return readBytes(QStringLiteral(LINTORA_SOURCE_DIR "/data/texts/sample.txt"));
}

bool setHandOverFile(const QString& path)
{
    lintora::platform::Registry reg;
    // Stores path as FileLqzBufer under the program's key; false when opening the key or writing
    // the value fails.
    return reg.OpenKey(QString::fromLatin1(kLintoraKey), true) && reg.WriteString(QStringLiteral("FileLqzBufer"), path);
}

void PrintTo(const SeenBox& box, std::ostream* os)
{
    *os << "{\"" << box.caption.toStdString() << "\", \"" << box.text.toStdString() << "\", icon " << int(box.icon)
        << ", buttons 0x" << std::hex << box.buttons.toInt() << std::dec << "}";
}

SeenBox seeBox(const QMessageBox& box)
{
    return {box.windowTitle(), box.text(), box.icon(), box.standardButtons()};
}

QStringList boxTexts(const std::vector<SeenBox>& boxes)
{
    QStringList texts;
    for (const SeenBox& box : boxes)
        texts << box.text;
    return texts;
}

void answerBox(QMessageBox& box, QMessageBox::StandardButton wanted)
{
    // When the box has no such button, a failure is recorded and the box is still closed, by its
    // escape button or by reject, so its modal loop does not keep the test waiting.
    if (QAbstractButton* button = box.button(wanted)) {
        button->click();
        return;
    }
    ADD_FAILURE() << "the box " << testing::PrintToString(seeBox(box)) << " has no button 0x" << std::hex
                  << int(wanted);
    if (QAbstractButton* escape = box.escapeButton())
        escape->click();
    else
        box.reject();
}

MessageBoxCatcher::MessageBoxCatcher()
    : m_timer(new QTimer)
{
    m_timer->setInterval(20);
    // Every 20 ms the active modal box, if it is a QMessageBox, is recorded as title|text and
    // accepted.
    QObject::connect(m_timer, &QTimer::timeout, [this] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            m_boxes << box->windowTitle() + QLatin1Char('|') + box->text();
            box->accept();
        }
    });
    m_timer->start();
    // Error reports go into m_errors instead of being shown.
    lintora::platform::LintoraApplication::setErrorPresenter([this](const QString& m) { m_errors << m; });
}

MessageBoxCatcher::~MessageBoxCatcher()
{
    // The presenter is set to an empty function before the timer is deleted, so no report is
    // handed to the catcher once it is gone.
    lintora::platform::LintoraApplication::setErrorPresenter({});
    delete m_timer;
}

void settle(int ms)
{
    QElapsedTimer t;
    t.start();
    // Runs the event loop for ms milliseconds, handling events every 10 ms; unlike pollFor, timers
    // and queued events are delivered meanwhile.
    while (t.elapsed() < ms) {
        QApplication::processEvents();
        QThread::msleep(10);
    }
}

QImage saveScreen(const QString& path, const QRect& part)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Grabs the whole primary screen; part crops it when not empty, and the folder of path is
    // created first.
    QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    if (!part.isEmpty())
        shot = shot.copy(part);
    shot.save(path);
    return shot;
}

}
