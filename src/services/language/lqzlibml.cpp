/*
 * Binds the language library's exports by name through dlopen and dlsym into one file-local table.
 * Every wrapper here consults that table and falls back when its entry is null.
 * LoadLanguageLibrary fills the table, LibGetPerevod and the text getters read it, and
 * FreeLanguageLibrary may dump the untranslated texts before unload clears it. Untranslated texts
 * are kept in first-met order in a list, with a parallel set of case-folded keys to skip case
 * variants.
 */
#include "services/language/lqzlibml.h"

#include "platform/files/atomicfile.h"
#include "platform/codepage.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <dlfcn.h>

using lintora::platform::fromCp1251;

void* LanguageLibrary = nullptr;
QList<QByteArray> UntranslatedList;

namespace {

using SetRusToTextFileFunc = bool (*)(const char* FileName);
using TextFunc = const char* (*)();

// One pointer per export; each stays null when the library lacks that symbol, and every wrapper
// tests its pointer before calling.
struct Exports {
    TGetPerevodFunc GetPerevod = nullptr;
    SetRusToTextFileFunc SetRusToTextFile = nullptr;
    TGetFontCompFunc GetFontComp = nullptr;
    TextFunc MyAutor = nullptr;
    TextFunc HomeLqznew = nullptr;
    TextFunc CountLqznew = nullptr;
    TextFunc MyLeng = nullptr;
};
Exports bound;

// Case-folded forms of UntranslatedList, for its comparison that ignores letter case.
QSet<QString> untranslatedKeys;

template <class F>
F resolve(void* library, const char* name)
{
    // dlsym answers null for a missing symbol, and the cast keeps that as a null function pointer.
    return reinterpret_cast<F>(::dlsym(library, name));
}

QString libraryText(TextFunc f, const QString& fallback)
{
    // Falls back both when the export is missing and when it returns a null pointer; the library's
    // 1251 text is converted to Unicode.
    if (!f)
        return fallback;
    const char* text = f();
    return text ? fromCp1251(text) : fallback;
}

void record(const char* text)
{
    const QByteArray bytes(text);
    // Decoding before case folding lets Cyrillic letters fold too, so two texts that differ only
    // in capitals give one key, and only the first spelling met goes into the list.
    const QString key = fromCp1251(bytes).toCaseFolded();
    if (untranslatedKeys.contains(key))
        return;
    untranslatedKeys.insert(key);
    UntranslatedList.append(bytes);
}

void unload()
{
    // The table is cleared before dlclose so that no bound pointer outlives the library's code.
    bound = Exports {};
    if (LanguageLibrary)
        ::dlclose(LanguageLibrary);
    LanguageLibrary = nullptr;
}

}

void LoadLanguageLibrary(const QString& Folder)
{
    // A second load frees the first library and starts a new untranslated list, even when this
    // call then loads nothing.
    unload();
    UntranslatedList.clear();
    untranslatedKeys.clear();
    // Only an absolute folder: a bare name would let the loader search the library path.
    if (Folder.isEmpty() || !QDir::isAbsolutePath(Folder))
        return;
    const QString path = QDir(Folder).filePath(QStringLiteral("liblexikit.so"));
    // RTLD_NOW resolves the library's own references at once, so a library with unresolvable
    // references fails here rather than at a later call; RTLD_LOCAL keeps its symbols out of the
    // global namespace.
    void* library = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return;
    LanguageLibrary = library;
    // Each export is looked up on its own, so a library lacking some of them still serves the
    // rest.
    bound.GetPerevod = resolve<TGetPerevodFunc>(library, "GetPerevod");
    bound.SetRusToTextFile = resolve<SetRusToTextFileFunc>(library, "SetRusToTextFile");
    bound.GetFontComp = resolve<TGetFontCompFunc>(library, "GetFontComp");
    bound.MyAutor = resolve<TextFunc>(library, "MyAutor");
    bound.HomeLqznew = resolve<TextFunc>(library, "HomeLqznew");
    bound.CountLqznew = resolve<TextFunc>(library, "CountLqznew");
    bound.MyLeng = resolve<TextFunc>(library, "MyLeng");
}

bool LibGetPerevod(std::uint16_t Mode, const char** Text, std::uint16_t* Len)
{
    // A text whose first byte is NUL is never passed to the library.
    if (!Text || !*Text || !**Text || !bound.GetPerevod)
        return false;
    // The lookup works on local copies, so the caller's pointer and length are written only after
    // the library returns.
    const char* text = *Text;
    std::uint16_t len = 0;
    const bool translated = bound.GetPerevod(Mode, &text, &len);
    if (Len)
        *Len = len;
    *Text = text;
    // By the hook contract a failed lookup leaves the pointer at the asked-for text, so that text
    // is what gets recorded.
    if (!translated)
        record(text);
    return translated;
}

bool LibGetFontComp(const char* ClassName, const char* Key2, const char** FontName, std::int32_t* Int1,
                    std::int32_t* Int2)
{
    if (!bound.GetFontComp)
        return false;
    return bound.GetFontComp(ClassName, Key2, FontName, Int1, Int2);
}

QString GetAuthorLine() { return libraryText(bound.MyAutor, lintora::services::builtInAuthorLine()); }
QString LibHomePageUrl(const QString& Default) { return libraryText(bound.HomeLqznew, Default); }
QString LibInfoPageUrl(const QString& Default) { return libraryText(bound.CountLqznew, Default); }
QString LibLanguageWord() { return libraryText(bound.MyLeng, QString()); }
QString GetHomePageUrl() { return LibHomePageUrl(lintora::services::builtInHomePageUrl()); }
QString GetInfoPageUrl() { return LibInfoPageUrl(lintora::services::builtInInfoPageUrl()); }

void FreeLanguageLibrary(bool DumpStrings)
{
    if (DumpStrings) {
        // A library without this export counts as having written its file, so the untranslated
        // list is still written.
        const bool sourceWritten = !bound.SetRusToTextFile || bound.SetRusToTextFile("RusStroki.txt");
        if (sourceWritten) {
            QByteArray data;
            for (const QByteArray& entry : std::as_const(UntranslatedList))
                data += entry + "\r\n";
            // Each entry is followed by CR LF and the whole file is written atomically; an empty
            // list gives an empty file.
            lintora::platform::writeFileAtomically(QDir::current().filePath(QStringLiteral("sRusNew.txt")), data);
        }
    }
    // Unloading comes last because the dump above may call into the library.
    unload();
}

namespace lintora::services {

QString builtInAuthorLine() { return QString::fromUtf8("Авторы: команда Lintora, https://lintora.example/"); }
QString builtInHomePageUrl() { return QStringLiteral("https://lintora.example/"); }
QString builtInInfoPageUrl() { return QStringLiteral("https://lintora.example/info/"); }

bool isLanguageTestRun(const QStringList& arguments)
{
    // Index 0 is the program itself, so exactly one extra argument is required; "test" followed by
    // further arguments does not count.
    return arguments.size() == 2 && arguments.at(1) == QLatin1String("test");
}

}
