/*
 * Draws a picture into a QImage, encodes it as JPEG with libjpeg, and writes the bytes both as a
 * .jpg file and as a C++ source holding them in a byte array. runPictureGenerator sets the order:
 * check arguments, draw, encode, write the JPEG file, then the source.
 */
#include "picturesource.h"

#include <QFile>
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

namespace lintora::tools {

QByteArray encodeJpeg(const QImage& image, int quality)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(image.width());
    cinfo.image_height = static_cast<JDIMENSION>(image.height());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    // RGB888 gives three bytes per pixel in R, G, B order, matching input_components and JCS_RGB.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    std::vector<unsigned char> row(static_cast<size_t>(rgb.width()) * 3);
    while (cinfo.next_scanline < cinfo.image_height) {
        const uchar* line = rgb.constScanLine(static_cast<int>(cinfo.next_scanline));
        // Only width times 3 bytes are copied, so any scanline padding is left out; the copy also
        // gives a writable row for JSAMPROW.
        std::copy(line, line + row.size(), row.begin());
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // jpeg_mem_dest allocated the output buffer, so the bytes are copied into the QByteArray
    // before the buffer is freed.
    QByteArray jpeg(reinterpret_cast<const char*>(buffer), static_cast<qsizetype>(size));
    std::free(buffer);
    return jpeg;
}

bool writeBytesFile(const QByteArray& bytes, const char* path)
{
    QFile out(QString::fromLocal8Bit(path));
    return out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(bytes) == bytes.size() && out.flush();
}

bool writeEmbeddingSource(const QByteArray& bytes, const char* path, const EmbeddedPicture& picture)
{
    QByteArray text = QByteArray("// Generated at build time: a picture drawn for this program.\n#include \"") + picture.header
        + "\"\n\nnamespace {\nconst unsigned char kJpeg[] = {";
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // Twenty values per line: byte 0 opens the first line and byte 20 the second.
        if (i % 20 == 0)
            text += "\n   ";
        text += ' ' + QByteArray::number(static_cast<unsigned char>(bytes[i])) + ',';
    }
    text += QByteArray("\n};\n}\n\nnamespace ") + picture.ns + " {\n\nQByteArrayView " + picture.function + "()\n{\n"
        + "    return QByteArrayView(reinterpret_cast<const char*>(kJpeg), sizeof kJpeg);\n}\n\n}\n";
    return writeBytesFile(text, path);
}

int runPictureGenerator(int argc, char** argv, const EmbeddedPicture& picture)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <out.jpg> <out.cpp>\n", picture.tool);
        return 2;
    }
    QGuiApplication app(argc, argv);
    QImage image(picture.size, QImage::Format_RGB32);
    picture.draw(image);
    const QByteArray jpeg = encodeJpeg(image, 90);
    // Because && short-circuits, nothing is written for an empty encoding, and the source is
    // written only after the .jpg file succeeds.
    return !jpeg.isEmpty() && writeBytesFile(jpeg, argv[1]) && writeEmbeddingSource(jpeg, argv[2], picture) ? 0 : 1;
}

}
