// Random calls of the language library's exports. The input: Col and Row (two bytes each, little
// endian) for GetStroka, then a text for GetPerevod and, cut at its first TAB, a class name and a
// second key for GetFontComp. What must hold: a lookup answers the first row whose source equals
// the text with its blanks and control bytes left out, or leaves the text alone; cells exist
// exactly inside the table; the font lookup ignores the letter case of its keys and changes
// nothing when it finds no record; every text handed out is NUL-terminated.
#include "lexikit/lexikit.h"

#include "fuzzcommon.h"

#include <cstring>
#include <string>

using namespace lintora::fuzz;

namespace {

std::string withoutBlanks(const char* text)
{
    std::string out;
    for (; *text; ++text)
        if (static_cast<unsigned char>(*text) > 0x20)
            out += *text;
    return out;
}

std::string upperAscii(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - ('a' - 'A'));
    return s;
}

std::string lowerAscii(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + ('a' - 'A'));
    return s;
}

struct FontAnswer {
    bool found;
    const char* name;
    std::int32_t int1;
    std::int32_t int2;
    bool operator==(const FontAnswer& o) const
    {
        return found == o.found && name == o.name && int1 == o.int1 && int2 == o.int2;
    }
};

FontAnswer askFont(const std::string& className, const std::string& key2)
{
    static const char kUnset[] = "unset";
    FontAnswer a{false, kUnset, -7, -9};
    a.found = GetFontComp(className.c_str(), key2.c_str(), &a.name, &a.int1, &a.int2);
    if (!a.found)
        check(a.name == kUnset && a.int1 == -7 && a.int2 == -9, "a failed font lookup changed its answers");
    else
        check(a.name != nullptr && std::strlen(a.name) < 256, "a font name is not a short text");
    return a;
}

// The source column as the library writes it, once: the same bytes each time.
bool sourceColumnWritesStably()
{
    const QString path = pathOf("RusStroki.txt");
    std::string expected;
    for (std::uint16_t row = 1; row <= GetCount(); ++row) {
        const char* source = nullptr;
        if (!GetStroka(1, row, &source))
            return false;
        expected += source;
        expected += "\t\r\n";
    }
    const QByteArray name = QFile::encodeName(path);
    if (!SetRusToTextFile(name.constData()))
        return false;
    const QByteArray first = take(path);
    return first == QByteArray::fromStdString(expected) && SetRusToTextFile(name.constData()) && take(path) == first;
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool stable = sourceColumnWritesStably();
    check(stable, "the source column is not written whole and alike");

    const std::uint16_t col = size >= 2 ? static_cast<std::uint16_t>(data[0] | data[1] << 8) : 0;
    const std::uint16_t row = size >= 4 ? static_cast<std::uint16_t>(data[2] | data[3] << 8) : 0;
    const std::string text = size > 4 ? std::string(reinterpret_cast<const char*>(data) + 4, size - 4).c_str() : std::string();

    const char* cell = nullptr;
    const bool inside = GetStroka(col, row, &cell);
    check(inside == ((col == 1 || col == 2) && row >= 1 && row <= GetCount()), "a cell outside the table, or none inside");
    check(cell != nullptr && (inside || *cell == '\0'), "a missing cell is not an empty text");
    check(std::strlen(cell) < 0x10000, "a cell is not NUL-terminated in reach");

    // The lookup against the table read through GetStroka.
    const std::string key = withoutBlanks(text.c_str());
    const char* expected = text.c_str();
    bool expectFound = false;
    for (std::uint16_t r = 1; !key.empty() && r <= GetCount() && !expectFound; ++r) {
        const char* source = nullptr;
        GetStroka(1, r, &source);
        if (withoutBlanks(source) == key) {
            GetStroka(2, r, &expected);
            expectFound = true;
        }
    }
    const char* asked = text.c_str();
    std::uint16_t length = 0;
    check(GetPerevod(2, &asked, &length) == expectFound, "the lookup answers another row than the first match");
    check(asked == expected, "the lookup points elsewhere than the row's target");
    check(length == std::min<std::size_t>(std::strlen(asked), 0xFFFF), "the length is not the answer's");

    const std::size_t tab = text.find('\t');
    const std::string className = text.substr(0, tab);
    const std::string key2 = tab == std::string::npos ? std::string() : text.substr(tab + 1);
    const FontAnswer given = askFont(className, key2);
    check(given == askFont(upperAscii(className), lowerAscii(key2)), "the font lookup depends on the letter case");
    return 0;
}
