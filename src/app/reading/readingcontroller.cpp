#include "app/reading/readingcontroller.h"

#include "app/reading/buffernames.h"
#include "app/start/startword.h"
#include "app/trainer/utrener.h"
#include "engine/bookmarks/zakladki.h"
#include "engine/controls/valuespeed.h"
#include "engine/display/videopanel.h"
#include "engine/indicators/panelshowspeed.h"
#include "engine/indicators/svetodiod.h"
#include "platform/datetime.h"
#include "platform/files/pathpart.h"
#include "services/conversion/conversion.h"
#include "services/conversion/documentroads.h"
#include "services/conversion/textfiles.h"
#include "pageloom/pageloom.h"
#include "services/language/lqzlibml.h"
#include "services/language/lqzml.h"
#include "services/storage/readsys.h"
#include "services/storage/settingsfile.h"

#include <QFile>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QMessageBox>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace lintora::app {

using namespace lintora::platform;
using namespace lintora::services;

namespace {

// The indicator panel is placed inside the indicator area: a stored place off its left or top
// edge, or far beyond any screen, would leave it where nobody can reach it.
constexpr qint64 kMaxPanelCoordinate = 8192;

int panelCoordinate(qint64 stored)
{
    return static_cast<int>(std::clamp<qint64>(stored, 0, kMaxPanelCoordinate));
}

QString baseNameOf(const QString& path)
{
    const QString name = fileNamePart(path);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? name.left(dot) : name;
}

}

ReadingController::ReadingController(ReadingWindow& window, QString bufferTag, int windowStyle, QObject* parent,
                                     const Clock& clock)
    : QObject(parent)
    , m_window(window)
    , m_bufferTag(std::move(bufferTag))
    , m_windowStyle(windowStyle)
    , m_readTextFile(nullptr, clock)
    , m_propertyTextFile(nullptr, clock)
    , m_zakladkiTextFile(nullptr, clock)
{
    m_readTextFile.setObjectName(QStringLiteral("ReadTextFile1"));
    m_propertyTextFile.setObjectName(QStringLiteral("PropertyTextFile1"));
    m_zakladkiTextFile.setObjectName(QStringLiteral("ZakladkiTextFile1"));
    m_propertyTextFile.SetReadTextFile(&m_readTextFile);
}

ReadingController::~ReadingController()
{
    // The widgets may outlive the controller by a moment; they must not reach its parts then.
    if (m_widgets.VideoPanel1)
        m_widgets.VideoPanel1->SetReadTextFile(nullptr);
    m_readTextFile.OnOpenFile = nullptr;
    m_readTextFile.OnReadTextFile = nullptr;
    m_readTextFile.OnTextIndex = nullptr;
    m_readTextFile.OnErrorOpenFile = nullptr;
}

void ReadingController::Bind(const ReadingWidgets& widgets)
{
    m_widgets = widgets;
    if (auto* panel = m_widgets.PanelShowSpeed1) {
        m_readTextFile.SetPanelShowSpeed(panel);
        panel->SetTimerIndicatorEnabled(true);
    }
    if (auto* video = m_widgets.VideoPanel1)
        video->SetReadTextFile(&m_readTextFile);
    if (auto* bookmarks = m_widgets.Zakladki1)
        bookmarks->SetZakladkiTextFile(&m_zakladkiTextFile);
    using namespace std::placeholders;
    m_readTextFile.OnOpenFile = std::bind(&ReadingController::ReadTextFile1OpenFile, this, _1, _2);
    m_readTextFile.OnReadTextFile = std::bind(&ReadingController::ReadTextFile1ReadTextFile, this, _1, _2, _3, _4);
    m_readTextFile.OnTextIndex = std::bind(&ReadingController::ReadTextFile1TextIndex, this, _1, _2, _3);
    m_readTextFile.OnErrorOpenFile = std::bind(&ReadingController::ReadTextFile1ErrorOpenFile, this, _1, _2);
    bindReadingControls();
}

void ReadingController::LoadHistory()
{
    m_propertyTextFile.SetFileName(GetPropertyTextPath());
    m_propertyTextFile.LoadFromFile();
}

