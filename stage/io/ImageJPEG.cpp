// JPEG decoding of Image through libjpeg. libjpeg reports fatal errors by calling
// error_exit, which jumps back here; nothing with a destructor is created between the
// setjmp and the end of decoding (the pixels go into the Image's own member).
#include "stage/io/Image.h"

#include "stage/platform/Log.h"

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

namespace stage {
namespace {

struct ErrorManager {
    jpeg_error_mgr pub;
    jmp_buf jump;
};

void onError(j_common_ptr info) {
    char message[JMSG_LENGTH_MAX];
    info->err->format_message(info, message);
    logPrint(LOG_ERROR, "Image", "JPEG: %s", message);
    longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

// Corrupt-data warnings would flood the log for one bad file; the result tells enough.
void onMessage(j_common_ptr) {}

// Adobe writes CMYK inverted; k scales the three colours.
void cmykToRgb(const JSAMPLE* cmyk, unsigned char* rgb, JDIMENSION width) {
    for (JDIMENSION x = 0; x < width; ++x, cmyk += 4, rgb += 3) {
        const unsigned int k = cmyk[3];
        for (int c = 0; c < 3; ++c)
            rgb[c] = static_cast<unsigned char>((cmyk[c] * k + 127) / 255);
    }
}

} // namespace

bool Image::decodeJPEG(const unsigned char* data, size_t length) {
    jpeg_decompress_struct info;
    ErrorManager errors;
    info.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = onError;
    errors.pub.output_message = onMessage;
    // Changed after setjmp and read after the jump back: must not live in a register.
    JSAMPLE* volatile cmykRow = nullptr;
    if (setjmp(errors.jump)) {
        delete[] cmykRow;
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(length));
    jpeg_read_header(&info, TRUE);
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    if (!isSizeAcceptable(info.image_width, info.image_height)) {
        logPrint(LOG_ERROR, "Image", "JPEG: size %ux%u refused", info.image_width,
                 info.image_height);
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_start_decompress(&info);
    const size_t row = static_cast<size_t>(info.output_width) * 3;
    m_data.resize(row * info.output_height);
    if (cmyk)
        cmykRow = new JSAMPLE[static_cast<size_t>(info.output_width) * 4];
    while (info.output_scanline < info.output_height) {
        unsigned char* out = &m_data[row * info.output_scanline];
        JSAMPROW target = cmyk ? static_cast<JSAMPROW>(cmykRow) : out;
        if (jpeg_read_scanlines(&info, &target, 1) != 1)
            break;
        if (cmyk)
            cmykToRgb(cmykRow, out, info.output_width);
    }
    delete[] cmykRow;
    m_nWidth = static_cast<int>(info.output_width);
    m_nHeight = static_cast<int>(info.output_height);
    m_bHasAlpha = false;
    m_bPremultiplied = false;
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

} // namespace stage
