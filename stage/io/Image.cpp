/*
 * Holds decoded pixels and fills them from files, encoded bytes or raw memory. initWithImageFile
 * loads bytes through FileUtils and passes them to initWithImageData, which picks a decoder by
 * format. Each init call here clears the old picture first, and a failed decode is cleared again,
 * so decoders may return false with members half set. Every source goes through isSizeAcceptable
 * before its pixels are allocated.
 */
#include "stage/io/Image.h"

#include "stage/io/FileUtils.h"
#include "stage/platform/Log.h"

#include <cstring>
#include <png.h>

namespace stage {
namespace {
const char* const kTag = "Image";
// Larger pictures are refused rather than allocated: they cannot be textures anyway.
constexpr unsigned long long kMaxSide = 16384;
// At 4 bytes per pixel this caps a picture at 256 MiB.
constexpr unsigned long long kMaxPixels = 64ull * 1024 * 1024;
} // namespace

// The sides are tested before the product, which therefore cannot overflow. 16384x4096 is exactly
// 67108864 pixels and passes; 16384x4097 does not.
bool Image::isSizeAcceptable(unsigned long long width, unsigned long long height) {
    return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide &&
           width * height <= kMaxPixels;
}

void Image::clear() {
    m_data.clear();
    // clear() alone would keep the capacity, and a big picture's memory with it.
    m_data.shrink_to_fit();
    m_nWidth = m_nHeight = 0;
    m_bHasAlpha = false;
    m_bPremultiplied = false;
    // Glyph records describe columns of the old pixels, so they must go with them.
    m_subData.clear();
    m_fontAlign = 0;
}

Image::Format Image::detectFormat(const unsigned char* data, size_t length) {
    if (!data)
        return kFmtUnknown;
    // Each signature test checks the length first, so short input is never read past its end.
    static const unsigned char png[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (length >= 8 && memcmp(data, png, 8) == 0)
        return kFmtPng;
    if (length >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF)
        return kFmtJpg;
    // "II" marks little-endian and "MM" big-endian files; the number 42 follows in that byte
    // order.
    if (length >= 4 && ((data[0] == 'I' && data[1] == 'I' && data[2] == 42 && data[3] == 0) ||
                        (data[0] == 'M' && data[1] == 'M' && data[2] == 0 && data[3] == 42)))
        return kFmtTiff;
    return kFmtUnknown;
}

bool Image::initWithImageFile(const std::string& path) {
    FileUtils* files = FileUtils::sharedFileUtils();
    const std::string fullPath = files->fullPathForFilename(path);
    std::vector<unsigned char> bytes;
    if (!files->getFileData(fullPath, bytes)) {
        logPrint(LOG_ERROR, kTag, "cannot read image file \"%s\"", fullPath.c_str());
        return false;
    }
    if (!initWithImageData(bytes.data(), bytes.size())) {
        logPrint(LOG_ERROR, kTag, "\"%s\" is not a usable image", fullPath.c_str());
        return false;
    }
    return true;
}

bool Image::initWithImageData(const unsigned char* data, size_t length, Format format) {
    // Runs before data is read, so data must not point into this image's own pixels.
    clear();
    if (!data || length == 0) {
        logPrint(LOG_ERROR, kTag, "no image data");
        return false;
    }
    // Raw pixels carry no dimensions and cannot be decoded here, so kFmtRawData is treated like an
    // unknown format and the signature decides. Any other format given by the caller is used
    // without checking the signature.
    if (format == kFmtUnknown || format == kFmtRawData)
        format = detectFormat(data, length);
    bool ok = false;
    switch (format) {
    case kFmtPng:
        ok = decodePNG(data, length);
        break;
    case kFmtJpg:
        ok = decodeJPEG(data, length);
        break;
    case kFmtTiff:
        ok = decodeTIFF(data, length);
        break;
    default:
        logPrint(LOG_ERROR, kTag, "unknown image format");
        break;
    }
    // A decoder may fail after sizing m_data; this drops what it left.
    if (!ok)
        clear();
    return ok;
}

bool Image::initWithRawData(const unsigned char* data, int width, int height, bool hasAlpha,
                            bool premultipliedAlpha) {
    clear();
    // Negative sides become 0, which isSizeAcceptable refuses.
    if (!data || !isSizeAcceptable(static_cast<unsigned long long>(width > 0 ? width : 0),
                                   static_cast<unsigned long long>(height > 0 ? height : 0))) {
        logPrint(LOG_ERROR, kTag, "bad raw image %dx%d", width, height);
        return false;
    }
    m_nWidth = width;
    m_nHeight = height;
    m_bHasAlpha = hasAlpha;
    // Without an alpha channel the premultiplied flag has no meaning and stays false.
    m_bPremultiplied = hasAlpha && premultipliedAlpha;
    // bytesPerPixel() reads m_bHasAlpha, so that must be set first. Rows are packed without
    // padding: a 2x2 RGB picture takes 12 bytes from data.
    m_data.assign(data, data + static_cast<size_t>(width) * height * bytesPerPixel());
    return true;
}

void Image::premultiplyAlpha(unsigned char* rgba, size_t pixelCount) {
    for (size_t i = 0; i < pixelCount; ++i, rgba += 4) {
        // Opaque pixels would come out unchanged, so they are skipped.
        const unsigned int a = rgba[3];
        if (a == 255)
            continue;
        // Adding 127 rounds to nearest: colour 200 at alpha 128 gives (25600 + 127) / 255 = 100.
        // Not repeatable: a second pass would darken translucent pixels again.
        for (int c = 0; c < 3; ++c)
            rgba[c] = static_cast<unsigned char>((rgba[c] * a + 127) / 255);
    }
}

bool Image::decodePNG(const unsigned char* data, size_t length) {
    png_image image;
    memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, length)) {
        logPrint(LOG_ERROR, kTag, "PNG: %s", image.message);
        return false;
    }
    if (!isSizeAcceptable(image.width, image.height)) {
        logPrint(LOG_ERROR, kTag, "PNG: size %ux%u refused", image.width, image.height);
        // After a successful begin, libpng holds state that must be released on each path that
        // does not finish the read.
        png_image_free(&image);
        return false;
    }
    const bool alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    // Choosing one of these two formats makes libpng convert palette, grey and 16-bit pictures to
    // 8-bit components. It must precede PNG_IMAGE_SIZE, which derives the byte count from the
    // format: 10x10 is 300 bytes as RGB and 400 as RGBA.
    image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    m_data.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, m_data.data(), 0, nullptr)) {
        logPrint(LOG_ERROR, kTag, "PNG: %s", image.message);
        png_image_free(&image);
        return false;
    }
    m_nWidth = static_cast<int>(image.width);
    m_nHeight = static_cast<int>(image.height);
    m_bHasAlpha = alpha;
    if (alpha) {
        premultiplyAlpha(m_data.data(), static_cast<size_t>(m_nWidth) * m_nHeight);
        m_bPremultiplied = true;
    }
    return true;
}

bool Image::writePNG(const std::string& path, const unsigned char* pixels, int width, int height,
                     bool hasAlpha) {
    if (!pixels || width <= 0 || height <= 0) {
        logPrint(LOG_ERROR, kTag, "nothing to write to \"%s\"", path.c_str());
        return false;
    }
    png_image image;
    memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = hasAlpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    // The row stride of 0 means tightly packed rows, so pixels must hold width * height * 3 or 4
    // bytes.
    if (!png_image_write_to_file(&image, path.c_str(), 0, pixels, 0, nullptr)) {
        logPrint(LOG_ERROR, kTag, "cannot write \"%s\": %s", path.c_str(), image.message);
        return false;
    }
    return true;
}

bool Image::saveToPNG(const std::string& path) const {
    // An empty image is passed as null, which writePNG logs and refuses.
    return writePNG(path, m_data.empty() ? nullptr : m_data.data(), m_nWidth, m_nHeight,
                    m_bHasAlpha);
}

} // namespace stage
