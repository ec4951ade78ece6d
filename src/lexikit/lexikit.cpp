/*
 * Implements the language library's exports over the constant tables kTextRows and kFontTable,
 * keeping no state between calls. GetPerevod scans the text rows in order, comparing the caller's
 * text, with blanks and control bytes skipped, against each row's precomputed key; GetStroka and
 * SetRusToTextFile read the rows by index; GetFontComp scans the font records in order, an empty
 * record key matching anything. Results are pointers into the tables, written to the caller's
 * out-parameters only when those are non-null.
 */
#include "lexikit/lexikit.h"

#include "lexikit/ltdata.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <unistd.h>

using namespace lintora::lexikit;

namespace {

// Bytes are compared as unsigned: the Cyrillic letters (0xC0 and up) are never control bytes.
bool isBlankOrControl(char c) { return static_cast<unsigned char>(c) <= 0x20; }

// Only a to z are raised; bytes from 0x80 upwards, such as the Cyrillic letters, pass unchanged.
char toUpperAscii(char c)
{
    const unsigned char b = static_cast<unsigned char>(c);
    return (b >= 'a' && b <= 'z') ? static_cast<char>(b - ('a' - 'A')) : c;
}

// Exact comparison of a key against a text taken in ASCII capitals.
bool equalsInCapitals(const char* key, const char* text)
{
    // Walks both texts together and ends true only when the key's terminator meets the text's, so
    // "TEDIT" matches "TEdit" but not "TEditX" or "TEDI".
    for (;; ++key, ++text) {
        if (*key != toUpperAscii(*text))
            return false;
        if (*key == '\0')
            return true;
    }
}

// True when the text without its blanks and control bytes equals the row's key. A text of blanks
// and control bytes only matches no row, since no key is empty.
bool keyMatches(const TextRow& row, const char* text, std::size_t length)
{
    // k counts the key bytes matched so far; for the text " OK\r\n" and the key "OK", the blank,
    // CR and LF are skipped, k reaches 2 = keySize and the answer is true.
    std::size_t k = 0;
    for (std::size_t i = 0; i < length; ++i) {
        if (isBlankOrControl(text[i]))
            continue;
        if (k == row.keySize || row.key[k] != text[i])
            return false;
        ++k;
    }
    return k == row.keySize;
}

// Example: a text of 70000 bytes reports 65535.
std::uint16_t clampedLength(std::size_t n) { return n > 0xFFFF ? 0xFFFF : static_cast<std::uint16_t>(n); }

bool writeAll(int fd, const std::string& data)
{
    std::size_t done = 0;
    while (done < data.size()) {
        // write may take fewer bytes than asked; the loop resumes after them and retries a write
        // cut short by a signal.
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}

bool GetPerevod(std::uint16_t /*Mode*/, const char** Text, std::uint16_t* Len) noexcept
{
    const char* text = Text ? *Text : nullptr;
    const std::size_t length = text ? std::strlen(text) : 0;
    // Len is set before the search, so on no match it still holds the given text's length, 0 for a
    // null text.
    if (Len)
        *Len = clampedLength(length);
    if (!text)
        return false;

    // Rows are tried in table order, so the first matching row wins.
    for (std::uint16_t r = 0; r < kTextRowCount; ++r) {
        const TextRow& row = kTextRows[r];
        if (keyMatches(row, text, length)) {
            *Text = row.target.text;
            if (Len)
                *Len = row.target.size;
            return true;
        }
    }
    return false;
}

bool GetStroka(std::uint16_t Col, std::uint16_t Row, const char** S) noexcept
{
    // Row is 1-based: Row 1 reads kTextRows[0]; Col 0, Row 0 or a Row beyond the count give false.
    const bool inside = (Col == 1 || Col == 2) && Row >= 1 && Row <= kTextRowCount;
    if (S) {
        if (!inside)
            *S = "";
        else
            *S = Col == 1 ? kTextRows[Row - 1].source.text : kTextRows[Row - 1].target.text;
    }
    return inside;
}

std::uint16_t GetCount(void) noexcept { return kTextRowCount; }

bool SetRusToTextFile(const char* FileName) noexcept
{
    if (!FileName || !*FileName)
        return false;
    try {
        std::string data;
        for (std::uint16_t r = 0; r < kTextRowCount; ++r) {
            data.append(kTextRows[r].source.text, kTextRows[r].source.size);
            data.append("\t\r\n");
        }
        // Written beside the target and renamed over it, so a failed write leaves an older file.
        char suffix[32];
        // Example: rus.txt is first written as rus.txt.tmp1234 for process 1234; O_EXCL makes the
        // open fail if such a file already exists.
        std::snprintf(suffix, sizeof suffix, ".tmp%ld", static_cast<long>(::getpid()));
        const std::string temp = std::string(FileName) + suffix;
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0)
            return false;
        const bool written = writeAll(fd, data);
        const bool closed = ::close(fd) == 0;
        // The temporary file is removed on any failure, the rename included.
        if (!written || !closed || std::rename(temp.c_str(), FileName) != 0) {
            ::unlink(temp.c_str());
            return false;
        }
        return true;
    } catch (...) {
        return false;
    }
}

bool GetFontComp(const char* ClassName, const char* Key2, const char** FontName, std::int32_t* Int1,
                 std::int32_t* Int2) noexcept
{
    const char* className = ClassName ? ClassName : "";
    const char* key2 = Key2 ? Key2 : "";
    for (std::uint16_t i = 0; i < kFontTableCount; ++i) {
        const TPropFontComp& rec = kFontTable[i];
        // A record's empty key matches anything; a null ClassName or Key2 is taken as empty and
        // then matches only such records.
        const bool classMatches = rec.ClassName[0] == '\0' || equalsInCapitals(rec.ClassName, className);
        const bool keyMatches = rec.Key2[0] == '\0' || equalsInCapitals(rec.Key2, key2);
        if (!classMatches || !keyMatches)
            continue;
        if (rec.FontName && FontName)
            *FontName = rec.FontName;
        // A record's zero integer leaves the caller's value as it was, so a caller presets its
        // defaults.
        if (rec.Int1 != 0 && Int1)
            *Int1 = rec.Int1;
        if (rec.Int2 != 0 && Int2)
            *Int2 = rec.Int2;
        return true;
    }
    return false;
}

std::uint16_t GetCountFontComp(void) noexcept { return kFontTableCount; }

const char* MyLeng(void) noexcept { return kLanguageWord; }
const char* MyAutor(void) noexcept { return kAuthorLine; }
const char* HomeLqznew(void) noexcept { return kHomePageUrl; }
const char* CountLqznew(void) noexcept { return kInfoPageUrl; }
