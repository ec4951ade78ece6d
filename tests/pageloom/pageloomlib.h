/*
 * Opens the library with dlopen and resolves seven exports into function pointers typed from the
 * declarations in pageloom.h. A lookup that fails leaves its pointer null, so callers check
 * complete() before calling any of them.
 */
#pragma once

// The navigator library as hosts meet it: loaded by absolute path from the program folder, every
// export found by name. Never closed: a library holding the browser engine stays loaded.

#include "pageloom/pageloom.h"

#include <QString>

#include <dlfcn.h>

namespace lintora::test {

struct PageloomLibrary {
    PageloomLibrary()
    {
        const QString path = QString::fromUtf8(LINTORA_PROGRAM_DIR) + QStringLiteral("/libpageloom.so");
        // RTLD_NOW resolves all symbols at load time, so a missing dependency makes dlopen fail
        // here rather than at the first call. RTLD_LOCAL keeps the library's symbols out of the
        // global namespace.
        handle = ::dlopen(path.toUtf8().constData(), RTLD_NOW | RTLD_LOCAL);
        // After a failed open, every pointer stays null, so complete() answers false.
        if (!handle)
            return;
        // decltype of the declared function gives the exact pointer type, so if a signature
        // changes in pageloom.h, the pointer type here changes with it.
        syncApp = find<decltype(&::SyncApp)>("SyncApp");
        loadGetPerevod = find<decltype(&::LoadGetPerevod)>("LoadGetPerevod");
        loadGetKodirovka = find<decltype(&::LoadGetKodirovka)>("LoadGetKodirovka");
        setDvzHtmlNR = find<decltype(&::SetDvzHtmlNR)>("SetDvzHtmlNR");
        getTextMod = find<decltype(&::Get_Text_from_URL_MOD)>("Get_Text_from_URL_MOD");
        getTextClipMod = find<decltype(&::Get_Text_from_URL_CLIP_MOD)>("Get_Text_from_URL_CLIP_MOD");
        getText = find<decltype(&::Get_Text_from_URL)>("Get_Text_from_URL");
    }

    // True only when the handle and all seven exports were found.
    bool complete() const
    {
        return handle && syncApp && loadGetPerevod && loadGetKodirovka && setDvzHtmlNR && getTextMod
            && getTextClipMod && getText;
    }

    void* handle = nullptr;
    decltype(&::SyncApp) syncApp = nullptr;
    decltype(&::LoadGetPerevod) loadGetPerevod = nullptr;
    decltype(&::LoadGetKodirovka) loadGetKodirovka = nullptr;
    decltype(&::SetDvzHtmlNR) setDvzHtmlNR = nullptr;
    decltype(&::Get_Text_from_URL_MOD) getTextMod = nullptr;
    decltype(&::Get_Text_from_URL_CLIP_MOD) getTextClipMod = nullptr;
    decltype(&::Get_Text_from_URL) getText = nullptr;

private:
    template <class F>
    F find(const char* name)
    {
        // dlsym answers null for a name it cannot find, and that null is stored as the pointer.
        return reinterpret_cast<F>(::dlsym(handle, name));
    }
};

}
