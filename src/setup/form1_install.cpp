// The install and remove procedure behind BitBtn1.

#include "setup/form1.h"

#include "platform/copies/appwindow.h"
#include "platform/copies/windowmessage.h"
#include "services/language/lqzml.h"
#include "services/storage/lqzreg.h"
#include "services/storage/readsys.h"
#include "services/windows/weblink.h"
#include "services/windows/windowutil.h"
#include "setup/hostkeys.h"
#include "setup/installcopy.h"
#include "setup/shortcuts.h"
#include "ui_form1.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <QUrl>

namespace {

const QString kCaution = QStringLiteral("Внимание!");
// Where the program goes under the chosen base folder.
const QString kProgramSubfolder = QStringLiteral("/Dvz/LintoraNew");

// What removal may take away: the files of the start-menu group and of the desktop, and whether
// the program's values were recorded.
struct RemovalSnapshot {
    // Full paths, so a file found after removal matches the same file found before.
    QStringList files;
    // True when an install folder was recorded.
    bool values = false;
};

QStringList filesIn(const QString& folder)
{
    QStringList out;
    // An empty folder name gives no files, instead of QDir listing the current folder.
    if (folder.isEmpty())
        return out;
    // Hidden and system files are included, so a hidden link that goes is still reported.
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
        out << folder + QLatin1Char('/') + name;
    return out;
}

RemovalSnapshot takeRemovalSnapshot()
{
    // Taken before and after removal; removalReport compares the two.
    return {filesIn(GetStartMenuGroupFolder()) + filesIn(GetDesktopFolder()), !GetInstallFolder().isEmpty()};
}

// The end box of a removal: what went (the values, each link that is gone) and what stays.
QString removalReport(const RemovalSnapshot& before, const QString& programFolder)
{
    const RemovalSnapshot after = takeRemovalSnapshot();
    QStringList removed;
    // Listed as removed only when recorded before and not after.
    if (before.values && !after.values)
        removed << T("Параметры программы в реестре");
    // Each file present before and gone after is listed: before {A, B} and after {B} lists A.
    for (const QString& file : before.files)
        if (!after.files.contains(file))
            removed << file;
    QStringList kept;
    // Folders still present after removal are listed as kept; an empty name is skipped.
    for (const QString& folder : {programFolder, GetDataFolder()})
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            kept << folder;
    QString text = T("Программа Lintora удалена.");
    if (!removed.isEmpty())
        text += QStringLiteral("\n\n") + T("Удалено:") + QLatin1Char('\n') + removed.join(QLatin1Char('\n'));
    if (!kept.isEmpty())
        text += QStringLiteral("\n\n") + T("Оставлено:") + QLatin1Char('\n') + kept.join(QLatin1Char('\n'));
    return text;
}

// The application titles the readers give their application windows, never translated: a
// language library cannot hide a running reader from setup.
const char* const kReaderTitles[] = {
    "Lintora - программа-тренажер освоения техники быстрого чтения",
    "Lintora - скорочтение документов Word и Internet Explorer",
};

// Waits until the reader with this title and process has gone, at most timeoutMs.
void waitForReaderToEnd(const QString& title, qint64 pid, int timeoutMs)
{
    using namespace lintora::platform;
    QElapsedTimer timer;
    timer.start();
    // Polls every 50 ms; on timeout CloseReadingPrograms finds the reader again and asks about it
    // once more.
    while (timer.elapsed() < timeoutMs) {
        const auto window = findApplicationWindow(QString::fromLatin1(kApplicationWindowClass), title);
        // The window is gone, or the title now belongs to another process: either way this reader
        // has ended.
        if (!window || window->pid != pid)
            return;
        QThread::msleep(50);
    }
}

// Folder + "/", or "" when the folder is unknown (nothing is then copied to "/").
QString folderWithSlash(const QString& folder)
{
    // "/srv/data" gives "/srv/data/".
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/');
}

void copyTreeInto(const QString& source, const QString& targetFolder, InstallCopyLog& log, bool keepExisting = false)
{
    // No folder to copy into (a file in its place): the source is listed, nothing goes to "/".
    if (targetFolder.isEmpty()) {
        log.Failed << source;
        return;
    }
    CopyTree(source, targetFolder, log, keepExisting);
}

}

