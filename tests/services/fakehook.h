#pragma once

// A translation hook for unit tests: records every text it is asked about (1251 bytes) and answers
// from a table; it can be told to throw.

#include "services/language/lqzml.h"

#include <QByteArray>
#include <QHash>
#include <QList>

#include <cstdint>
#include <stdexcept>

namespace lintora::test {

struct FakeHook {
    static inline QList<QByteArray> asked;
    static inline QHash<QByteArray, QByteArray> answers;
    static inline bool throws = false;

    static void reset()
    {
        asked.clear();
        answers.clear();
        throws = false;
    }

    static bool hook(std::uint16_t mode, const char** text, std::uint16_t* len)
    {
        if (mode != 2)
            throw std::logic_error("the programs ask with mode 2");
        asked << QByteArray(*text);
        if (throws)
            throw std::runtime_error("hook failure");
        const auto it = answers.constFind(QByteArray(*text));
        if (it == answers.constEnd())
            return false;
        *text = it->constData();
        *len = static_cast<std::uint16_t>(it->size());
        return true;
    }
};

// Installs the fake as the translation hook while alive, with its records empty at both ends.
class InstalledFakeHook {
public:
    InstalledFakeHook()
    {
        FakeHook::reset();
        TranslationHook = &FakeHook::hook;
    }
    ~InstalledFakeHook()
    {
        TranslationHook = nullptr;
        FakeHook::reset();
    }
    InstalledFakeHook(const InstalledFakeHook&) = delete;
    InstalledFakeHook& operator=(const InstalledFakeHook&) = delete;
};

}
