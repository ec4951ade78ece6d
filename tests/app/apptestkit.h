#pragma once

#include "engine/displaysettings.h"
#include "engine/history/propertytextfile.h"
#include "platform/copies/appwindow.h"

#include <QByteArray>
#include <QImage>
#include <QMessageBox>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>
#include <ostream>
#include <vector>

class QSplitter;
class QTimer;

// Texts in test messages as text.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace lintora::test {

// A data folder of the test's own: XDG_DATA_HOME points at a fresh temporary folder while the
// object lives (children started with processEnvironment() get it too).
class OwnDataFolder {
public:
    OwnDataFolder();
    ~OwnDataFolder();
    OwnDataFolder(const OwnDataFolder&) = delete;
    OwnDataFolder& operator=(const OwnDataFolder&) = delete;

    QString root() const { return m_root.path(); }
    // <root>/Tesmar/Lintora (made when missing).
    QString data() const;
    QString file(const QString& name) const { return data() + QLatin1Char('/') + name; }

private:
    QTemporaryDir m_root;
    QByteArray m_old;
    bool m_hadOld;
};

// The settings record as bytes, and back.
QByteArray settingsBytes(const TDisplaySettings& s);
TDisplaySettings settingsOf(const QByteArray& bytes);
// A record of zero bytes.
TDisplaySettings zeroSettings();

// The 100-entry history file with entry 0 as given and the rest unused.
QByteArray historyBytes(const TTextHistoryEntry& first);
TTextHistoryEntry historyEntry(const QString& name, qint32 length, qint32 position, double when, double duration);
// Entry n of history file bytes.
TTextHistoryEntry entryOf(const QByteArray& historyFile, int n);

// A little-endian number at an offset of bytes.
qint64 intAt(const QByteArray& bytes, int offset, int size);

// The program file of lintora in the build's program folder.
QString lintoraProgram();

// Waits (polling, up to timeoutMs) for a listening application window with the given title:
// the one process pid published, or when pid is 0 the one findApplicationWindow answers.
std::optional<lintora::platform::AppWindowRef> waitForApplicationWindow(const QString& title, qint64 pid = 0,
                                                                        int timeoutMs = 20000);

// waitForApplicationWindow for lintora's title.
std::optional<lintora::platform::AppWindowRef> waitForRunningCopy(qint64 pid = 0, int timeoutMs = 20000);

// Drags the splitter's handle index by distance pixels with the mouse (press, move, release).
void dragSplitterHandle(QSplitter* splitter, int index, int distance);

// Names path as the hand-over file in the registry, as the hand-over programs do.
bool setHandOverFile(const QString& path);

// The sample text of the distribution (Russian, Windows-1251, CR LF).
QByteArray sampleText();

// What a message box showed.
struct SeenBox {
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    bool operator==(const SeenBox&) const = default;
};
void PrintTo(const SeenBox& box, std::ostream* os);
SeenBox seeBox(const QMessageBox& box);
// The text of each box, in order.
QStringList boxTexts(const std::vector<SeenBox>& boxes);
// Presses the wanted button of the box. A box without it fails the test and is closed through
// its escape button, so that the program goes on.
void answerBox(QMessageBox& box, QMessageBox::StandardButton wanted);

// While alive: answers every message box with OK, keeping "caption|text" of each, and keeps the
// texts given to LintoraApplication::presentError instead of showing them.
class MessageBoxCatcher {
public:
    MessageBoxCatcher();
    ~MessageBoxCatcher();
    MessageBoxCatcher(const MessageBoxCatcher&) = delete;
    MessageBoxCatcher& operator=(const MessageBoxCatcher&) = delete;

    const QStringList& boxes() const { return m_boxes; }
    const QStringList& errors() const { return m_errors; }

private:
    QTimer* m_timer;
    QStringList m_boxes;
    QStringList m_errors;
};

// Runs the event loop for ms milliseconds, so that shown windows get painted.
void settle(int ms = 300);

// The primary screen now, cut to part when one is given, saved as path (its folder made when
// missing).
QImage saveScreen(const QString& path, const QRect& part = {});

}
