#pragma once

// What the build-time picture generators share: JPEG encoding through libjpeg and the C++ source
// that embeds the bytes behind one accessor.

#include <QByteArray>
#include <QImage>

namespace lintora::tools {

// The picture as a baseline JPEG of the given quality; empty on failure.
QByteArray encodeJpeg(const QImage& image, int quality);

// Writes a source that includes `header` and defines `QByteArrayView <ns>::<function>()` giving the
// bytes. False when the file could not be written.
bool writeEmbeddingSource(const QByteArray& bytes, const char* path, const char* header, const char* ns,
                          const char* function);

// Writes the bytes as a file. False on failure.
bool writeBytesFile(const QByteArray& bytes, const char* path);

}
