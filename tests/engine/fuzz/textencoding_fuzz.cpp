// Random bytes as a plain text, fed in random blocks. Checks, besides the sanitizers: gathering
// that stops once the rest of the text cannot turn the verdict gives the verdict of gathering to
// the end; the verdict is the same whether the evidence reads whole words of a block or byte by
// byte; the conversion into 1251 writes no more than it promises, the same bytes however the text
// is cut into blocks, and one byte for each byte of an 866 text.
#include "platform/textencoding.h"

#include <QByteArray>

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using lintora::platform::TextEncoding;

void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "text encoding fuzz: %s\n", what);
        std::abort();
    }
}

// The text in blocks of the given sizes, the last one taking the rest.
std::vector<QByteArrayView> cut(QByteArrayView text, const std::vector<qsizetype>& sizes)
{
    std::vector<QByteArrayView> blocks;
    qsizetype at = 0;
    for (const qsizetype size : sizes) {
        const qsizetype n = std::min(size, text.size() - at);
        blocks.push_back(text.sliced(at, n));
        at += n;
    }
    blocks.push_back(text.sliced(at));
    return blocks;
}

TextEncoding verdict(const std::vector<QByteArrayView>& blocks, qint64 total)
{
    lintora::platform::TextEvidence evidence(total);
    for (const QByteArrayView block : blocks)
        evidence.feed(block);
    return evidence.encoding();
}

QByteArray convert(const std::vector<QByteArrayView>& blocks, TextEncoding encoding)
{
    lintora::platform::To1251 to1251(encoding);
    QByteArray out;
    for (const QByteArrayView block : blocks) {
        // Exactly the room the contract asks for, so the sanitizer sees any write past it.
        std::vector<char> room(static_cast<size_t>(block.size() + 4));
        const qsizetype n = to1251.decode(block, room.data());
        check(n >= 0 && n <= block.size() + 4, "more written than room was given");
        out.append(room.data(), n);
    }
    std::vector<char> room(4);
    const qsizetype n = to1251.finish(room.data());
    check(n >= 0 && n <= 3, "more than 3 bytes at the end");
    out.append(room.data(), n);
    return out;
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    std::vector<qsizetype> sizes;
    for (int i = in.ConsumeIntegralInRange(0, 8); i > 0; --i)
        sizes.push_back(in.ConsumeIntegralInRange<qsizetype>(0, 64));
    const std::string rest = in.ConsumeRemainingBytesAsString();
    const QByteArrayView text(rest.data(), static_cast<qsizetype>(rest.size()));
    const std::vector<QByteArrayView> blocks = cut(text, sizes);
    const std::vector<QByteArrayView> whole{text};
    std::vector<QByteArrayView> bytes;
    for (qsizetype i = 0; i < text.size(); ++i)
        bytes.push_back(text.sliced(i, 1));

    const TextEncoding found = verdict(blocks, text.size());
    check(found == verdict(blocks, -1), "the verdict depends on where gathering stopped");
    check(found == verdict(whole, text.size()), "the verdict depends on the blocks");
    check(found == verdict(bytes, text.size()), "the verdict read by words differs from the one read by bytes");
    for (const TextEncoding encoding : {TextEncoding::Cp866, TextEncoding::Utf8, TextEncoding::Utf16Le,
                                        TextEncoding::Utf16Be}) {
        const QByteArray converted = convert(blocks, encoding);
        check(converted == convert(whole, encoding), "the conversion depends on the blocks");
        if (encoding == TextEncoding::Cp866)
            check(converted.size() == text.size(), "not one byte for each byte of 866");
    }
    return 0;
}