bool TForm1::CloseReadingPrograms()
{
    using namespace lintora::platform;
    // One question per reader title, in the same order as kReaderTitles.
    const QString questions[] = {
        T("Закройте программу Lintora и продолжите установку. Выполнить?"),
        T("Закройте программу Lintora и продолжите установку. Продолжить установку?"),
    };
    // Repeats whole scans until one finds no reader, so a second reader, or one that did not end,
    // is asked about again.
    for (;;) {
        bool found = false;
        // At most one reader is handled per scan; the scan ends at the first one found.
        for (int i = 0; i < 2 && !found; ++i) {
            const QString title = QString::fromUtf8(kReaderTitles[i]);
            const auto window = findApplicationWindow(QString::fromLatin1(kApplicationWindowClass), title);
            if (!window)
                continue;
            found = true;
            // No stops setup here with the reader left open.
            if (!Ask(questions[i], T("Внимание, программа открыта!")))
                return false;
            // Asks the reader's application window to close, then waits up to CloseWaitMs for that
            // process to go.
            sendMessageTimeout(*window, WindowTarget::Application, WM_CLOSE, 1000, 0, CloseWaitMs);
            waitForReaderToEnd(title, window->pid, CloseWaitMs);
        }
        if (!found)
            return true;
    }
}

void TForm1::BitBtn1Click()
{
    // Remove mode is ChDel checked; read once so the whole run keeps one mode.
    const bool install = !ui->ChDel->isChecked();
    // Readers are closed before any folder is touched, in both modes.
    if (!CloseReadingPrograms())
        return;

    QString programFolder;
    if (install) {
        programFolder = PrepareProgramFolder();
        if (programFolder.isEmpty())
            return;
    } else {
        // Removal takes nothing from the folder: it starts from the copy setup recorded, and never
        // makes a folder to remove from.
        programFolder = InstalledProgramFolder();
    }
    // Taken before anything is removed; an install needs none.
    const RemovalSnapshot before = install ? RemovalSnapshot{} : takeRemovalSnapshot();

    InstallCopyLog log;
    // Copy progress shows in status panel 1.
    log.Status = [this](const QString& text) { SetStatusText(text); };
    log.Deferred = true;
    if (install) {
        if (ShowTerms() != lintora::services::kModalOk)
            return;
        // The source paths below are built from SourceFolder, made current again, whatever folder
        // is current by now.
        QDir::setCurrent(SourceFolder);
        const QString source = QDir::currentPath();
        // When CopyProgramFiles reports failure, the program source folder is added to the failure
        // list.
        if (!CopyProgramFiles(source + QStringLiteral("/program/"), programFolder, log))
            log.Failed << source + QStringLiteral("/program/");
        // Without a data folder the test file is skipped, and the tunes copy below is listed as
        // failed.
        const QString dataFolder = folderWithSlash(GetDataFolder());
        if (!dataFolder.isEmpty()) {
            const QString testFrom = source + QStringLiteral("/program/test.txt");
            const QString testTo = dataFolder + QStringLiteral("test.txt");
            SetStatusText(T("Копирую:") + testFrom + QStringLiteral(" -> ") + testTo);
            if (!lintora::setup::copyFileReplacing(testFrom, testTo))
                log.Failed << testTo;
        }
        copyTreeInto(source + QStringLiteral("/texts/"), folderWithSlash(GetPersonalFolder()), log);
        copyTreeInto(source + QStringLiteral("/url/"), folderWithSlash(GetUrlFolder()), log);
        copyTreeInto(source + QStringLiteral("/help/"), folderWithSlash(GetHelpFolder()), log);
        // The user's own settings ("ssread.dat" and the like) survive a re-install.
        copyTreeInto(source + QStringLiteral("/tunes/"), dataFolder, log, true);
        // Runs once, after the last copy into the log.
        FinishCopies(log);
    }

    if (install) {
        // Recorded here; InstalledProgramFolder reads the install folder back on a later removal.
        SetInstallFolder(programFolder);
        SetTempPath(folderWithSlash(GetTempFolder()));
        SetMainProgramPath(programFolder + QStringLiteral("lintora"));
        SetWordProgramPath(programFolder + QStringLiteral("lintorap"));
        SetIEProgramPath(programFolder + QStringLiteral("lintorap"));
        SetBufferFilePath(folderWithSlash(GetDataFolder()) + QStringLiteral("bufer.dat"));
    } else {
        DeleteProductKey();
    }

    // Every run other than an install with ChWord checked removes the Word add-in: a removal, or
    // an install without it.
    if (install && ui->ChWord->isChecked()) {
        WriteWordAddinKey();
        RegisterWordAddin(programFolder);
    } else {
        DeleteWordAddinKey();
        // Unregistered from the distribution's program folder, not from programFolder.
        UnregisterWordAddin(SourceFolder + QStringLiteral("/program"));
    }

    QStringList notRegistered;
    if (install && ui->ChHTML->isChecked()) {
        WriteIEButtonKey(programFolder + QStringLiteral("brozpick"));
        QString refusal;
        // A failure counts only when it comes with refusal text; the menuvane file is then named
        // in the final warning.
        if (!RegisterMenuvane(programFolder, &refusal) && !refusal.isEmpty())
            notRegistered << programFolder + QStringLiteral("menuvane");
        // Old menu entries go before the new one is written.
        DeleteOldMenuExtEntries();
        WriteMenuExtEntry(programFolder + QStringLiteral("LintoraJS.htm"));
    } else {
        DeleteIEButtonKey();
        DeleteMenuExtEntry();
        UnregisterMenuvane(programFolder);
    }

    if (install) {
        const QString help = folderWithSlash(GetHelpFolder()) + QStringLiteral("lintora.html");
        CreateStartMenuLink(programFolder + QStringLiteral("lintora"), QStringLiteral("Lintora"), T("Открыть Lintora"));
        CreateStartMenuLink(programFolder + QStringLiteral("lintoras"), QStringLiteral("Lintora"),
                            T("Открыть Lintora (стандарт)"));
        CreateStartMenuLink(help, QStringLiteral("Lintora"), T("Справка к программе =Тренажер скорочтения Lintora="));
        CreateDesktopLink(programFolder + QStringLiteral("lintora"), T("Тренажер скорочтения Lintora"));
        // Started detached, in its own folder, so it outlives setup, which closes at the end of
        // this handler.
        QProcess::startDetached(programFolder + QStringLiteral("lintora"), {}, programFolder);
        // A failure to open the help page is told in a box later, possibly after this window has
        // closed.
        lintora::services::openPageOrTell(QUrl::fromLocalFile(help));
    } else {
        RemoveStartMenuGroup();
        RemoveDesktopLink();
    }

    // Copy and registration failures share one warning box, shown before the removal report.
    QStringList failures;
    if (!log.Failed.isEmpty())
        failures << T("Не удалось скопировать:") + QLatin1Char('\n') + log.Failed.join(QLatin1Char('\n'));
    if (!notRegistered.isEmpty())
        failures << T("Не удалось зарегистрировать:") + QLatin1Char('\n') + notRegistered.join(QLatin1Char('\n'));
    if (!failures.isEmpty())
        Inform(failures.join(QLatin1Char('\n')), kCaution, QMessageBox::Warning);
    if (!install)
        Inform(removalReport(before, programFolder), T("Удаление"), QMessageBox::Information);
    // Reached only when the procedure ran through; the refusals above return with the window still
    // open.
    close();
}

