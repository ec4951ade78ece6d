/*
 * Writes and deletes per-user registry keys for a word-processor add-in, a browser tool-bar button
 * and context-menu entries, and runs the menuvane server in a given folder to register or
 * unregister itself. Most key work goes through two helpers: writeValues opens or creates a key
 * under the current user and writes string or number values in order, and deleteKey removes one
 * key. Each function makes its own Registry object, so nothing is shared between calls. The button
 * writer also makes a start-menu link, and the button deleter removes that link before the key.
 */
#include "setup/hostkeys.h"

#include "platform/files/pathpart.h"
#include "platform/files/registry.h"
#include "services/language/lqzml.h"
#include "services/storage/lqzreg.h"
#include "setup/shortcuts.h"

#include <QDir>
#include <QProcess>

#include <initializer_list>
#include <variant>

using lintora::platform::Registry;

namespace {

const QString kWordAddinKey = QStringLiteral("Software\\Microsoft\\Office\\Word\\Addins\\LqzWord.TLqzWord");
const QString kButtonKey
    = QStringLiteral("SOFTWARE\\Microsoft\\Internet Explorer\\Extensions\\{8DAE90AD-4583-4977-9DD4-4360F7A45C74}");
const QString kMenuExtKey = QStringLiteral("SOFTWARE\\Microsoft\\Internet Explorer\\MenuExt");

// One registry value to write; which alternative data holds decides whether it is written as a
// string or as a 32-bit number.
struct Value {
    QString name;
    std::variant<QString, uint32_t> data;
};

// Opens (creating) the key and writes the values in order; stops at the first failed write.
bool writeValues(const QString& key, std::initializer_list<Value> values)
{
    Registry reg(Registry::CurrentUser);
    if (!reg.OpenKey(key, true))
        return false;
    for (const Value& v : values) {
        // Values written before a failed one stay in the key; nothing is rolled back.
        const bool written = std::holds_alternative<QString>(v.data)
            ? reg.WriteString(v.name, std::get<QString>(v.data))
            : reg.WriteInteger(v.name, std::get<uint32_t>(v.data));
        if (!written)
            return false;
    }
    return true;
}

bool deleteKey(const QString& key)
{
    Registry reg(Registry::CurrentUser);
    return reg.DeleteKey(key);
}

// Both texts pass through T, so they follow the loaded interface language; they also name the
// start-menu link and the context-menu key, so a delete finds its entry only under the same
// language as the write.
QString menuText() { return T("Прочитать текст с помощью программы Lintora"); }
QString buttonText() { return T("Скорочтение"); }

// The folder part of a path, with one separator at its end.
QString folderOf(const QString& path)
{
    // Keeps everything before the file-name part, e.g. "C:\\Lintora\\pick.exe" gives
    // "C:\\Lintora\\", which already ends with a separator, so nothing is added.
    QString folder = path.left(path.size() - lintora::platform::fileNamePart(path).size());
    if (!folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\')))
        folder += QLatin1Char('/');
    return folder;
}

QString menuvaneIn(const QString& folder)
{
    // An empty folder gives an empty program path, which runMenuvane treats as failure without
    // starting anything.
    return folder.isEmpty() ? QString() : QDir(folder).filePath(QStringLiteral("menuvane"));
}

// Runs Folder's menuvane with one switch to its end, at most 10 seconds; true on exit code 0.
// When it ended with another code, what it wrote to its error output goes to *refusal.
bool runMenuvane(const QString& folder, const QString& word, QString* refusal)
{
    const QString program = menuvaneIn(folder);
    if (program.isEmpty())
        return false;
    QProcess server;
    server.setProgram(program);
    server.setArguments({word});
    server.setWorkingDirectory(folder);
    // Input and output go to the null device, so only the error output is captured for the refusal
    // text.
    server.setStandardInputFile(QProcess::nullDevice());
    server.setStandardOutputFile(QProcess::nullDevice());
    server.start();
    if (!server.waitForStarted(10000))
        return false;
    // A server that is still running after 10 seconds is killed and given one more second to end;
    // the answer is false either way.
    if (!server.waitForFinished(10000)) {
        server.kill();
        server.waitForFinished(1000);
        return false;
    }
    const bool ok = server.exitStatus() == QProcess::NormalExit && server.exitCode() == 0;
    // The refusal is set only for a normal exit with a nonzero code; a crash leaves it untouched.
    // Exit code 2 with an empty error output gives "exit code 2".
    if (!ok && refusal && server.exitStatus() == QProcess::NormalExit) {
        const QString said = QString::fromLocal8Bit(server.readAllStandardError()).trimmed();
        *refusal = said.isEmpty() ? QStringLiteral("exit code %1").arg(server.exitCode()) : said;
    }
    return ok;
}

}

bool DeleteProductKey() { return deleteKey(QString::fromLatin1(kLintoraKey)); }

bool WriteWordAddinKey()
{
    return writeValues(kWordAddinKey, {{QStringLiteral("FriendlyName"), QStringLiteral("Load Lintora")},
                                       {QStringLiteral("LoadBehavior"), uint32_t {3}}});
}

bool DeleteWordAddinKey() { return deleteKey(kWordAddinKey); }
// Both always answer false and ignore the folder they are given.
bool RegisterWordAddin(const QString&) { return false; }
bool UnregisterWordAddin(const QString&) { return false; }

bool WriteIEButtonKey(const QString& ExecPath)
{
    const QString folder = folderOf(ExecPath);
    const bool keyWritten = writeValues(
        kButtonKey, {{QStringLiteral("ButtonText"), buttonText()},
                     {QStringLiteral("Default Visible"), QStringLiteral("YES")},
                     {QStringLiteral("Icon"), folder + QStringLiteral("1.ico")},
                     {QStringLiteral("HotIcon"), folder + QStringLiteral("1h.ico")},
                     {QStringLiteral("CLSID"), QStringLiteral("{1FBA04EE-3024-11d2-8F1F-0000F87ABD16}")},
                     {QStringLiteral("Exec"), ExecPath},
                     {QStringLiteral("MenuStatusBar"), QStringLiteral("Lintora")},
                     {QStringLiteral("MenuText"), menuText()}});
    // The start-menu link is made even when the key write failed; both steps run and either
    // failure makes the result false.
    const bool entryWritten = CreateStartMenuLink(ExecPath, menuText(), buttonText());
    return keyWritten && entryWritten;
}

bool DeleteIEButtonKey()
{
    // The link removal's result is ignored; only the key deletion decides the answer.
    RemoveStartMenuLink(buttonText());
    return deleteKey(kButtonKey);
}

bool MenuExtValueContains(const QString& Name, const QString& Text)
{
    Registry reg(Registry::CurrentUser);
    if (!reg.OpenKey(kMenuExtKey + QLatin1Char('\\') + Name, false))
        return false;
    const auto value = reg.ReadString(QString());
    // An absent default value gives false. Only the value is upper-cased, so Text must be given in
    // upper case: "LINTORAJS.HTM" matches a value ending in "lintorajs.htm".
    return value && value->toUpper().contains(Text);
}

bool DeleteMenuExtKey(const QString& Name) { return deleteKey(kMenuExtKey + QLatin1Char('\\') + Name); }

bool DeleteOldMenuExtEntries()
{
    Registry reg(Registry::CurrentUser);
    if (!reg.OpenKey(kMenuExtKey, true))
        return false;
    const QStringList names = reg.GetKeyNames();
    for (const QString& name : names) {
        // The name test is case-sensitive; each deletion's result is ignored, so the answer is
        // true once MenuExt could be opened.
        if (name.contains(QLatin1String("Lintora")) && MenuExtValueContains(name, QStringLiteral("LINTORAJS.HTM")))
            DeleteMenuExtKey(name);
    }
    return true;
}

bool WriteMenuExtEntry(const QString& PagePath)
{
    // The key is named "&" plus the menu text; its default value (empty name) holds the page path.
    return writeValues(kMenuExtKey + QStringLiteral("\\&") + menuText(),
                       {{QString(), PagePath}, {QStringLiteral("Contexts"), uint32_t {17}}});
}

// The name must be built as in WriteMenuExtEntry, so a changed interface language points at a
// different key.
bool DeleteMenuExtEntry() { return DeleteMenuExtKey(QLatin1Char('&') + menuText()); }

bool RegisterMenuvane(const QString& Folder, QString* Refusal)
{
    return runMenuvane(Folder, QStringLiteral("-RegServer"), Refusal);
}

bool UnregisterMenuvane(const QString& Folder)
{
    return runMenuvane(Folder, QStringLiteral("-UnregServer"), nullptr);
}
