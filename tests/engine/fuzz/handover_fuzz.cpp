// Random hand-over files: what ReadBufferFile takes is each 1000-byte block cut at its first NUL,
// nothing more; a text without NUL comes back byte for byte; and what WriteBufferFile writes reads
// back as the text followed by its CR LF, every time alike.
#include "handoff/handover.h"
#include "services/storage/lqzreg.h"

#include "fuzzcommon.h"

#include <QDir>
#include <QFileInfo>

using namespace lintora::fuzz;

namespace {

// The reader's rule, spelled out: blocks of 1000 bytes, each cut at its first NUL.
QByteArray expectedText(const QByteArray& file)
{
    QByteArray text;
    for (qsizetype at = 0; at < file.size(); at += 1000) {
        const QByteArray block = file.mid(at, 1000);
        const qsizetype nul = block.indexOf('\0');
        text += nul < 0 ? block : block.left(nul);
    }
    return text;
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QString path = pathOf("bufer.dat");
    static const bool configured = [] {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder()));
        return SetBufferFilePath(path) && GetBufferFilePath() == path;
    }();
    check(configured, "the hand-over file cannot be named");
    const QByteArray input = bytesOf(data, size);
    if (!put(path, input))
        return 0;

    const QByteArray text = ReadBufferFile();
    check(text == expectedText(input), "the text is not the file's blocks cut at their NULs");
    if (!input.contains('\0'))
        check(text == input, "a text without NUL does not come back whole");

    check(WriteBufferFile(text), "the hand-over file cannot be written");
    const QByteArray saved = take(path);
    check(saved == text + "\r\n", "the written file is not the text and CR LF");
    const QByteArray again = ReadBufferFile();
    check(again == saved, "the written file does not read back");
    check(WriteBufferFile(text) && take(path) == saved, "a second write of the same text differs");
    return 0;
}
