#pragma once

#include <QString>

#include <functional>

namespace lintora::engine {

// The interface-language translation of a Russian text, handed to the engine's windows by the
// program; an empty function leaves texts as they are.
using TranslateFunc = std::function<QString(const QString&)>;

inline QString translated(const TranslateFunc& translate, const QString& text)
{
    return translate ? translate(text) : text;
}

}
