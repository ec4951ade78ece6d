#pragma once

// What the build-time picture generators share: the program's steps (arguments, drawing, JPEG
// encoding through libjpeg) and the C++ source that embeds the bytes behind one accessor.

#include <QByteArray>
#include <QImage>
#include <QSize>

namespace lintora::tools {

// Where the embedded picture is reached from: the header the source includes and the accessor
// `QByteArrayView <ns>::<function>()` it defines.
struct EmbeddedPicture {
    const char* tool;     // the generator's name, for its usage line
    QSize size;
    void (*draw)(QImage& image);
    const char* header;
    const char* ns;
    const char* function;
};

// The whole generator, for `<tool> <out.jpg> <out.cpp>`: draws the picture, encodes it as JPEG
// (quality 90) and writes both files. The exit status: 0 on success, 1 on a failure, 2 for wrong
// arguments.
int runPictureGenerator(int argc, char** argv, const EmbeddedPicture& picture);

// The picture as a baseline JPEG of the given quality; empty on failure.
QByteArray encodeJpeg(const QImage& image, int quality);

// Writes a source that includes picture.header and defines its accessor giving the bytes. False when
// the file could not be written.
bool writeEmbeddingSource(const QByteArray& bytes, const char* path, const EmbeddedPicture& picture);

// Writes the bytes as a file. False on failure.
bool writeBytesFile(const QByteArray& bytes, const char* path);

}
