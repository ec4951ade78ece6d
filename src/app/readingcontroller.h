#pragma once

#include "app/readingwindow.h"
#include "engine/bookmarks/zakladkitextfile.h"
#include "engine/history/propertytextfile.h"
#include "engine/textsource/readtextfile.h"
#include "platform/clock.h"
#include "platform/windowmessage.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

class QLibrary;

class QLabel;
class TPanelShowSpeed;
class TSvetoDiod;
class TValueSpeed;
class TVideoPanel;
class TZakladki;

namespace lintora::app {

// The engine widgets a main window creates and hands to its controller (not owned).
struct ReadingWidgets {
    TVideoPanel* VideoPanel1 = nullptr;
    TZakladki* Zakladki1 = nullptr;
    TPanelShowSpeed* PanelShowSpeed1 = nullptr;
    TValueSpeed* ValueSpeed1 = nullptr;
    TSvetoDiod* SvetoDiod1 = nullptr;
    QLabel* LSpeed = nullptr;
    QLabel* LObem = nullptr;
    QLabel* LTime = nullptr;
};

// The part of a reading main window that has no window of its own: it owns the text source, the
// list of read texts and the bookmark file, is bound to the engine widgets the window made, and
// holds what the window's commands and messages do. The window reaches it through its handlers;
// it reaches the window through ReadingWindow. Main thread only.
class ReadingController : public QObject {
    Q_OBJECT
public:
    static constexpr int SpeedScaleMax = 401;

    // bufferTag names the program's reading buffer ("t" for lintora); windowStyle is the program's
    // settings profile (0 for lintora). clock must outlive the controller.
    ReadingController(ReadingWindow& window, QString bufferTag, int windowStyle, QObject* parent = nullptr,
                      const lintora::platform::Clock& clock = lintora::platform::Clock::system());
    ~ReadingController() override;

    // Links the engine parts with each other and installs the controller's handlers of the text
    // source's events. Call once, right after the window made its widgets.
    void Bind(const ReadingWidgets& widgets);
    const ReadingWidgets& Widgets() const { return m_widgets; }

    TReadTextFile& ReadTextFile1() { return m_readTextFile; }
    TPropertyTextFile& PropertyTextFile1() { return m_propertyTextFile; }
    TZakladkiTextFile& ZakladkiTextFile1() { return m_zakladkiTextFile; }
    QString BufferTag() const { return m_bufferTag; }

    // Creation: the list of read texts from "PropertyText.dat" (a missing or unreadable file
    // leaves an empty entry).
    void LoadHistory();
    // The summary of the last text read, one line each, as the start page shows it.
    QStringList LastTextSummary() const;
    // Creation: "ssread.dat" into the display panel's record (missing or wrong-sized: the record
    // stays as the window's design values left it), WindowStyle := the program's profile, then the
    // spacings, the speed scale, the record's colours and margins (through the display panel's
    // events) and the indicator panel's place and visibility.
    void LoadSettings();
    // Closing: the current text's entry to the head of the list of read texts (saved), the
    // indicator panel's place and visibility and statusLabelsVisible into the record, the record
    // to "ssread.dat", then the trainer link is let go. Failed writes are lost silently; the old
    // files stay whole.
    void StoreOnClose(bool statusLabelsVisible);

    // The speed scale's value for a delay: 401 - Delay, kept within 0..401.
    static int SpeedScaleValue(qint64 delay);