QStringList ReadingController::LastTextSummary() const
{
    const TPropertyTextFile& h = m_propertyTextFile;
    QStringList lines = {
        T("Последний раз Вы читали текст:"),
        fileNamePart(shownDocName(h.GetDocName())),
        QStringLiteral("-----------------------------"),
    };
    // No text read yet: an empty entry has no date (day 0 is 30.12.1899) and no volume.
    if (h.GetDocName().isEmpty())
        return lines;
    return lines + QStringList{
        T("Дата и время чтения:") + QLatin1Char(' ') + DateTimeToStr(h.GetReadDateTime()),
        T("Объем текста  (зн):") + QLatin1Char(' ') + QString::number(h.GetTextLength()),
        T("Прочитано текста  (зн):") + QLatin1Char(' ') + QString::number(h.GetPosition()),
        T("Продолжительность чтения:") + QLatin1Char(' ') + TimeToStr(h.GetReadDuration()),
    };
}

int ReadingController::SpeedScaleValue(qint64 delay)
{
    return static_cast<int>(std::clamp<qint64>(SpeedScaleMax - delay, 0, SpeedScaleMax));
}

void ReadingController::LoadSettings()
{
    TVideoPanel* video = m_widgets.VideoPanel1;
    TDisplaySettings& s = video->Settings();
    LoadSettingsOrDefaults(s);
    s.WindowStyle = m_windowStyle;
    video->SetHhag(s.Hhag);
    video->SetVhag(s.Vhag);
    if (m_widgets.ValueSpeed1)
        m_widgets.ValueSpeed1->SetValue(SpeedScaleValue(s.Delay));
    video->ApplySettings();
    applyIndicatorPanelSettings();
}

void ReadingController::applyIndicatorPanelSettings()
{
    TPanelShowSpeed* panel = m_widgets.PanelShowSpeed1;
    if (!panel)
        return;
    const TDisplaySettings& s = m_widgets.VideoPanel1->Settings();
    panel->move(panelCoordinate(s.SpeedPanelLeft), panelCoordinate(s.SpeedPanelTop));
    panel->setVisible(s.ShowSpeedPanel == 1);
}

void ReadingController::StoreOnClose(bool statusLabelsVisible)
{
    if (m_keepsHistory)
        m_propertyTextFile.SaveCurrent();
    TDisplaySettings& s = m_widgets.VideoPanel1->Settings();
    if (TPanelShowSpeed* panel = m_widgets.PanelShowSpeed1) {
        s.SpeedPanelLeft = panel->x();
        s.SpeedPanelTop = panel->y();
        // Its own flag: the panel counts as shown although the reading area around it is hidden.
        s.ShowSpeedPanel = panel->isHidden() ? 0 : 1;
    }
    s.StatusIndicators = statusLabelsVisible ? 1 : 0;
    ::SaveSettings(s);
    CloseTrainer();
}

