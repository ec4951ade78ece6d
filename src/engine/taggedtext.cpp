/*
 * Byte-level helpers for tagged 8-bit text. They remove five-byte "#&" script tags and map them to
 * font character sets, split text into per-script runs, and trim or filter bytes of 0x20 and
 * below. They also step through words by 1-based position and locate capital letters.
 */
#include "engine/taggedtext.h"

#include <algorithm>

namespace {

constexpr qsizetype TagLength = 5;

bool isBlank(char c) { return static_cast<uchar>(c) <= 0x20; }

// The character set of the known tag Text starts with, else Other.
uint8_t leadingTagCharset(QByteArrayView Text, uint8_t Other)
{
    if (Text.startsWith("#&001"))
        return 0;
    if (Text.startsWith("#&002"))
        return 204;
    if (Text.startsWith("#&003"))
        return 177;
    return Other;
}

}

QByteArray RemoveScriptTags(QByteArray Text)
{
    // Each search starts again from the front, so a '#' left before a removed tag pairs with what
    // follows: "##&001&002x" becomes "#&002x", then "x".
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
        // Tests the front of the whole Word, not the tag's own place: "#&002ab#&001" answers 204,
        // because after the first removal "ab" leads, and leaves "ab".
        charset = leadingTagCharset(Word, charset);
        Word.remove(at, TagLength);
    }
    return charset;
}

std::vector<ScriptRun> ScriptRuns(const QByteArray& Text, uint8_t Default)
{
    // Where each script starts in the text as its tags leave it. The tags are taken out one by one
    // from the front, as RemoveScriptTags does, so a '#' left just before a taken tag may start
    // the next one.
    struct Start {
        qsizetype at;
        uint8_t charset;
    };
    std::vector<Start> starts{{0, Default}};
    QByteArray text = Text;
    // Resuming one byte before the cut catches a leftover '#' that now pairs with the next '&'.
    for (qsizetype at = text.indexOf("#&"); at >= 0; at = text.indexOf("#&", std::max<qsizetype>(at - 1, 0))) {
        const uint8_t charset = leadingTagCharset(QByteArrayView(text).sliced(at), starts.back().charset);
        text.remove(at, TagLength);
        // A tag found just before the last start pulls that start back to it, leaving an empty
        // stretch that the run loop skips.
        for (auto s = starts.rbegin(); s != starts.rend() && s->at > at; ++s)
            s->at = at;
        starts.push_back({at, charset});
    }
    std::vector<ScriptRun> runs;
    for (size_t i = 0; i < starts.size(); ++i) {
        const qsizetype end = i + 1 < starts.size() ? starts[i + 1].at : text.size();
        if (end <= starts[i].at)
            continue;
        const QByteArray part = text.mid(starts[i].at, end - starts[i].at);
        // A stretch in the same charset as the previous run is appended to it: "#&001a#&009b" with
        // Default 0 gives one run, "ab".
        if (!runs.empty() && runs.back().charset == starts[i].charset)
            runs.back().text += part;
        else
            runs.push_back({starts[i].charset, part});
    }
    return runs;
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
    // In 1-based terms Pos lands on the blank that ended the word: "ab cd" from 1 gives "ab" and
    // Pos 3, then "cd" and Pos 6, then false.
    Pos = static_cast<int>(i + 1);
    return true;
}

void AppendRunningText(const QByteArray& Pending, QByteArray& Running, bool Overflow)
{
    if (Pending.isEmpty())
        return;
    // Dropping as many bytes as are appended keeps Running's length unchanged.
    if (Overflow)
        Running.remove(0, Pending.size());
    Running.append(Pending);
}

int CapitalLetterPos(const QByteArray& Text)
{
    int result = 0;
    auto tryRange = [&](int from, int to) {
        // Each later hit overwrites the result, so any Latin capital beats Cyrillic: "xДxB" gives
        // 4, not 2.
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
