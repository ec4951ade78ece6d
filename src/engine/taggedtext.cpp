#include "engine/taggedtext.h"

namespace {

constexpr qsizetype TagLength = 5;

bool isBlank(char c) { return static_cast<uchar>(c) <= 0x20; }

}

QByteArray RemoveScriptTags(QByteArray Text)
{
    for (qsizetype at = Text.indexOf("#&"); at >= 0; at = Text.indexOf("#&"))
        Text.remove(at, TagLength);
    return Text;
}

uint8_t ScriptTagCharset(QByteArray& Word, uint8_t Default)
{
    if (!Word.startsWith("#&"))
        return Default;
    uint8_t charset = Default;
    for (qsizetype at = Word.indexOf("#&"); at >= 0; at = Word.indexOf("#&")) {
        if (Word.startsWith("#&001"))
            charset = 0;
        else if (Word.startsWith("#&002"))
            charset = 204;
        else if (Word.startsWith("#&003"))
            charset = 177;
        Word.remove(at, TagLength);
    }
    return charset;
}

QByteArray CharsetScriptTag(int Charset)
{
    switch (Charset) {
    case 0: return QByteArrayLiteral("#&001");
    case 204: return QByteArrayLiteral("#&002");
    case 177: return QByteArrayLiteral("#&003");
    default: return {};
    }
}

QByteArray TrimText(const QByteArray& Text)
{
    qsizetype first = 0;
    qsizetype last = Text.size();
    while (first < last && isBlank(Text[first]))
        ++first;
    while (last > first && isBlank(Text[last - 1]))
        --last;
    return Text.mid(first, last - first);
}

QByteArray RemoveBlanks(const QByteArray& Text)
{
    QByteArray out;
    out.reserve(Text.size());
    for (char c : Text)
        if (!isBlank(c))
            out.append(c);
    return out;
}

QByteArray RemoveControlChars(const QByteArray& Text)
{
    QByteArray out;
    out.reserve(Text.size());
    for (char c : Text)
        if (static_cast<uchar>(c) >= 0x20)
            out.append(c);
    return out;
}

bool NextWord(const QByteArray& Text, QByteArray& Word, int& Pos)
{
    if (Pos < 1)
        Pos = 1;
    if (Text.isEmpty() || Text.size() < Pos)
        return false;
    qsizetype i = Pos - 1;
    if (isBlank(Text[i]))
        ++i;
    const qsizetype start = i;
    while (i < Text.size() && !isBlank(Text[i]))
        ++i;
    Word = Text.mid(start, i - start);
    Pos = static_cast<int>(i + 1);
    return true;
}

void AppendRunningText(const QByteArray& Pending, QByteArray& Running, bool Overflow)
{
    if (Pending.isEmpty())
        return;
    if (Overflow)
        Running.remove(0, Pending.size());
    Running.append(Pending);
}

int CapitalLetterPos(const QByteArray& Text)
{
    int result = 0;
    auto tryRange = [&](int from, int to) {
        for (int b = from; b <= to; ++b) {
            const qsizetype at = Text.indexOf(static_cast<char>(b));
            if (at >= 0)
                result = static_cast<int>(at + 1);
        }
    };
    tryRange(192, 223);
    tryRange(65, 90);
    return result;
}

QString GetVersionText()
{
    return QStringLiteral(LINTORA_VERSION_TEXT);
}
