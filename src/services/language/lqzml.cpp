/*
 * Routes every translation through TranslationHook. lookUpTranslation calls the hook with Mode 2
 * and copies its answer. TranslateText passes text unchanged, while translateWindowText folds line
 * breaks into shifted control bytes first and restores them afterwards.
 */
#include "services/language/lqzml.h"

#include "platform/codepage.h"

using lintora::platform::fromCp1251;
using lintora::platform::toCp1251;

TGetPerevodFunc TranslationHook = nullptr;

namespace lintora::services {

std::optional<QByteArray> lookUpTranslation(const QByteArray& source1251)
{
    const TGetPerevodFunc hook = TranslationHook;
    if (!hook)
        return std::nullopt;
    const char* const original = source1251.constData();
    const char* text = original;
    std::uint16_t len = 0;
    try {
        hook(2, &text, &len);
    } catch (...) {
        // An exception from the hook counts as no translation.
        return std::nullopt;
    }
    // A pointer left at the source means no translation, whatever the hook returned; the answer is
    // copied because its storage belongs to the hook.
    if (!text || text == original)
        return std::nullopt;
    return QByteArray(text);
}

std::optional<QString> translateWindowText(const QString& text)
{
    QByteArray bytes = toCp1251(text);
    // CR LF (13, 10) becomes the bytes 4 and 1, the form window texts are stored under.
    ShiftControlCharsDown(bytes);
    std::optional<QByteArray> translated = lookUpTranslation(bytes);
    if (!translated)
        return std::nullopt;
    ShiftControlCharsUp(*translated);
    QString result = fromCp1251(*translated);
    // Shifting up has turned 4 and 1 back into CR LF; only CR LF pairs are reduced to LF, and lone
    // CRs stay.
    result.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return result;
}

QString translateLines(const QString& source)
{
    if (source.isEmpty())
        return source;
    return translateWindowText(source).value_or(source);
}

}

QString TranslateText(const QString& Source)
{
    if (Source.isEmpty())
        return Source;
    // Unlike window texts, the source reaches the hook without its control bytes shifted.
    const std::optional<QByteArray> translated = lintora::services::lookUpTranslation(toCp1251(Source));
    return translated ? fromCp1251(*translated) : Source;
}

void ShiftControlCharsDown(QByteArray& S)
{
    for (char& c : S) {
        const unsigned char b = static_cast<unsigned char>(c);
        // TAB (9) is excluded because lowering it by 9 would give 0, which would end the
        // NUL-terminated text.
        if (b >= 1 && b <= 31 && b != 9)
            c = static_cast<char>(static_cast<unsigned char>(b - 9));
    }
}

void ShiftControlCharsUp(QByteArray& S)
{
    for (char& c : S) {
        const unsigned char b = static_cast<unsigned char>(c);
        if (b >= 1 && b <= 31 && b != 9)
            c = static_cast<char>(b + 9);
    }
}