QString TForm1::PrepareProgramFolder()
{
    QString base = ui->edir->text();
    // One trailing slash is cut and the root "/" is kept: "/opt/" becomes "/opt".
    if (base.endsWith(QLatin1Char('/')) && base.size() > 1)
        base.chop(1);
    // A relative path would depend on the current folder, so it is refused like an empty one.
    if (base.isEmpty() || QDir::isRelativePath(base)) {
        Inform(T("Не указана папка для установки программы."), kCaution, QMessageBox::Warning);
        return {};
    }
    // A missing base folder is asked about first; No stops here.
    if (!QFileInfo::exists(base)) {
        const QString question = T("Папка") + QStringLiteral(" \"") + base + QStringLiteral("\" ")
                                 + T("не существует! Создать ее?");
        if (!Ask(question, kCaution))
            return {};
    }
    // The root base gives "/Dvz/LintoraNew" rather than "//Dvz/LintoraNew"; "/opt" gives
    // "/opt/Dvz/LintoraNew".
    const QString programFolder = (base == QStringLiteral("/") ? QString() : base) + kProgramSubfolder;
    if (!lintora::setup::makeFolder(programFolder)) {
        Inform(T("Не удалось создать папку:") + QLatin1Char('\n') + programFolder, kCaution,
               QMessageBox::Warning);
        return {};
    }
    // The trailing slash lets callers append file names directly, as in programFolder + "lintora".
    return programFolder + QLatin1Char('/');
}

QString TForm1::InstalledProgramFolder() const
{
    const QString recorded = GetInstallFolder();
    // A recorded folder is returned as stored, with no slash added.
    if (!recorded.isEmpty())
        return recorded;
    // Nothing recorded (an older install, or none): the folder the window names.
    QString base = ui->edir->text();
    // Every trailing slash is cut: "/opt//" gives "/opt/Dvz/LintoraNew/", and "/" gives
    // "/Dvz/LintoraNew/".
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base + kProgramSubfolder + QLatin1Char('/');
}
