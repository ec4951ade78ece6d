// Random bytes through the link-file routines. Checks, besides the sanitizers: an address written
// into a link file reads back as stored and never breaks its line; a typed name always makes a
// file name inside the library that fits 255 bytes.
#include "pageloom/library/urlfile.h"

#include "platform/codepage.h"

#include <QFile>

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>

namespace {

void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "link file fuzz: %s\n", what);
        std::abort();
    }
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView whole(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // Any bytes as a link file.
    lintora::pageloom::iniValue(whole, "[InternetShortcut]", "url=");
    check(lintora::pageloom::iniValue(whole, "[InternetShortcut]", "url=", true).size()
              <= lintora::pageloom::iniValue(whole, "[InternetShortcut]", "url=").size(),
          "a cut value longer than the whole one");

    FuzzedDataProvider in(data, size);
    const std::string raw = in.ConsumeRandomLengthString(4096);
    const QByteArray bytes(raw.data(), static_cast<qsizetype>(raw.size()));
    const QString address = in.ConsumeBool() ? QString::fromUtf8(bytes) : lintora::platform::fromCp1251(bytes);

    const QByteArray stored = lintora::pageloom::urlFileAddress(address);
    check(!stored.contains('\r') && !stored.contains('\n'), "a line end in a stored address");
    for (const bool finalLineEnd : {true, false}) {
        const QByteArray file = lintora::pageloom::urlFileBytes(address, finalLineEnd);
        check(lintora::pageloom::iniValue(file, "[InternetShortcut]", "url=") == stored, "address not read back");
    }

    const QString name = lintora::pageloom::linkFileBaseName(address);
    if (!name.isEmpty()) {
        check(!name.contains(QLatin1Char('/')), "a separator in a name");
        check(!name.trimmed().isEmpty(), "a blank name");
        check(QFile::encodeName(name + QStringLiteral(".url")).size() <= 255, "a name too long");
        for (const QChar c : name)
            check(c.category() != QChar::Other_Control, "a control character in a name");
    }
    return 0;
}
