#pragma once

#include <QPoint>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <optional>

namespace lintora::test {

// Debian's Chromium or Firefox ESR with its accessibility on, in a fresh profile of its own,
// showing local pages. The first page starts the browser; each later one is handed to the running
// browser by the browser's own command line and opens in a new tab, the one then shown. The
// browser and every process it started end with the object.
class RealBrowser {
public:
    enum class Kind { Chromium, Firefox };

    // cpu: the one core the browser and all its processes run on; -1: any.
    explicit RealBrowser(Kind kind, int cpu = -1);
    ~RealBrowser();
    RealBrowser(const RealBrowser&) = delete;
    RealBrowser& operator=(const RealBrowser&) = delete;

    static QString name(Kind kind);

    // Shows the page (a local file); false when the browser could not be started or asked.
    bool open(const QString& page);
    // Waits until the shown page's title starts with `start` (pages set it when their script has
    // run); the whole title then, "" on time-out.
    QString waitForTitle(const QString& start);
    // Gives the browser's window the keyboard focus, as a user coming back to it does.
    bool focus();
    // Double-clicks the first place on the shown page where `word` stands in a text; false when
    // the word is not found on the screen in time.
    bool doubleClickWord(const QString& word);
    // Triple-clicks `word` as doubleClickWord does: the browser selects its paragraph.
    bool tripleClickWord(const QString& word);
    // Drags the mouse from right of the end of the line that `from` ends, beyond its last
    // character, to right of the end of the line that `to` ends, as a user selects from a
    // margin; false when either is not found on the screen in time.
    bool dragFromBeyondEnds(const QString& from, const QString& to);
    // Clicks into the page and presses Ctrl+A: the browser selects the whole page.
    bool selectAll();
    // What the browser itself copies of its selection (Ctrl+C), read from the X clipboard; nothing
    // when it copied nothing in time.
    std::optional<QString> copySelection();
    // The browser process, the one that serves its pages on the accessibility bus.
    qint64 pid() const { return m_process.processId(); }

private:
    QStringList arguments(const QString& page) const;
    bool clickWord(const QString& word, int clicks);
    unsigned long window();

    Kind m_kind;
    QTemporaryDir m_profile;
    QProcess m_process;
    unsigned long m_window = 0;
};

// The text of the message box the application `pid` shows, read over the accessibility bus as a
// screen reader reads it; "" when it shows none within timeoutMs.
QString messageShownBy(qint64 pid, int timeoutMs);
// True once the application `pid` shows a label that says `text`; false when none does within
// timeoutMs.
bool labelShownBy(qint64 pid, const QString& text, int timeoutMs);

// What the X clipboard holds as text; nothing when it could not be read.
std::optional<QByteArray> clipboardText();
// Puts `mark` in the X clipboard and waits until the clipboard gives it back: xclip takes the
// clipboard in a background process of its own after it returns, and a copy made before that is
// taken back from it. False when the mark is not there in time.
bool markClipboard(const QByteArray& mark);

// Tells the programs on the session bus that the desktop's accessibility is on, as a desktop does
// when a screen reader runs; Chromium asks for this when it starts. False when the accessibility
// bus did not take it.
bool turnAccessibilityOn();

}
