/*
 * A test-side wrapper around liblexikit.so: the constructor opens it with RTLD_NOW, so that
 * unresolved dependencies make dlopen fail at once rather than at a first call, and fetches ten
 * exports typed from the declarations in lexikit.h. complete is true only when the handle and all
 * ten pointers are set. The destructor closes the library, and copying is deleted so the handle is
 * closed exactly once.
 */
#pragma once

// The language library as the programs meet it: loaded by path from the program folder, every
// export found by name.

#include "lexikit/lexikit.h"

#include <QString>

#include <dlfcn.h>

namespace lintora::test {

class LexikitLibrary {
public:
    LexikitLibrary()
    {
        const QString path = QString::fromUtf8(LINTORA_PROGRAM_DIR) + QStringLiteral("/liblexikit.so");
        // RTLD_LOCAL keeps the library's symbols from resolving references of code loaded later.
        handle = ::dlopen(path.toUtf8().constData(), RTLD_NOW | RTLD_LOCAL);
        // When opening fails, every pointer stays null and complete answers false.
        if (!handle)
            return;
        getPerevod = find<decltype(&::GetPerevod)>("GetPerevod");
        getStroka = find<decltype(&::GetStroka)>("GetStroka");
        getCount = find<decltype(&::GetCount)>("GetCount");
        setRusToTextFile = find<decltype(&::SetRusToTextFile)>("SetRusToTextFile");
        getFontComp = find<decltype(&::GetFontComp)>("GetFontComp");
        getCountFontComp = find<decltype(&::GetCountFontComp)>("GetCountFontComp");
        myLeng = find<decltype(&::MyLeng)>("MyLeng");
        myAutor = find<decltype(&::MyAutor)>("MyAutor");
        homeLqznew = find<decltype(&::HomeLqznew)>("HomeLqznew");
        countLqznew = find<decltype(&::CountLqznew)>("CountLqznew");
    }
    ~LexikitLibrary()
    {
        // After this, no function pointer taken from the object may be called.
        if (handle)
            ::dlclose(handle);
    }
    LexikitLibrary(const LexikitLibrary&) = delete;
    LexikitLibrary& operator=(const LexikitLibrary&) = delete;

    bool complete() const
    {
        return handle && getPerevod && getStroka && getCount && setRusToTextFile && getFontComp
            && getCountFontComp && myLeng && myAutor && homeLqznew && countLqznew;
    }

    void* handle = nullptr;
    decltype(&::GetPerevod) getPerevod = nullptr;
    decltype(&::GetStroka) getStroka = nullptr;
    decltype(&::GetCount) getCount = nullptr;
    decltype(&::SetRusToTextFile) setRusToTextFile = nullptr;
    decltype(&::GetFontComp) getFontComp = nullptr;
    decltype(&::GetCountFontComp) getCountFontComp = nullptr;
    decltype(&::MyLeng) myLeng = nullptr;
    decltype(&::MyAutor) myAutor = nullptr;
    decltype(&::HomeLqznew) homeLqznew = nullptr;
    decltype(&::CountLqznew) countLqznew = nullptr;

private:
    template <class F>
    F find(const char* name)
    {
        // dlsym gives null for a missing name, which becomes a null pointer of type F.
        return reinterpret_cast<F>(::dlsym(handle, name));
    }
};

}
