/*
 * Turns UTF-16 code units into tagged 8-bit text. UnicodeToTaggedText walks the units once,
 * keeping the current script, while putLetter writes a tag where the script changes and where a
 * word starts. unicodeFileToTaggedText reads a little-endian file into units, runs the conversion
 * between the show and close hooks, and replaces Target with the result. Without a leading
 * byte-order mark the conversion is a plain byte copy.
 */
#include "services/conversion/unicodetagging.h"

#include "engine/taggedtext.h"
#include "platform/files/atomicfile.h"

#include <new>
#include <vector>

namespace {

enum class Script { None, Latin, Cyrillic, Hebrew };

// The engine spells the tags; the character set of each script names them.
QByteArray tagOf(Script s)
{
    switch (s) {
    case Script::Latin: return CharsetScriptTag(0);
    case Script::Cyrillic: return CharsetScriptTag(204);
    case Script::Hebrew: return CharsetScriptTag(177);
    case Script::None: break;
    }
    return {};
}

// One letter of a script: its tag when the script changes, the tag again when the letter starts a
// word after a blank (so the two stand side by side on a change right after a blank).
void putLetter(QByteArray& out, Script& current, Script script, bool afterBlank, char byte)
{
    if (current != script)
        out += tagOf(script);
    if (afterBlank)
        out += tagOf(script);
    out += byte;
    // The script is remembered after each letter, so later letters of the same script add no tag
    // unless they start a word.
    current = script;
}

}

QByteArray UnicodeToTaggedText(const char16_t* Units, qint64 Count, const TaggedTextProgress& Progress)
{
    QByteArray out;
    if (Count <= 0 || !Units)
        return out;
    // Without the mark each unit is written as two bytes, low byte first. For example, U+0041
    // becomes 0x41 0x00, which is why the reserve is exactly Count * 2.
    if (Units[0] != 0xFEFF) {
        out.reserve(Count * 2);
        for (qint64 i = 0; i < Count; ++i) {
            if (Progress)
                Progress(Count, i);
            out += static_cast<char>(Units[i] & 0xFF);
            out += static_cast<char>(Units[i] >> 8);
        }
        return out;
    }
    // Tagged output is about one byte per unit, so a quarter more is reserved for the tags.
    out.reserve(Count + Count / 4);
    Script s = Script::None;
    // Starts at 1, so the mark itself is never written.
    for (qint64 pos = 1; pos < Count; ++pos) {
        if (Progress)
            Progress(Count, pos);
        const char16_t c = Units[pos];
        // At pos 1 the preceding unit is the mark, which is never a blank.
        const bool afterBlank = pos > 1 && Units[pos - 1] == 32;
        // Units 0..9, tab among them, pass through with no tag and leave the script unchanged.
        if (c <= 9) {
            out += static_cast<char>(c);
        } else if (c == 10) {
            out += '\n';
            // Repeats the current tag after each line feed. While no letter has been seen the
            // script is None, and tagOf gives nothing.
            out += tagOf(s);
        } else if (c <= 64 && c != 32) {
            if (afterBlank)
                out += tagOf(s);
            out += static_cast<char>(c);
        } else if (c == 32) {
            out += ' ';
        } else if (c <= 122) {
            putLetter(out, s, Script::Latin, afterBlank, static_cast<char>(c));
        } else if (c <= 255) {
            out += static_cast<char>(c);
        } else if (c >= 0x0410 && c <= 0x044F) {
            // Shifting by 0x350 maps U+0410 to 0xC0 and U+044F to 0xFF.
            putLetter(out, s, Script::Cyrillic, afterBlank, static_cast<char>(c - 0x350));
        } else if (c == 0x0401 || c == 0x0451) {
            // Ё and ё lie outside the shifted range, so each gets its own byte.
            putLetter(out, s, Script::Cyrillic, afterBlank, static_cast<char>(c == 0x0401 ? 0xA8 : 0xB8));
        } else if (c >= 0x05D0 && c <= 0x05EA) {
            // Shifting by 0x4F0 maps alef U+05D0 to 0xE0 and tav U+05EA to 0xFA.
            putLetter(out, s, Script::Hebrew, afterBlank, static_cast<char>(c - 0x4F0));
        }
        // Any other unit (dashes, typographic quotes, the ellipsis, Hebrew points, ...) is dropped.
    }
    return out;
}

namespace lintora::services {

bool unicodeFileToTaggedText(const QString& Source, const QString& Target, const ConversionProgress& progress)
{
    const std::optional<QByteArray> bytes = lintora::platform::readWholeFile(Source);
    // Returns before show is called, so no hook runs for an unreadable source or one shorter than
    // a unit.
    if (!bytes || bytes->size() < 2)
        return false;
    if (progress.show)
        progress.show();
    bool ok = false;
    try {
        // Integer division drops an odd last byte.
        const qint64 count = bytes->size() / 2;
        std::vector<char16_t> units(static_cast<size_t>(count));
        const auto* b = reinterpret_cast<const unsigned char*>(bytes->constData());
        for (qint64 i = 0; i < count; ++i)
            units[static_cast<size_t>(i)] = static_cast<char16_t>(b[2 * i] | (b[2 * i + 1] << 8));
        QByteArray text = UnicodeToTaggedText(units.data(), count, progress.update);
        text += "\r\n";
        ok = lintora::platform::writeFileAtomically(Target, text, lintora::platform::SavedFileAccess::OwnerOnly);
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    if (progress.close)
        progress.close();
    return ok;
}

}
