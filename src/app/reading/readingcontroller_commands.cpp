// Bookmarks, the list of read texts and the file commands of a reading main window.
#include "app/reading/readingcontroller.h"

#include "app/reading/buffernames.h"
#include "engine/bookmarks/zakladki.h"
#include "engine/display/videopanel.h"
#include "platform/application.h"
#include "platform/codepage.h"
#include "platform/datetime.h"
#include "platform/ioerror.h"
#include "services/fileops/copyfolder.h"
#include "services/language/lqzml.h"
#include "services/storage/readsys.h"
#include "services/windows/weblink.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QMouseEvent>

#include <algorithm>
#include <exception>

namespace lintora::app {

using namespace lintora::platform;
using namespace lintora::services;

namespace {

// Caps the bookmark name both in the input dialog and again when the name is cut before encoding,
// so the prompt's stated limit and the stored length agree.
constexpr int kMaxBookmarkName = 20;

// Gives the pointer back at the first mouse move after it was hidden.
class PointerRestorer : public QObject {
public:
    // Hides the pointer for the whole application with an override cursor and installs a filter on
    // the application object that undoes it; calling again while armed does nothing, so this class
    // never stacks a second override or a second filter.
    static void arm()
    {
        if (s_armed)
            return;
        s_armed = true;
        QApplication::setOverrideCursor(Qt::BlankCursor);
        qApp->installEventFilter(new PointerRestorer(qApp));
    }

protected:
    // On the first mouse move after arming, pops the override cursor and schedules the filter's
    // own deletion; returning false lets every event, including that move, go on to its target.
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::MouseMove && s_armed) {
            s_armed = false;
            QApplication::restoreOverrideCursor();
            deleteLater();
        }
        return false;
    }

private:
    using QObject::QObject;
    // Shared by all instances: each setOverrideCursor needs exactly one matching
    // restoreOverrideCursor, and this flag pairs them.
    static inline bool s_armed = false;
};

}

void ReadingController::HidePointerUntilMouseMoves()
{
    PointerRestorer::arm();
}

// Compares the open document's name with the name reserved for clipboard text; the bookmark,
// comment and jump commands refuse to act on such a text.
bool ReadingController::ReadsClipboardText() const
{
    return m_readTextFile.FileNameDoc() == GetClipboardDocName();
}

bool ReadingController::CanAddBookmark() const
{
    // A negative IndexCount means the text has no portions to point at.
    return TextOpened() && m_readTextFile.IndexCount() >= 0 && !ReadsClipboardText();
}

void ReadingController::SetBookmarkPanelVisible(bool shown)
{
    if (m_widgets.Zakladki1)
        m_widgets.Zakladki1->setVisible(shown);
}

bool ReadingController::BookmarkPanelVisible() const
{
    // isHidden reports the panel's own hidden flag, so the panel counts as shown even while the
    // window is minimised.
    return m_widgets.Zakladki1 && !m_widgets.Zakladki1->isHidden();
}

void ReadingController::NAddZakladkuClick()
{
    TVideoPanel* video = m_widgets.VideoPanel1;
    TZakladki* bookmarks = m_widgets.Zakladki1;
    // Stopped so the display does not run on behind the modal dialog; it is started again at the
    // end whatever happened in between.
    video->Stop();
    try {
        SetBookmarkPanelVisible(true);
        if (bookmarks && CanAddBookmark()) {
            BusyGuard busy(*this);
            // The last used name is offered, turned from the bookmark list's CP1251 bytes into a
            // string.
            QString name = fromCp1251(bookmarks->GetLastName());
            // Only the result 1 (OK with the text changed) adds a bookmark.
            if (m_launchers.inputLine(T("Введите имя закладки (до 20 символов)"), name, kMaxBookmarkName) == 1) {
                QByteArray nameBytes = toCp1251(name.left(kMaxBookmarkName));
                // An empty name falls back to "A", so the caption never starts with the dash.
                if (nameBytes.isEmpty())
                    nameBytes = "A";
                // The caption numbers bookmarks of the same name: with two bookmarks already named
                // "Глава", a third is captioned "Глава-3".
                const QByteArray caption =
                    nameBytes + '-' + QByteArray::number(qint64(bookmarks->CountByName(nameBytes)) + 1);
                // The current portion is clamped to 0..IndexCount, so a stale index can't give a
                // position outside the text.
                const int position = std::clamp(m_readTextFile.CurrentIndex(0), 0, m_readTextFile.IndexCount());
                // A failed add throws with the bookmark list's file name, and the handler below
                // shows a single warning.
                if (!bookmarks->AddBookmark(caption, m_readTextFile.GetIndexText(position), position, Now(), {}))
                    throw EInOutError(0, bookmarks->ZakladkiTextFile()->FileName());
            }
        }
    } catch (const std::exception&) {
        QMessageBox::warning(m_window.MessageBoxOwner(), T("Внимание!"), T("Ошибка при попытке добавить закладку!"),
                             QMessageBox::Ok);
    }
    video->Start();
}