namespace {

constexpr qint64 kMaxDocumentSize = qint64(2) * 1024 * 1024 * 1024;

// Why a document cannot be opened before anything is touched; empty when it may be.
QString refusalOf(const QString& FileName)
{
    const QFileInfo info(FileName);
    // Names that stand for a buffer, not a document: never read through whatever buffer is there.
    if (namesBufferText(FileName) || FileName.isEmpty() || !info.exists() || !info.isFile() || !info.isReadable())
        return T("Файл не найден или не читается:");
    QFile probe(FileName);
    if (!probe.open(QIODevice::ReadOnly))
        return T("Файл не найден или не читается:");
    if (info.size() >= kMaxDocumentSize)
        return T("Файл слишком велик для чтения:");
    if (documentKindOf(FileName) == DocumentKind::Unknown)
        return T("Программа не читает файлы этого типа:");
    return {};
}

// The written file and why it could not be written: in words for what a user can act on.
QString unwrittenFile(const QString& file, int error)
{
    QString reason;
    switch (error) {
    case 0: return file;
    case ENOSPC:
    case EDQUOT: reason = T("Нет места на диске."); break;
    case EACCES:
    case EPERM: reason = T("Нет прав на запись."); break;
    case EROFS: reason = T("Диск доступен только для чтения."); break;
    // A device, a pipe or a socket under the buffer's name is never replaced.
    case EEXIST: reason = T("Под этим именем не обычный файл."); break;
    default: reason = QString::fromLocal8Bit(std::strerror(error)); break;
    }
    return file + QLatin1Char('\n') + reason;
}

bool sameFile(const QString& a, const QString& b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

}

void ReadingController::warnAbout(const QString& text, const QString& FileName)
{
    QMessageBox::warning(m_window.MessageBoxOwner(), T("Внимание!"), text + QLatin1Char(' ') + FileName,
                         QMessageBox::Ok);
}

bool ReadingController::OpenDocumentWithTag(const QString& FileName, const QString& Tag)
{
    BusyGuard busy(*this);
    const QString buffer = GetReadBufferPath(Tag);
    // The start document: another program wrote the buffer itself.
    const bool bufferAsItStands = (Tag.isEmpty() && FileName == QLatin1String(kTempTextDocument))
        || sameFile(FileName, buffer);
    if (!bufferAsItStands) {
        if (const QString refusal = refusalOf(FileName); !refusal.isEmpty()) {
            warnAbout(refusal, shownDocName(FileName));
            return false;
        }
    }
    TVideoPanel* video = m_widgets.VideoPanel1;
    if (m_keepsHistory && m_readTextFile.OpenedFile())
        m_propertyTextFile.SaveCurrent();
    const bool wasRunning = video->TimeTest();
    video->Stop();
    // The text read so far stays open until the new one's buffer is ready: a failed road writes
    // no buffer, and reading goes on where it was.
    int bufferError = 0;
    const ConversionResult converted = bufferAsItStands
        ? ConversionResult::Converted
        : convertDocument(FileName, buffer, video->Settings().RightToLeft, &bufferError);
    if (converted != ConversionResult::Converted) {
        if (converted == ConversionResult::BufferNotWritten)
            warnAbout(T("Ошибка записи файла!"), unwrittenFile(buffer, bufferError));
        else
            warnAbout(T("Не удалось преобразовать документ:"), FileName);
        video->SetTimeTest(wasRunning);
        return false;
    }
    video->ClearText();
    m_readTextFile.SetFileName(buffer);
    m_readTextFile.CloseFile();
    if (m_keepsHistory) {
        m_zakladkiTextFile.SetFileName(GetBookmarkFilePath(FileName));
        if (TZakladki* bookmarks = m_widgets.Zakladki1) {
            bookmarks->Reload();
            bookmarks->SetSelectItemIndex(0);
        }
    }
    m_readTextFile.SetFileNameDoc(FileName);
    openReadTextFile();
    video->Start();
    // A buffer another program wrote is named as the clipboard's text is, not by its marker.
    m_window.SetDocumentCaption(bufferAsItStands ? baseNameOf(GetClipboardDocName()) : baseNameOf(FileName));
    return true;
}

bool ReadingController::RestartText()
{
    if (!m_readTextFile.OpenedFile())
        return false;
    BusyGuard busy(*this);
    TVideoPanel* video = m_widgets.VideoPanel1;
    // Its entry is kept as a document's is when it is opened again; a clipboard text has none.
    if (m_keepsHistory && !ReadsClipboardText())
        m_propertyTextFile.SaveCurrent();
    video->Stop();
    video->ClearText();
    m_readTextFile.CloseFile();
    openReadTextFile();
    video->Start();
    return true;
}

void ReadingController::detachBookmarks()
{
    m_zakladkiTextFile.SetFileName(QString());
    m_zakladkiTextFile.Clear();
    if (TZakladki* bookmarks = m_widgets.Zakladki1)
        bookmarks->Reload();
}

bool ReadingController::OpenDocument(const QString& FileName)
{
    return OpenDocumentWithTag(FileName, m_bufferTag);
}

bool ReadingController::ContinueDocument(const QString& FileName, qint64 Position)
{
    if (!OpenDocument(FileName))
        return false;
    const qint64 count = m_readTextFile.IndexCount();
    if (count < 0 || Position <= 0)
        return true;
    const int index = m_readTextFile.IndexOfPosition(Position, 0);
    m_readTextFile.GoToIndex(std::clamp<int>(index, 0, static_cast<int>(count)));
    m_widgets.VideoPanel1->Start();
    return true;
}

void ReadingController::readTextThroughBuffer(const QString& Tag, bool (*fill)(const QString&))
{
    BusyGuard busy(*this);
    TVideoPanel* video = m_widgets.VideoPanel1;
    // The document it replaces keeps its place in the list of read texts.
    if (m_keepsHistory && m_readTextFile.OpenedFile() && m_readTextFile.FileNameDoc() != GetClipboardDocName())
        m_propertyTextFile.SaveCurrent();
    const bool wasRunning = video->TimeTest();
    video->Stop();
    const QString buffer = GetReadBufferPath(Tag);
    // A buffer that cannot be written holds an older text: the text read so far stays.
    errno = 0;
    if (!fill(buffer)) {
        warnAbout(T("Ошибка записи файла!"), unwrittenFile(buffer, errno));
        video->SetTimeTest(wasRunning);
        return;
    }
    video->ClearText();
    m_readTextFile.CloseFile();
    m_readTextFile.SetFileName(buffer);
    m_readTextFile.SetFileNameDoc(GetClipboardDocName());
    // The bookmarks of the document read before belong to it, not to this text.
    detachBookmarks();
    openReadTextFile();
    video->Start();
    m_window.SetTextCaption(baseNameOf(GetClipboardDocName()));
}

void ReadingController::ReadHandedText()
{
    readTextThroughBuffer(QString(), &CopyBufferFileText);
}

void ReadingController::ReadClipboardText()
{
    readTextThroughBuffer(m_bufferTag, &SaveClipboardText);
}

namespace {

// The navigator's file name text, handed over afresh before each call.
constexpr char kNavigatorFileName[] = "111.txt";
// Handed to the navigator, which never reads it.
constexpr char kNavigatorReserved[] = "lintora";
constexpr char kNavigatorLanguage[] = "RUS";

struct NavigatorEntries {
    decltype(&SyncApp) syncApp = nullptr;
    decltype(&LoadGetPerevod) loadGetPerevod = nullptr;
    decltype(&LoadGetKodirovka) loadGetKodirovka = nullptr;
    decltype(&SetDvzHtmlNR) setDvzHtmlNR = nullptr;
    decltype(&Get_Text_from_URL_MOD) getText = nullptr;

