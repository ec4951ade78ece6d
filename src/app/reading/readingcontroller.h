#pragma once

#include "app/reading/readinglaunchers.h"
#include "app/reading/readingwindow.h"
#include "engine/bookmarks/zakladkitextfile.h"
#include "engine/history/propertytextfile.h"
#include "engine/textsource/readtextfile.h"
#include "platform/clock.h"
#include "platform/copies/windowmessage.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QLibrary;

class QKeyEvent;
class QLabel;
class TPanelShowSpeed;
class TSvetoDiod;
class TValueSpeed;
class TVideoPanel;
class TZakladki;

namespace lintora::app {

// Posted by the settings dialog: apply the indicator panel's and the status labels' visibility.
inline constexpr quint32 WM_APPLYSPEEDINDICATOR = lintora::platform::WM_USER + 2; // 0x402
inline constexpr quint32 WM_APPLYSTATUSBAR = lintora::platform::WM_USER + 3;      // 0x403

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
    QWidget* LoPanel = nullptr;      // the status labels' bar
    QWidget* ReadingPanel = nullptr; // the reading area with its margin panels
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
    // The summary of the last text read, one line each, as the start page shows it; with no text
    // read yet, only its heading.
    QStringList LastTextSummary() const;
    // Creation: "ssread.dat" into the display panel's record (wrong-sized: the record stays as the
    // window's design values left it; missing: so too, but with the default file's font and
    // standard window profile, see LoadSettingsOrDefaults), WindowStyle := the program's profile,
    // then the spacings, the speed scale, the record's colours and margins (through the display
    // panel's events) and the indicator panel's place and visibility.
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
    // more, of an unknown kind, or when its conversion or the buffer's write failed; the text read
    // so far then stays open and reading goes on where it was. Only the start document
    // "#TempTextInFile" with the empty tag reads the buffer as it stands.
    bool OpenDocumentWithTag(const QString& FileName, const QString& Tag);
    // OpenDocumentWithTag with the program's own buffer.
    bool OpenDocument(const QString& FileName);
    // The text read starts again from its beginning, its buffer read as it stands (no conversion):
    // the entry of the list of read texts kept as when a document is opened again, the display
    // cleared, reading started. False when no text is open.
    bool RestartText();
    // OpenDocument, then a jump to the portion holding the byte position Position (kept within the
    // text; none for Position <= 0) and reading starts.
    bool ContinueDocument(const QString& FileName, qint64 Position);
    // The hand-over file's text into the buffer with the empty tag, read under the clipboard
    // text's name. A document read before keeps its entry; its bookmarks are not shown meanwhile.
    // A buffer that cannot be written is reported and the text read so far stays.
    void ReadHandedText();
    // The clipboard's text into the program's buffer, read under the clipboard text's name; a
    // buffer that cannot be written as in ReadHandedText.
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

    // A window without a list of read texts and bookmarks (lintorap): off, no entry of the list
    // is saved and no bookmark file is chosen or made. On unless switched off.
    void SetKeepsHistory(bool keeps) { m_keepsHistory = keeps; }
    // Whether the Internet command hands the navigator the information page's address (lintora
    // does, lintoras leaves the navigator's own). On unless switched off.
    void SetGivesInfoPage(bool gives) { m_givesInfoPage = gives; }
    // Raised after the end of the text was shown and the display stopped.
    std::function<void()> OnTextEnded;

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

    // --- Reading control, indicators, bookmarks, history and file commands ---

    // Virtual-key codes of the keys FormKeyDown acts on.
    enum VirtualKey : quint16 {
        VK_ESCAPE = 0x1B,
        VK_SPACE = 0x20,
        VK_PRIOR = 0x21,
        VK_NEXT = 0x22,
        VK_HOME = 0x24,
        VK_LEFT = 0x25,
        VK_RIGHT = 0x27,
        VK_DELETE = 0x2E,
        VK_ADD = 0x6B,
        VK_SUBTRACT = 0x6D,
        VK_OEM_PLUS = 0xBB,
        VK_OEM_COMMA = 0xBC,
        VK_OEM_MINUS = 0xBD,
        VK_OEM_PERIOD = 0xBE,
    };
    // The most the keys slow the display down to; the scale goes on to SpeedScaleMax.
    static constexpr int MaxKeyDelay = 121;

    // The launchers of the commands' windows and outside programs (replaceable in tests).
    ReadingLaunchers& Launchers() { return m_launchers; }