// The bookmark commands pass in the result of their change; only a failed save is reported, naming
// the list's file when there is one. Callers have already checked that the bookmark panel exists.
void ReadingController::reportBookmarkSave(bool saved)
{
    if (saved)
        return;
    const TZakladkiTextFile* list = m_widgets.Zakladki1->ZakladkiTextFile();
    LintoraApplication::presentError(T("Ошибка записи файла!") + QLatin1Char(' ') + (list ? list->FileName() : QString()));
}

void ReadingController::NDelZakladkuClick()
{
    // Acts on the selected bookmark, and only when the panel exists and holds at least one
    // bookmark.
    if (TZakladki* bookmarks = m_widgets.Zakladki1; bookmarks && bookmarks->Count() > 0)
        reportBookmarkSave(bookmarks->DeleteBookmark(bookmarks->SelectItemIndex()));
}

void ReadingController::NClearlZakladkiClick()
{
    if (TZakladki* bookmarks = m_widgets.Zakladki1; bookmarks && bookmarks->Count() > 0)
        reportBookmarkSave(bookmarks->ClearBookmarks());
}

// Edits the selected bookmark's comment; refused for clipboard text, and stored only when the
// dialog returns 1.
void ReadingController::NKommZakladkuClick()
{
    TZakladki* bookmarks = m_widgets.Zakladki1;
    if (!bookmarks || bookmarks->Count() <= 0 || ReadsClipboardText())
        return;
    BusyGuard busy(*this);
    const int n = bookmarks->SelectItemIndex();
    QString comment = fromCp1251(bookmarks->GetComment(n));
    if (m_launchers.editComment(comment) == 1)
        reportBookmarkSave(bookmarks->SetComment(toCp1251(comment), n));
}

// Only the position of the picked bookmark is used; jumpToPortion clamps it to the open text.
void ReadingController::Zakladki1ViborZakl(QObject*, const QByteArray&, const QByteArray&, const QByteArray&,
                                           TDateTime, int position)
{
    if (ReadsClipboardText())
        return;
    jumpToPortion(position);
}

// Starts reading again from the current portion, and does nothing for clipboard text or when no
// text is open.
void ReadingController::Zakladki1StartTime(QObject*)
{
    if (ReadsClipboardText() || !TextOpened())
        return;
    TVideoPanel* video = m_widgets.VideoPanel1;
    video->ClearDisplay();
    // The end of the portion before the bookmarked one is where the bookmarked one starts; -1 is
    // the start of the text.
    m_readTextFile.GoToIndex(m_readTextFile.GetTextIndex() - 1);
    video->ClearDisplay();
    video->Start();
}

// Continues the last document of the reading history at its stored position; the stored reading
// time is restored only once the continuation succeeded.
void ReadingController::N24Click()
{
    const QString document = m_propertyTextFile.GetDocName();
    if (document.isEmpty())
        return;
    const TTime duration = m_propertyTextFile.GetReadDuration();
    if (!ContinueDocument(document, m_propertyTextFile.GetPosition()))
        return;
    m_readTextFile.SetPeriodTime(duration);
    showReadingTime();
    HidePointerUntilMouseMoves();
}

// Opens the last document of the history again from its start, without a stored position or time.
void ReadingController::N25Click()
{
    const QString document = m_propertyTextFile.GetDocName();
    if (document.isEmpty())
        return;
    if (OpenDocument(document))
        HidePointerUntilMouseMoves();
}

// The list fills position, duration and document: a position below 0 or an empty name means
// nothing was chosen, 0 opens the text from its start, and a larger value continues it there with
// the stored time.
void ReadingController::N29Click()
{
    int position = -1;
    TTime duration = 0;
    QString document;
    {
        // The busy state lasts only while the list is open and has ended before a document is
        // opened.
        BusyGuard busy(*this);
        m_launchers.openedTextsList(&m_propertyTextFile, position, duration, document, m_window.MessageBoxOwner());
    }
    if (position < 0 || document.isEmpty())
        return;
    if (position == 0) {
        if (OpenDocument(document))
            HidePointerUntilMouseMoves();
        return;
    }
    if (!ContinueDocument(document, position))
        return;
    m_readTextFile.SetPeriodTime(duration);
    showReadingTime();
    HidePointerUntilMouseMoves();
}

