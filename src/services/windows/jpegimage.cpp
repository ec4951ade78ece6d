/*
 * Turns JPEG bytes into a QImage in two stages. decodeRaw drives libjpeg over the memory buffer
 * into a malloc'd RGB888 block, and every libjpeg error comes back into it by longjmp. decodeJpeg
 * then copies that block row by row into a QImage and frees it. Size limits are checked after the
 * header is read and before any pixel memory is taken.
 */
#include "services/windows/jpegimage.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

namespace lintora::services {

namespace {

// libjpeg is given &pub as its error manager, so pub must stay the first member for onError to
// cast cinfo->err back to the whole struct and reach jump.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

// Replaces libjpeg's default error exit, which would end the process, and resumes at the setjmp in
// decodeRaw with value 1.
[[noreturn]] void onError(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1); }

// Warnings and other messages are dropped instead of printed.
void onMessage(j_common_ptr) {}

struct RawPicture {
    int width = 0;
    int height = 0;
    unsigned char* pixels = nullptr; // RGB888 rows, malloc'd
};

constexpr unsigned kMaxSide = 16384;
// Worked: 8000 x 8000 = 64,000,000 is under 67,108,864 and is decoded; 16384 x 16384 passes the
// side test but is refused by this one.
constexpr unsigned long long kMaxPixels = 64ull * 1024 * 1024;

// Plain data only between setjmp and the calls that may jump back: nothing here needs a
// destructor, so leaving by longjmp is sound.
bool decodeRaw(const unsigned char* data, unsigned long size, RawPicture* out)
{
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    // volatile so the setjmp branch still sees the pointer malloc stored before a jump; it is null
    // when the jump comes earlier, and free(nullptr) does nothing.
    unsigned char* volatile pixels = nullptr;
    std::memset(&cinfo, 0, sizeof cinfo);
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = onError;
    err.pub.output_message = onMessage;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        std::free(pixels);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, size);
    if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    cinfo.out_color_space = JCS_RGB;
    if (cinfo.image_width == 0 || cinfo.image_height == 0 || cinfo.image_width > kMaxSide
        || cinfo.image_height > kMaxSide
        || static_cast<unsigned long long>(cinfo.image_width) * cinfo.image_height > kMaxPixels) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_start_decompress(&cinfo);
    // Three bytes per pixel: an image 702 wide takes 2106 bytes a row.
    const size_t stride = static_cast<size_t>(cinfo.output_width) * 3;
    if (cinfo.output_components != 3) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    pixels = static_cast<unsigned char*>(std::malloc(stride * cinfo.output_height));
    if (!pixels) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    // Each row is written at its scanline's offset; a read that returns no row ends the loop and
    // keeps what was decoded.
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = pixels + stride * cinfo.output_scanline;
        if (jpeg_read_scanlines(&cinfo, &row, 1) != 1)
            break;
    }
    jpeg_finish_decompress(&cinfo);
    out->width = static_cast<int>(cinfo.output_width);
    out->height = static_cast<int>(cinfo.output_height);
    out->pixels = pixels;
    jpeg_destroy_decompress(&cinfo);
    return true;
}

}

QImage decodeJpeg(QByteArrayView data)
{
    if (data.isEmpty())
        return {};
    RawPicture raw;
    if (!decodeRaw(reinterpret_cast<const unsigned char*>(data.data()), static_cast<unsigned long>(data.size()), &raw))
        return {};
    QImage image(raw.width, raw.height, QImage::Format_RGB888);
    if (!image.isNull()) {
        const size_t stride = static_cast<size_t>(raw.width) * 3;
        for (int y = 0; y < raw.height; ++y)
            std::memcpy(image.scanLine(y), raw.pixels + stride * static_cast<size_t>(y), stride);
    }
    std::free(raw.pixels);
    return image;
}

}