    // A key of the window: jumps between portions, speed, stop and minimise, pause and resume.
    // A jump aims at the portion last jumped to +/- 1 kept within the text; none without portions.
    void FormKeyDown(quint16 Key);
    // A key press of the window through FormKeyDown; false (the event untouched) for keys that
    // are none of the reading keys.
    bool FormKeyPress(QKeyEvent* e);
    // The speed scale was clicked at Value: Delay := 401 - Value.
    void ValueSpeed1ClickValueSpeed(QObject* Sender, int Value, int PosInd1, int PosInd2);
    // The scale's "-" (slower) and "+" (faster): one step of the scale, then Delay from it.
    void SpeedButton4Click();
    void SpeedButton6Click();
    // Start, stop, pause or resume, stop and minimise.
    void LqButton5Click();
    void LqButton6Click();
    void ToggleReading();
    void SpeedButton2Click();
    // 0x402: the indicator panel shown exactly when ShowSpeedPanel = 1, pulled back inside its
    // area when off its left or top edge. 0x403: the status labels shown exactly when
    // StatusIndicators is set.
    void WMUser402();
    void WMUser403();
    // The indicator panel's menu item: shown or hidden, kept in ShowSpeedPanel, pulled back inside.
    void CHShowSpeedClick(bool shown);
    // The status labels' menu item and their "X".
    void CHLoPanelClick(bool shown);
    void Panel14Click();
    // The indicator panel's "X": hidden; the setting follows at close.
    void SpeedButton5Click();
    // The window became active or inactive.
    void SetWindowsFocuse(bool active);
    // One tick of the window's one-second timer: one more second for the statistics.
    void Timer_dinamikaTimer();
    // The font command: the chooser preset from the record; on OK the record's font and text
    // colour, a redraw and the display's script.
    void LqButton_7Click();
    // The settings command; on OK the speed scale and the bars' hints follow the record.
    void LqButton_8Click();
    // LqButton_8Click answering the dialog's outcome: true on OK.
    bool ShowSettingsCommand();
    // The alignment items: which 1 horizontal, 0 vertical; value 0, 1, 2.
    void SetTextAlignment(int which, int value);

    // True while a text is open.
    bool TextOpened() const { return m_readTextFile.OpenedFile(); }
    // True while the text read is a handed-over or clipboard text: the bookmarks shown belong to
    // the document read before and are not added to, commented or chosen.
    bool ReadsClipboardText() const;
    // Whether "Добавить закладку" may run: a text with portions, and not a clipboard text.
    bool CanAddBookmark() const;
    // The bookmark commands.
    void NAddZakladkuClick();
    void NDelZakladkuClick();
    void NClearlZakladkiClick();
    void NKommZakladkuClick();
    // The bookmark panel shown or hidden.
    void SetBookmarkPanelVisible(bool shown);
    bool BookmarkPanelVisible() const;
    // The bookmark panel's events: the text of a bookmark was clicked; one second later.
    void Zakladki1ViborZakl(QObject* Sender, const QByteArray& caption, const QByteArray& text,
                            const QByteArray& comment, TDateTime datetime, int position);
    void Zakladki1StartTime(QObject* Sender);

    // The list of read texts: continue the last text, open it again, choose from the list.
    // Nothing happens without a document name.
    void N24Click();
    void N25Click();
    void N29Click();
    // Copies the document read into a folder under the personal folder.
    void NPopupTextIzbrClick();
    // The file browser on the texts loaded from the Internet, and on the personal folder (which
    // stops the display, and lets it run again when nothing was chosen); a chosen file is opened.
    void N19Click();
    void N17Click();
    // Help, home page, about box.
    void N30Click();
    void N26Click();
    void N28Click();
    // Navigation window, wizard, statistics, trainer.
    void LqButton_6Click();
    void LqButton_4Click();
    void LqButton_10Click();
    void LqButton_9Click();
    // Hides the mouse pointer until the mouse moves.
    static void HidePointerUntilMouseMoves();

private:
    void bindReadingControls();
    void jumpToPortion(qint64 target);
    void changeDelayByKey(int step);
    void setDelayFromScale();
    void setScaleFromDelay();
    void pullIndicatorPanelInside();
    void reportBookmarkSave(bool saved);

    ReadingLaunchers m_launchers = ReadingLaunchers::standard();

public:

private:
    void ReadTextFile1OpenFile(QObject* Sender, const QString& filename);
    void ReadTextFile1ReadTextFile(QObject* Sender, bool read, qint64 position, qint64 lengthfile);
    void ReadTextFile1TextIndex(QObject* Sender, int index, const QByteArray& text);
    void ReadTextFile1ErrorOpenFile(QObject* Sender, const QString& text);
    void applyIndicatorPanelSettings();
    // Opens the text source's file, the indicators showing no speed and the new reading time.
    void openReadTextFile();
    // The time indicator and the status line show the reading time the text source holds.
    void showReadingTime();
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
    bool m_keepsHistory = true;
    bool m_givesInfoPage = true;
};

}