    // Opens a document through the buffer with the given tag: the text read so far keeps its entry,
    // the display is stopped and cleared, the bookmarks follow the document, the buffer is opened
    // and reading starts; the title label shows the document's name. A document without a known
    // extension (the start document "#TempTextInFile") is read from the buffer as it stands.
    // False, with a message, when the document is missing, no ordinary readable file, 2 GiB or
    // more, of an unknown kind (the text read so far stays open), or when its conversion failed
    // (nothing stays open then). Only the start document "#TempTextInFile" with the empty tag reads
    // the buffer as it stands.
    bool OpenDocumentWithTag(const QString& FileName, const QString& Tag);
    // OpenDocumentWithTag with the program's own buffer.
    bool OpenDocument(const QString& FileName);
    // OpenDocument, then a jump to the portion holding the byte position Position (kept within the
    // text; none for Position <= 0) and reading starts.
    bool ContinueDocument(const QString& FileName, qint64 Position);
    // The hand-over file's text into the buffer with the empty tag, read under the clipboard
    // text's name. A document read before keeps its entry; its bookmarks are not shown meanwhile.
    void ReadHandedText();
    // The clipboard's text into the program's buffer, read under the clipboard text's name.
    void ReadClipboardText();
    // True while a road or a modal command runs: messages of other copies wait for it.
    bool IsBusy() const { return m_busy > 0; }
    // Raises the busy counter for the life of the guard.
    class BusyGuard {
    public:
        explicit BusyGuard(ReadingController& c) : m_c(c) { ++m_c.m_busy; }
        ~BusyGuard() { --m_c.m_busy; }
        BusyGuard(const BusyGuard&) = delete;
        BusyGuard& operator=(const BusyGuard&) = delete;
    private:
        ReadingController& m_c;
    };
    // The Internet command: the navigator library (libpageloom.so, from the navigator folder only)
    // shows its window over the data folder's "internet", "url" and "temp" folders, starting at
    // LastUrl; a page saved there opens as a document and its address becomes LastUrl. Without the
    // library, an export, or a saved page nothing is shown and the display runs or stays paused
    // as before. A pending FreeNavigatorLibrary is the caller's to stop before and start after.
    void ReadInternetText();
    // TimerFreeLibrary: the navigator's entries are let go; the library itself stays mapped.
    void FreeNavigatorLibrary();
    bool NavigatorLoaded() const { return m_navigatorLibrary != nullptr; }
    // The address the navigator returned last (empty until a page was read).
    QString LastUrl() const { return m_lastUrl; }
    // The folder the navigator library is loaded from: the program's folder unless a test names
    // another absolute one.
    void SetNavigatorFolder(const QString& folder) { m_navigatorFolder = folder; }

    // FormShow: opens the start document ("@": the handed-over text; empty: nothing).
    void OpenStartDocument(const QString& StartDocument);

    // Messages of other copies (0x465, 0x466) and of the settings dialog (0x402, 0x403); every
    // message is answered, 0 unless its handler says otherwise.
    lintora::platform::LRESULT handleMessage(quint32 msg, lintora::platform::WPARAM wParam,
                                             lintora::platform::LPARAM lParam);

    // Lets the trainer library go (nothing while none is loaded).
    void CloseTrainer();
    // The program's settings profile, which the trainer link keeps in the record.
    int WindowStyle() const { return m_windowStyle; }

private:
    void ReadTextFile1OpenFile(QObject* Sender, const QString& filename);
    void ReadTextFile1ReadTextFile(QObject* Sender, bool read, qint64 position, qint64 lengthfile);
    void ReadTextFile1TextIndex(QObject* Sender, int index, const QByteArray& text);
    void ReadTextFile1ErrorOpenFile(QObject* Sender, const QString& text);
    void applyIndicatorPanelSettings();
    void warnAbout(const QString& text, const QString& FileName);
    // No bookmark file: the panel shows none, and nothing added goes anywhere.
    void detachBookmarks();
    void readTextThroughBuffer(const QString& Tag, bool (*fill)(const QString&));

    ReadingWindow& m_window;
    QString m_bufferTag;
    int m_windowStyle;
    TReadTextFile m_readTextFile;
    TPropertyTextFile m_propertyTextFile;
    TZakladkiTextFile m_zakladkiTextFile;
    ReadingWidgets m_widgets;
    int m_busy = 0;
    std::unique_ptr<QLibrary> m_navigatorLibrary; // NavigatorLibraryHandle
    QString m_lastUrl;
    QString m_navigatorFolder;
};

}