// Copies the open document into a folder chosen under the personal folder (kept in
// LastCopyFolder), then offers to browse the personal folder and open a file from it.
void ReadingController::NPopupTextIzbrClick()
{
    BusyGuard busy(*this);
    QWidget* owner = m_window.MessageBoxOwner();
    const QString personal = GetPersonalFolder();
    if (!m_launchers.folderDialog(owner, T("Выберите папку, в которую следует скопировать файлы"), personal,
                                  LastCopyFolder))
        return;
    const QString document = m_readTextFile.FileNameDoc();
    // A list of one file is built: InitAOS readies it before AddToAOS adds the document.
    TAOS files;
    InitAOS(files);
    AddToAOS(files, document);
    // A handed-over or clipboard text has a name but no file: nothing is copied.
    const bool copied = !document.isEmpty() && QFileInfo(document).isFile()
        && m_launchers.copyFiles(owner, files, LastCopyFolder) == 0;
    // An empty name, a missing file and a copy error all give the same warning.
    if (!copied) {
        QMessageBox::warning(owner, T("Внимание!"), T("Ошибка при копировании файла!"), QMessageBox::Ok);
        return;
    }
    if (QMessageBox::question(owner, T("Внимание!"), T("Открыть папку, в которую были скопированы файлы?"),
                              QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    QString chosen;
    if (m_launchers.browseFile(T("Содержание личной папки"), personal, chosen) && !chosen.isEmpty())
        OpenDocument(chosen);
}

void ReadingController::N19Click()
{
    BusyGuard busy(*this);
    QString chosen;
    if (m_launchers.browseFile(T("Список текстов, которые были загружены из Internet"), GetInternetFolder(), chosen))
        OpenDocument(chosen);
}

// The running state is read before stopping, so that after a cancelled choice the display goes on
// as before.
void ReadingController::N17Click()
{
    BusyGuard busy(*this);
    TVideoPanel* video = m_widgets.VideoPanel1;
    const bool wasRunning = video->TimeTest();
    video->Stop();
    QString chosen;
    if (m_launchers.browseFile(T("Содержание личной папки"), GetPersonalFolder(), chosen))
        OpenDocument(chosen);
    else
        video->SetTimeTest(wasRunning);
}

void ReadingController::N30Click()
{
    m_launchers.openUrl(QUrl::fromLocalFile(GetHelpFolder() + QStringLiteral("/lintora.html")));
}

// webAddressUrl gives an empty URL for an address it rejects, and then nothing is opened.
void ReadingController::N26Click()
{
    // Only a web address reaches the opener, whatever the language library says.
    const QUrl url = webAddressUrl(m_launchers.homePageAddress());
    if (!url.isEmpty())
        m_launchers.openUrl(url);
}

void ReadingController::N28Click()
{
    BusyGuard busy(*this);
    // The splash is shown for 2 seconds and does not close by itself.
    m_launchers.splash(2, false);
}

// The find dialog can change showBookmarks; the panel takes the returned value once the busy state
// has ended.
void ReadingController::LqButton_6Click()
{
    bool showBookmarks = BookmarkPanelVisible();
    {
        BusyGuard busy(*this);
        m_launchers.findDialog(m_window.MessageBoxOwner(), &m_readTextFile, showBookmarks);
    }
    SetBookmarkPanelVisible(showBookmarks);
}

void ReadingController::LqButton_4Click()
{
    BusyGuard busy(*this);
    TVideoPanel* video = m_widgets.VideoPanel1;
    // A text read from a buffer (the start document, a clipboard or handed-over text) has no
    // document to open again: it starts again from its buffer.
    m_launchers.openingWizard(m_window.MessageBoxOwner(), &m_readTextFile, video, [this](const QString& FileName) {
        return namesBufferText(FileName) ? RestartText() : OpenDocument(FileName);
    });
    setScaleFromDelay();
}

void ReadingController::LqButton_10Click()
{
    BusyGuard busy(*this);
    m_launchers.statistics(m_readTextFile.PositionText());
}

// The trainer slot can be empty, and then the button does nothing.
void ReadingController::LqButton_9Click()
{
    if (m_launchers.trainer)
        m_launchers.trainer();
}

}
