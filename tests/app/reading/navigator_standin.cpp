// A stand-in for the navigator library, for the Internet command's tests: it shows nothing, writes
// each call as a line to the file named by LINTORA_STANDIN_LOG and answers as LINTORA_STANDIN_ANSWER
// says ("read": a page saved as "page.txt" in the save folder; anything else: closed unread).
#include "pageloom/pageloom.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The answers live here until the next call, as the real library's do.
char g_fileName[4096];
char g_url[4096];
int g_reads = 0;

void logLine(const std::string& line)
{
    const char* path = std::getenv("LINTORA_STANDIN_LOG");
    if (!path || !*path)
        return;
    if (FILE* f = std::fopen(path, "ab")) {
        std::fwrite(line.data(), 1, line.size(), f);
        std::fputc('\n', f);
        std::fclose(f);
    }
}

// A host that kept the previous answers' pointers reads this afterwards.
void scribbleAnswers()
{
    std::memset(g_fileName, 'X', sizeof g_fileName - 1);
    std::memset(g_url, 'X', sizeof g_url - 1);
}

std::string text(const char* s) { return s ? s : "(null)"; }

}

PAGELOOM_EXPORT void SyncApp(std::intptr_t AppHandle) noexcept
{
    scribbleAnswers();
    logLine(std::string("SyncApp ") + (AppHandle ? "window" : "none"));
}

PAGELOOM_EXPORT void LoadGetPerevod(TGetPerevodFunc Callback) noexcept
{
    logLine(std::string("LoadGetPerevod ") + (Callback ? "set" : "none"));
}

PAGELOOM_EXPORT void LoadGetKodirovka(TGetFontCompFunc Callback) noexcept
{
    logLine(std::string("LoadGetKodirovka ") + (Callback ? "set" : "none"));
}

PAGELOOM_EXPORT void SetDvzHtmlNR(const char* Url) noexcept
{
    logLine("SetDvzHtmlNR " + text(Url));
}

PAGELOOM_EXPORT bool Get_Text_from_URL_MOD(const char* DataDir, const char* SaveDir, const char* LibDir,
                                           const char* TempDir, const char** FileName, const char* Reserved,
                                           const char* Lang, const char** Url) noexcept
{
    (void)Reserved;
    logLine("Get_Text_from_URL_MOD " + text(DataDir) + "|" + text(SaveDir) + "|" + text(LibDir) + "|"
            + text(TempDir) + "|" + text(FileName ? *FileName : nullptr) + "|" + text(Lang) + "|"
            + text(Url ? *Url : nullptr));
    const char* answer = std::getenv("LINTORA_STANDIN_ANSWER");
    if (!answer || std::strcmp(answer, "read") != 0 || !SaveDir || !FileName || !Url)
        return false;
    std::string saveDir(SaveDir);
    if (saveDir.empty() || saveDir.back() != '/')
        saveDir += '/';
    const std::string saved = saveDir + "page.txt";
    if (FILE* f = std::fopen(saved.c_str(), "wb")) {
        std::fputs("net  words.\r\n", f);
        std::fclose(f);
    }
    ++g_reads;
    std::snprintf(g_fileName, sizeof g_fileName, "%s", saved.c_str());
    std::snprintf(g_url, sizeof g_url, "http://pages.test/%d", g_reads);
    *FileName = g_fileName;
    *Url = g_url;
    return true;
}