    bool resolve(QLibrary& library, bool needsInfoPage)
    {
        syncApp = reinterpret_cast<decltype(syncApp)>(library.resolve("SyncApp"));
        loadGetPerevod = reinterpret_cast<decltype(loadGetPerevod)>(library.resolve("LoadGetPerevod"));
        loadGetKodirovka = reinterpret_cast<decltype(loadGetKodirovka)>(library.resolve("LoadGetKodirovka"));
        setDvzHtmlNR = reinterpret_cast<decltype(setDvzHtmlNR)>(library.resolve("SetDvzHtmlNR"));
        getText = reinterpret_cast<decltype(getText)>(library.resolve("Get_Text_from_URL_MOD"));
        return syncApp && loadGetPerevod && loadGetKodirovka && (setDvzHtmlNR || !needsInfoPage) && getText;
    }
};

}

void ReadingController::ReadInternetText()
{
    BusyGuard busy(*this);
    TVideoPanel* video = m_widgets.VideoPanel1;
    const bool wasRunning = video->TimeTest();
    video->Stop();

    // Only the program's own folder: a library of that name in the current folder or on the
    // system's library path is never taken.
    const QString folder = m_navigatorFolder.isEmpty() ? QCoreApplication::applicationDirPath() : m_navigatorFolder;
    const QString path = QDir(folder).absoluteFilePath(QStringLiteral("libpageloom.so"));
    QString savedFile;
    QString readUrl;
    bool read = false;
    if (QDir::isAbsolutePath(folder) && QFileInfo(path).isFile()) {
        m_navigatorLibrary = std::make_unique<QLibrary>(path);
        m_navigatorLibrary->setLoadHints(QLibrary::PreventUnloadHint);
        NavigatorEntries entries;
        if (!m_navigatorLibrary->load() || !entries.resolve(*m_navigatorLibrary, m_givesInfoPage)) {
            m_navigatorLibrary.reset();
        } else {
            entries.syncApp(reinterpret_cast<std::intptr_t>(m_window.MessageBoxOwner()));
            entries.loadGetPerevod(&LibGetPerevod);
            entries.loadGetKodirovka(&LibGetFontComp);
            if (m_givesInfoPage)
                entries.setDvzHtmlNR(GetInfoPageUrl().toUtf8().constData());
            const QByteArray dataDir = QDir::cleanPath(GetDataFolder()).toUtf8();
            const QByteArray saveDir = GetInternetFolder().toUtf8();
            const QByteArray libDir = GetUrlFolder().toUtf8();
            const QByteArray tempDir = GetTempFolder().toUtf8();
            const QByteArray lastUrl = m_lastUrl.toUtf8();
            const char* fileName = kNavigatorFileName;
            const char* url = lastUrl.constData();
            // The navigator keeps its answers only until its next call: they are copied at once.
            if (entries.getText(dataDir.constData(), saveDir.constData(), libDir.constData(), tempDir.constData(),
                                &fileName, kNavigatorReserved, kNavigatorLanguage, &url)
                && fileName && url) {
                savedFile = QString::fromUtf8(fileName);
                readUrl = QString::fromUtf8(url);
                read = !savedFile.isEmpty();
            }
        }
    }
    if (read) {
        m_lastUrl = readUrl;
        OpenDocument(savedFile);
    } else {
        video->SetTimeTest(wasRunning);
    }
}

void ReadingController::FreeNavigatorLibrary()
{
    // Marked never to unload: its windows' code may still be on the way out.
    m_navigatorLibrary.reset();
}

void ReadingController::OpenStartDocument(const QString& StartDocument)
{
    if (StartDocument == QLatin1String(kHandedTextDocument))
        ReadHandedText();
    else if (!StartDocument.isEmpty())
        OpenDocumentWithTag(StartDocument, QString());
}

LRESULT ReadingController::handleMessage(quint32 msg, WPARAM wParam, LPARAM lParam)
{
    Q_UNUSED(wParam);
    Q_UNUSED(lParam);
    if (msg == WM_SELECTTEXTINCLIPBOARD) {
        ReadHandedText();
    } else if (msg == WM_APPLYSPEEDINDICATOR) {
        WMUser402();
    } else if (msg == WM_APPLYSTATUSBAR) {
        WMUser403();
    } else if (msg == WM_FILENAMEINCLIPBOARD) {
        const QString document = ReadHandedFileName();
        if (!document.isEmpty())
            OpenDocument(document);
    }
    return 0;
}

void ReadingController::CloseTrainer()
{
    ::CloseTrainer();
}

void ReadingController::ReadTextFile1OpenFile(QObject*, const QString&)
{
    m_window.ShowReadingArea();
    // A new text starts with nothing read. An empty one raises no volume event of its own, which
    // would leave the status line at the previous text's volume.
    if (TLineIndicator* volume = m_widgets.PanelShowSpeed1 ? m_widgets.PanelShowSpeed1->GetLineIndicator() : nullptr;
        volume && volume->OnLineIndicator)
        volume->OnLineIndicator(volume, 0, 0);
}

void ReadingController::openReadTextFile()
{
    m_readTextFile.OpenFile();
    // The new text has no speed of its own yet, and its reading time starts again: the indicators
    // and the status line say so at once. The time would wait for the next tick, and the speed for
    // the first word read, for good while the reader pauses.
    if (TPanelShowSpeed* panel = m_widgets.PanelShowSpeed1)
        panel->SetSpeedValue(0);
    showReadingTime();
}

void ReadingController::showReadingTime()
{
    // A tick out of turn: the time indicator shows and reports the time it holds, adding only what
    // passed since its last tick while it counted (nothing while a text opens: the display is
    // stopped then).
    TPanelShowSpeed* panel = m_widgets.PanelShowSpeed1;
    if (TLqzTimerIndicator* time = panel ? panel->GetLqzTimerIndicator() : nullptr)
        time->TimerTick();
}

void ReadingController::ReadTextFile1ReadTextFile(QObject*, bool read, qint64, qint64)
{
    if (TSvetoDiod* lamp = m_widgets.SvetoDiod1; lamp && lamp->GetEnabledSVD() != !read)
        lamp->SetEnabledSVD(!read);
    if (!read) {
        m_widgets.VideoPanel1->ShowText(toCp1251(T("Чтение текста окончено!")));
        m_widgets.VideoPanel1->Stop();
        if (OnTextEnded)
            OnTextEnded();
    }
}

void ReadingController::ReadTextFile1TextIndex(QObject*, int, const QByteArray& text)
{
    m_widgets.VideoPanel1->ShowText(text);
}

void ReadingController::ReadTextFile1ErrorOpenFile(QObject*, const QString& text)
{
    QMessageBox::warning(m_window.MessageBoxOwner(), T("Внимание, ошибка чтения буфера программы!"), T(text),
                         QMessageBox::Ok);
}

}
