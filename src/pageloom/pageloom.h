#pragma once

// The exports of libpageloom.so, the Internet text navigator. Hosts never link it: they load it by
// absolute path from the program folder and find every export by name, all on their main thread.
// Paths and addresses are NUL-terminated UTF-8; texts through the translation hook are
// Windows-1251. A null text pointer reads as empty. No export throws.
//
// Order of calls: SyncApp, LoadGetPerevod, LoadGetKodirovka, SetDvzHtmlNR (optional), then
// Get_Text_from_URL_MOD. After each Get_Text_from_URL_MOD the host window and the translation hook
// are forgotten: a later call needs SyncApp and LoadGetPerevod again. The library is never really
// unloaded; a host's "free" only drops its resolved pointers.

#include <cstdint>

#define PAGELOOM_EXPORT extern "C" __attribute__((visibility("default")))

// The hook types of the language binding (the same types the programs' own binding declares).
typedef bool (*TGetPerevodFunc)(std::uint16_t Mode, const char** Text, std::uint16_t* Len);
typedef bool (*TGetFontCompFunc)(const char* ClassName, const char* Key2, const char** FontName,
                                 std::int32_t* Int1, std::int32_t* Int2);

// The host's main window (a QWidget* of the same process, as an integer; 0 for none): the owner of
// the next navigator window. A value that names no living widget is taken as 0.
PAGELOOM_EXPORT void SyncApp(std::intptr_t AppHandle) noexcept;

// The translation hook for the next navigator window (null: no translation). The library's own
// translation is separate from the host's: dropping this hook never touches the host's.
PAGELOOM_EXPORT void LoadGetPerevod(TGetPerevodFunc Callback) noexcept;

// Stored only; nothing in the library calls it.
PAGELOOM_EXPORT void LoadGetKodirovka(TGetFontCompFunc Callback) noexcept;

// The address the lower information pane shows; kept until the library's process ends. Without
// it the product's information page is used.
PAGELOOM_EXPORT void SetDvzHtmlNR(const char* Url) noexcept;

// Shows the navigator modally over the folders (absolute, a "/" added when missing) and the start
// address *Url, and answers true when the user had a page's text saved: *FileName then points to
// SaveDir + the saved name and *Url to the address read, both in the library's keeping until the
// next call (the caller copies them). False, with *FileName and *Url untouched, when the user
// closed the window, when a folder is null, empty or relative, when a navigator is already open,
// or when the host has no QApplication or did not set Qt::AA_ShareOpenGLContexts before creating
// it (then nothing is shown). Reserved and Lang are not read.
PAGELOOM_EXPORT bool Get_Text_from_URL_MOD(const char* DataDir, const char* SaveDir, const char* LibDir,
                                           const char* TempDir, const char** FileName, const char* Reserved,
                                           const char* Lang, const char** Url) noexcept;

// Shows the navigator modally on the address in Url, a short string (length byte first) holding at
// most Capacity characters, with the folders of the last Get_Text_from_URL_MOD and no translation.
// Afterwards the address box's text goes back into Url, cut to min(255, Capacity) bytes on a
// character boundary, read or not. True when a text was saved. The first two arguments are not
// read.
PAGELOOM_EXPORT bool Get_Text_from_URL_CLIP_MOD(const char* Unused1, const char* Unused2, unsigned char* Url,
                                                int Capacity) noexcept;

// The older entry: sets SaveDir and the saved name and shows the navigator without waiting; the
// window frees itself when closed. True when the window is shown; false when it cannot be (see
// Get_Text_from_URL_MOD). The middle three arguments and Value are not read.
PAGELOOM_EXPORT bool Get_Text_from_URL(const char* SaveDir, const char* FileName, const char* Unused1,
                                       const char* Unused2, const char* Unused3, std::int32_t Value) noexcept;
